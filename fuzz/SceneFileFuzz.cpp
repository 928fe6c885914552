// Fuzz target of the scene and template file reader: any text is read as a
// ".scene" and as a ".prefab" file without a crash; what reads is built, the
// template too, in an engine of its own, with the UI's, the battle HUD's and the debug tools' components known (so
// that views read as far as the client reads them). Built as the libFuzzer target with
// clang, and run over the seed corpus by the regression driver with any
// compiler.
#include <cstdint>
#include <memory>
#include <string_view>

#include "battle/level/GlobalGameConfig.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Registration.h"
#include "presentation/HudRegistration.h"
#include "presentation/debug/DebugRegistration.h"
#include "ui/UIRegistration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::engine;
  static const bool registered = [] {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    view::RegisterHudComponents();
    view::RegisterDebugComponents();
    // The test panels' config lists are battle assets.
    GameLogic::RegisterBattleConfigClasses();
    return true;
  }();
  (void)registered;
  // Errors of the engine are logged; the capture keeps them off the console.
  LogCapture quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Engine engine(std::make_unique<VirtualClock>());
  for (std::string_view file : {std::string_view("fuzz.scene"), std::string_view("fuzz.prefab")}) {
    try {
      const SceneFile scene = SceneFile::Parse(file, text);
      if (file.ends_with(SceneFile::kTemplateExtension)) {
        if (GameObject* prefab = scene.BuildTemplate()) Object::Instantiate(prefab);
      } else {
        scene.Build();
      }
    } catch (const SceneFileError&) {
    }
  }
  engine.RunFrame(0.02f);
  return 0;
}
