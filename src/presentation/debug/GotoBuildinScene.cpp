/*
 * Starts an asynchronous load of the named scene, provided an engine is currently running.
 */
#include "presentation/debug/GotoBuildinScene.h"

#include "platform/engine/Engine.h"

namespace view {

void GotoBuildinScene::GotoScene() {
  if (scene.empty()) return;
  if (platform::engine::Engine* engine = platform::engine::Engine::Current()) engine->LoadSceneAsync(scene);
}

}  // namespace view
