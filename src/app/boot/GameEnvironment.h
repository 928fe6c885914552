// A persistent host for process-wide iterator tasks and the quit flag: created
// by PreloadForGame::InitGame on a scene object kept across scene loads; the
// last one created is Instance. The scripts ask the program to quit through
// RequestQuit, with the exit code the program ends with; the host of the frame
// loop reads QuitRequested between frames.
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

  // A failure's code stays when a later request asks for 0.
  static void RequestQuit(int exitCode = 0) {
    s_quitRequested = true;
    if (exitCode != 0) s_quitCode = exitCode;
  }
  static bool QuitRequested() { return s_quitRequested; }
  static int QuitCode() { return s_quitCode; }
  // Tests and a new process: no quit asked for.
  static void ResetQuitRequest() {
    s_quitRequested = false;
    s_quitCode = 0;
  }

  bool isQuittingApplication = false;

 protected:
  void Awake() override;
  void OnApplicationQuit() override { isQuittingApplication = true; }
  void OnDestroy() override;

 private:
  static inline GameEnvironment* s_instance = nullptr;
  static inline bool s_quitRequested = false;
  static inline int s_quitCode = 0;
};

// The scripts' "app.GameEnvironment" table: Quit([exitCode]) asks the host of
// the frame loop to quit between frames, with exit code 0 or the one given
// (1 to 255).
void RegisterGameEnvironmentLua(platform::lua::LuaEnv& env);

}  // namespace app

FW_TYPE_KEY(app::GameEnvironment, "GameEnvironment");
