#include "app/boot/UIRoot.h"

#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Registration.h"
#include "ui/UIHelper.h"
#include "ui/UIRegistration.h"

namespace app {

namespace {
constexpr const char* kUIRootCanvasFile = "Assets/ResourcesAb/UI/UIRootCanvas.prefab";
constexpr const char* kUICameraName = "UICamera";
constexpr const char* kSceneCameraName = "Main Camera";
}  // namespace

void MakeUIRootCanvas() {
  platform::gui::RegisterComponents();
  ui::RegisterUiComponents();
  const std::string path = platform::engine::Application::dataPath() + "/" + kUIRootCanvasFile;
  try {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("the file is missing");
    std::ostringstream text;
    text << file.rdbuf();
    platform::engine::SceneFile::Parse(kUIRootCanvasFile, text.str()).Build();
  } catch (const std::exception& e) {
    if (auto* log = fw::Log::Error()) log->Put("the UI root \"{0}\" was not made: {1}", kUIRootCanvasFile, e.what());
    return;
  }
  // The file keeps the UI and scene cameras with their canvas; in the scene
  // they stand on their own, as a canvas placed in front of its own child
  // would move it.
  platform::engine::GameObject* root = VT::UIHelper::GetRootCanvasObject();
  if (!root) return;
  for (const char* name : {kUICameraName, kSceneCameraName}) {
    for (int i = 0; i < root->childCount(); ++i) {
      platform::engine::GameObject* child = root->GetChild(i);
      if (child->name() == name) {
        child->transform().SetParent(nullptr, true);
        break;
      }
    }
  }
}

}  // namespace app
