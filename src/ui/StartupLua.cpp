// The scripts' view of the start-up loader and the view helpers:
// `ui.LoadProgressBar.Instance`, `ui.MeshUtil.GetCubeMesh` and the strip
// component `ui.LinePolygon` (reached through GetComponent("Vantor.LinePolygon")).
#include <string>
#include <vector>

#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "ui/LinePolygon.h"
#include "ui/LoadProgressBar.h"
#include "ui/MainCamera.h"
#include "ui/MeshUtil.h"
#include "ui/UIAssets.h"
#include "ui/UILua.h"

namespace ui {

void RegisterStartupLua(platform::lua::LuaEnv& env) {
  // AllocPrecent is bound twice. The lambda names only key and percent and leaves the rest to C++
  // defaults, which a member pointer can't carry; the second binding takes the member's full
  // argument list.
  env.Class<LoadProgressBar>("ui.LoadProgressBar")
      .StaticProperty("Instance", [] { return &LoadProgressBar::Instance(); })
      .Method("AllocPrecent",
              [](LoadProgressBar& bar, int key, int percent) { bar.AllocPrecent(key, percent); })
      .Method("AllocPrecent", &LoadProgressBar::AllocPrecent)
      .Method("GetLessPrecent", &LoadProgressBar::GetLessPrecent)
      .Method("AllocCount", &LoadProgressBar::AllocCount)
      .Method("FinishCount", &LoadProgressBar::FinishCount)
      .Method("SetFinishPercent", &LoadProgressBar::SetFinishPercent)
      // The real percent and the fake speed, as a list of two.
      .Method("GetPercent",
              [](const LoadProgressBar& bar) {
                // Scripts receive the pair as a sequence and tell the values apart by position
                // alone, so this order must hold.
                const auto [real, speed] = bar.GetPercent();
                return std::vector<float>{real, speed};
              })
      .Method("IsAllFinish", &LoadProgressBar::IsAllFinish)
      .Method("ShowLoader", &LoadProgressBar::ShowLoader)
      .Method("HideLoader", &LoadProgressBar::HideLoader)
      .Method("DestroyLoader", &LoadProgressBar::DestroyLoader)
      .Method("UpdateLoader", &LoadProgressBar::UpdateLoader)
      .Method("Init", &LoadProgressBar::Init)
      .Method("Update", &LoadProgressBar::Update)
      .Method("Clear", &LoadProgressBar::Clear)
      .Property("virualPercent", [](const LoadProgressBar& bar) { return bar.virualPercent(); });

  // What the scripts may read of the cameras the scenes set up.
  env.Class<MainCamera>("ui.MainCamera")
      .StaticProperty("sceneCamera", [] { return MainCamera::sceneCamera(); })
      .Function("StackCount", [] {
        // Counts only the stack entries that still test true: a stack of three with one empty
        // entry gives 2. Without a scene camera the answer is 0, not an error.
        const platform::engine::Camera* camera = MainCamera::sceneCamera();
        int count = 0;
        if (camera) {
          for (const auto& held : camera->cameraStack) count += held ? 1 : 0;
        }
        return count;
      });

  // The bare mesh is wrapped in a handle that carries its kind, "Mesh", along with it.
  env.Class<MeshUtil>("ui.MeshUtil").Function("GetCubeMesh", [] {
    return AssetHandle{MeshUtil::GetCubeMesh(), "Mesh"};
  });

  env.Class<Vantor::LinePolygon>("ui.LinePolygon")
      .Base<platform::engine::Component>()
      .Method("SetPosition",
              [](Vantor::LinePolygon& line, int index, platform::engine::Vector2 point) { line.SetPosition(index, point); })
      .Method("SetNormal",
              [](Vantor::LinePolygon& line, int index, platform::engine::Vector2 normal) { line.SetNormal(index, normal); })
      .Method("Flush", &Vantor::LinePolygon::Flush)
      .Property("vertexCount", [](const Vantor::LinePolygon& line) {
        // Reads the mesh held by the MeshFilter beside the line, so the count is what that mesh
        // holds now; a missing filter or mesh gives 0.
        const auto* filter = line.GetComponent<platform::engine::MeshFilter>();
        return filter && filter->mesh ? static_cast<int>(filter->mesh->vertices().size()) : 0;
      });
  // The type has two names: the class above exposes its members, while this string is the one
  // scripts pass to look the component up. It must keep matching the scripts.
  platform::gui::RegisterScriptComponent<Vantor::LinePolygon>("Vantor.LinePolygon");
}

}  // namespace ui
