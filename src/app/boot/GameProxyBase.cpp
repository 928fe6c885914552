/*
 * Passes engine lifecycle calls to overridable hooks and, each frame, ticks the native library
 * after the hook with the same delta.
 */
#include "app/boot/GameProxyBase.h"

#include <exception>

#include "app/native/NativeWrap.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace app {

float GameProxyBase::gameSpeed() { return platform::engine::Time::timeScale(); }

void GameProxyBase::SetGameSpeed(float speed) { platform::engine::Time::SetTimeScale(speed); }

void GameProxyBase::Awake() {
  OnAwake();
  platform::engine::Object::KeepOnLoad(gameObject());
}

void GameProxyBase::Update() {
  // A 0.02 s frame at scale 2 gives 0.04; at scale 0 both calls still come, with 0.
  const float delta = platform::engine::Time::unscaledDeltaTime() * platform::engine::Time::timeScale();
  OnUpdate(delta);
  try {
    GamePlugin::Game_Update(delta);
  } catch (const std::exception& e) {
    // A library without the entry must not stop the frame.
    platform::engine::Debug::LogError(e.what());
  }
}

void GameProxyBase::OnApplicationQuit() {
  s_isQuiting = true;
  // The hook already sees isQuiting() as true, and the native library closes after it.
  OnAppQuit();
  NativeWrap::Close();
}

}  // namespace app
