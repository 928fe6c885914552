// Fuzz target of the input-command record reader: any text loads or is refused
// without a crash, and every command it loads writes a JSON form that reads
// back to a command writing the very same text. Aborts otherwise. Built as the
// libFuzzer target with clang, and run over the seed corpus by the regression
// driver with any compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "battle/world/CreateWorldArg.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/WorldManagers.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

// The world the processor belongs to, made once for the whole run.
struct Stage {
  Stage() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::engine::LogCapture quiet;
    platform::engine::GameObject::Create("Scene")->AddComponent<GameLogic::GameScene>();
    GameLogic::CreateWorldArg arg;
    arg.randomSeed = 1;
    arg.noRepresent = true;
    world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
  }
  ~Stage() { GameLogic::GameWorld::DestroyCurrentWorld(); }

  platform::engine::Engine engine;
  GameLogic::GameWorld* world = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Stage stage;
  // Refusals are logged as well as returned; the capture keeps them off the console.
  platform::engine::LogCapture quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  GameLogic::InputCmdProcessor& processor = *stage.world->inputCmdProcessor();
  processor.SetInputCommandsJson(text);
  for (const auto& frame : *processor.inputCommands()) {
    for (const auto& command : frame.cmds) {
      const std::string written = command->ToJson();
      const std::unique_ptr<GameLogic::IInputCommand> again =
          GameLogic::InputCommanInterface::ToInputCommand(command->GetId(), written);
      if (!again || again->ToJson() != written) {
        std::fprintf(stderr, "a loaded command does not read back: %s\n", written.c_str());
        std::abort();
      }
    }
  }
  return 0;
}
