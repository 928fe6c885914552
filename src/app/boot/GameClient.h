// The entry components of the game-client and preview scenes, built on
// PreloadForGame. GameClient waits for the content cache, then boots in two
// procedures (crash report, logger, timers and, unless noInitLua, the script
// layer; then, three frames later, the end of the boot) with progress as
// numbered event 6, and stays across scene loads. PreviewGame boots at once,
// without the crash-report step, into the main module "PreviewGame.Main",
// with the object caches of the previewed characters. Both set the text
// service's font loader and the battle scene's camera. Main thread.
#pragma once

#include "app/boot/Preload.h"
#include "framework/data/TypeKey.h"

namespace platform::lua {
class LuaEnv;
}

namespace app {

class GameClient : public PreloadForGame {
 public:
  static constexpr const char* kWaitingForCache = "Waiting for caching ready.";

  static GameClient* Instance() { return s_instance; }

  // Set in the scene: true boots without the script layer.
  bool noInitLua = false;

  void InitGame() override;
  // Event 6 with (weight, percent x 0.96 / 100) for a percent above 0. Class
  // wide, like InitIsOver: the boot may outlive a preview entry that a scene
  // load replaced.
  static void UpdateLoadProcSystem(int weight, float percent);
  static void InitIsOver();

 protected:
  void Awake() override;
  void Start() override { WaitForCache(); }
  void Update() override { WaitForCache(); }
  void OnDestroy() override;

 private:
  // Once per frame until the cache is ready; then InitGame, once.
  void WaitForCache();

  static inline GameClient* s_instance = nullptr;
  bool m_initStarted = false;
  // Start and Update share a frame: the cache is checked once in it.
  int m_checkedFrame = -1;
};

class PreviewGame : public PreloadForGame {
 public:
  static constexpr const char* kMainModule = "PreviewGame.Main";

  void InitGame() override;
  static void UpdateLoadProcSystem(int weight, float percent);
  static void InitIsOver();

 protected:
  void Start() override { InitGame(); }
};

// The scene-file names of the entry scenes' components, registered once.
void RegisterSceneComponents();
// `app.GameClient.Instance`: the client entry while one lives, else nil.
void RegisterGameClientLua(platform::lua::LuaEnv& env);

}  // namespace app

FW_TYPE_KEY(app::GameClient, "GameClient");
FW_TYPE_KEY(app::PreviewGame, "PreviewGame");
