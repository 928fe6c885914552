// A persistent host for process-wide iterator tasks and the quit flag: created
// by PreloadForGame::InitGame on a scene object kept across scene loads; the
// last one created is Instance. The scripts ask the program to quit through
// RequestQuit; the host of the frame loop reads QuitRequested between frames.
// Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/tasks/Routine.h"
#include "platform/lua/LuaEnv.h"

namespace app {

class GameEnvironment : public fw::CoroutineBehaviour {
 public:
  static GameEnvironment* Instance() { return s_instance; }
  // Runs the task on the current instance, so that it outlives scene loads;
  // false when there is no instance.
  static bool StartGlobalCoroutine(fw::Routine routine);

  static void RequestQuit() { s_quitRequested = true; }
  static bool QuitRequested() { return s_quitRequested; }
  // Tests and a new process: no quit asked for.
  static void ResetQuitRequest() { s_quitRequested = false; }

  bool isQuittingApplication = false;

 protected:
  void Awake() override;
  void OnApplicationQuit() override { isQuittingApplication = true; }
  void OnDestroy() override;

 private:
  static inline GameEnvironment* s_instance = nullptr;
  static inline bool s_quitRequested = false;
};

// The scripts' "app.GameEnvironment" table: Quit asks the host of the frame
// loop to quit between frames.
void RegisterGameEnvironmentLua(platform::lua::LuaEnv& env);

}  // namespace app

FW_TYPE_KEY(app::GameEnvironment, "GameEnvironment");
