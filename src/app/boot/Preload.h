// The entry components of the first scenes. Preload boots the game client in
// two procedures (crash report, logger, timers and the script layer with
// weighted progress as numbered event 6; then, three frames later, the end of
// the boot). PreloadForGame holds what the other entry scenes share. BootStatus
// records how the boot ended, for the host of the frame loop: a failing step,
// or a default setting the boot cannot read, fails it. Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include <string>

#include "platform/engine/Engine.h"

namespace app {

class BootStatus {
 public:
  // The first failure is kept: it is the cause, later ones follow from it.
  static void Fail(const std::string& reason) {
    if (s_failure.empty()) s_failure = reason;
  }
  static void Finish() { s_finished = true; }
  static const std::string& failure() { return s_failure; }
  static bool failed() { return !s_failure.empty(); }
  static bool finished() { return s_finished; }
  static void Reset() {
    s_failure.clear();
    s_finished = false;
  }

 private:
  static inline std::string s_failure;
  static inline bool s_finished = false;
};

class Preload : public platform::engine::Component {
 public:
  static constexpr int kLoadingProgressEvent = 6;

  // Raises event 6 with (weight, percent x 0.98 / 100) for a percent above 0.
  void UpdateLoadProcSystem(int weight, float percent);
  // The end of the boot: event 6 with (10, 1) and m_IsInited, unless a step
  // failed, which is logged and left for the host to report.
  void InitIsOver();

  bool m_IsInited = false;

 protected:
  void Start() override;

 private:
  // Raises what a default setting read raises.
  void BuildBoot();
  // The tablet fix of the root canvas, logged when it applies.
  static void FixScreen(float orientation);
};

class PreloadForGame : public platform::engine::Component {
 public:
  static constexpr const char* kGlobalConfig = "Assets/Config/Battle/GlobalGameConfig.json";

  // Native libraries, the native message proxy and a new GameEnvironment,
  // which then hosts the battle's scene loads. Subclasses call it first and
  // then build their own procedures.
  virtual void InitGame();
  // Starts loading the battle's global configuration from the content; the
  // config manager holds it once read and stays across scene loads.
  static void LoadGlobalConfig();
};

}  // namespace app

FW_TYPE_KEY(app::Preload, "Preload");
FW_TYPE_KEY(app::PreloadForGame, "PreloadForGame");
