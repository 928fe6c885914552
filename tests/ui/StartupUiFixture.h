// An engine holding the sample root canvas ("UIRootCanvas" of the content),
// with the UI's components registered and the UI helper's caches cleared.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Registration.h"
#include "ui/LoadProgressBar.h"
#include "ui/StartGameLoadingBar.h"
#include "ui/UIHelper.h"
#include "ui/UIRegistration.h"

namespace ui::test {

inline std::string ReadContent(const std::string& path) {
  std::ifstream file(std::string(CLIENT_CONTENT_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class StartupUiTest : public ::testing::Test {
 protected:
  static constexpr const char* kRootFile = "Assets/ResourcesAb/UI/UIRootCanvas.prefab";

  StartupUiTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    VT::UIHelper::ResetForTests();
  }
  ~StartupUiTest() override {
    // The bars are process-wide: each test leaves them hidden and deaf.
    ui::StartGameLoadingBar::Instance().ShowResourceLoadingBG(false);
    ui::LoadProgressBar::Instance().Clear();
    VT::UIHelper::ResetForTests();
  }

  void BuildRoot() {
    platform::engine::SceneFile::Parse(kRootFile, ReadContent(kRootFile)).Build();
    engine.RunFrame(0.02f);
  }
  // Destroys the root canvas and its companions, as the soft restart does.
  void DestroyRoot() {
    for (const char* name : {VT::UIHelper::kRootCanvasName, "Main Camera", "UIKeeper"}) {
      if (auto* object = platform::engine::GameObject::Find(name)) platform::engine::Object::Destroy(object);
    }
    engine.RunFrame(0.02f);
  }
  static platform::engine::GameObject* Child(const std::string& path) {
    platform::engine::GameObject* root = VT::UIHelper::GetRootCanvasObject();
    platform::engine::Transform* found = root ? root->transform().Find(path) : nullptr;
    return found ? found->gameObject() : nullptr;
  }
  template <class T>
  static T* ChildComponent(const std::string& path) {
    platform::engine::GameObject* object = Child(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  void RunSeconds(float seconds, float step = 0.05f) {
    for (float t = 0.0f; t < seconds; t += step) engine.RunFrame(step);
  }

  platform::engine::Engine engine;
};

}  // namespace ui::test
