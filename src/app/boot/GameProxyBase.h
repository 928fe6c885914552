// An entry component with overridable lifecycle hooks that also ticks the
// native library "Game" every frame with the scaled frame time and closes it
// when the application quits. Kept across scene loads once created; a scene
// may hold it directly. Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"

namespace app {

class GameProxyBase : public platform::engine::Component {
 public:
  static bool isQuiting() { return s_isQuiting; }
  // The engine's time scale.
  static float gameSpeed();
  static void SetGameSpeed(float speed);

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnUpdate(float /*deltaTime*/) {}
  virtual void OnLateUpdate() {}
  virtual void OnHostDestroy() {}
  virtual void OnAppFocus(bool /*focus*/) {}
  virtual void OnAppQuit() {}

  void Awake() override;
  void Start() override { OnStart(); }
  void Update() override;
  void LateUpdate() override { OnLateUpdate(); }
  void OnDestroy() override { OnHostDestroy(); }
  void OnApplicationFocus(bool focus) override { OnAppFocus(focus); }
  void OnApplicationQuit() override;

 private:
  static inline bool s_isQuiting = false;
};

}  // namespace app

FW_TYPE_KEY(app::GameProxyBase, "GameProxyBase");
