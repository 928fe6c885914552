/*
 * Keeps the latest host component as the one that global coroutines run on, and gives scripts a
 * quit call whose exit code is checked first.
 */
#include "app/boot/GameEnvironment.h"

#include <stdexcept>

#include "platform/engine/Engine.h"

namespace app {

bool GameEnvironment::StartGlobalCoroutine(fw::Routine routine) {
  if (!s_instance) return false;
  s_instance->StartCoroutine(std::move(routine));
  return true;
}

void GameEnvironment::Awake() {
  s_instance = this;
  if (auto* engine = platform::engine::Engine::Current()) engine->KeepOnLoad(gameObject());
}

void GameEnvironment::OnDestroy() {
  // A newer instance may already have replaced this one, so only the current instance clears the
  // pointer.
  if (s_instance == this) s_instance = nullptr;
}

void RegisterGameEnvironmentLua(platform::lua::LuaEnv& env) {
  env.Class<GameEnvironment>("app.GameEnvironment")
      .Function("Quit", [] { GameEnvironment::RequestQuit(); })
      .Function("Quit", [](int exitCode) {
        if (exitCode < 0 || exitCode > 255) throw std::invalid_argument("Quit: an exit code is 0 to 255");
        GameEnvironment::RequestQuit(exitCode);
      });
}

}  // namespace app
