// The start-up steps that the entry scenes add to their boot procedures: the
// logger set-up (the plain one, and the one of the secondary entry scenes that
// also points the battle's log hooks at the logger) and the timer and frame
// dispatch set-up, and the sleeping step of the library. Each completes on its
// first call. Owned by their procedure; main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/TypeKey.h"
#include "app/boot/ProcedureStep.h"
#include "platform/engine/AssetBundle.h"

namespace app {

class LogInitStep : public ProcedureStep {
 public:
  // Reads "logcfg.json" and applies the default setting "LogLevel" (127).
  ProcedureStepStatus Execute() override;
};

// The logger set-up of the entry scenes built on PreloadForGame.
class GameLogInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;
};

class TimerManagerInitStep : public ProcedureStep {
 public:
  static constexpr const char* kRewardedAdEvent = "RewardedAdEvent";
  static constexpr const char* kRewardedAdLibInited = "LibInited";

  // Timers, the frame dispatcher with the queued events on it, and the
  // rewarded-video library's "LibInited" (delivered on the next frame).
  ProcedureStepStatus Execute() override;
};

// A step of the library that no built-in boot adds: it blocks the thread that
// runs its procedure (the main thread) on the engine's clock for kSeconds, then
// completes. On the system clock that is a real wait; on a virtual clock the
// clock jumps ahead instead. Without an engine it waits on the system clock.
class SleepStep : public ProcedureStep {
 public:
  static constexpr double kSeconds = 15.0;
  ProcedureStepStatus Execute() override;
};

// Library steps of the resources, added by no built-in boot.
//
// Starts the file loads of the bundles the default setting "FirstLoadResAb"
// names (an array of bundle file names) through the bundle manager's request
// cache, and continues until all of them are done. Without the setting, or
// with one that is not an array, it completes at once.
class FirstLoadResourceManagerInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;
  // Pooled steps start over when reused.
  void OnDelete() override;

 private:
  bool started_ = false;
  std::vector<std::shared_ptr<platform::engine::AssetBundleCreateRequest>> requests_;
};

// The logger set-up, then the resource manager reads "manifest.bin"; completes
// at once.
class ResourceManagerInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;
};

// Loads the shaders, then warms one variant collection per call, then idles
// twice as many calls more before it completes. A shader bundle that failed
// to load answers Failed instead of waiting for ever.
class ShaderManagerInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;
  void OnDelete() override;
  bool isReady = false;
  int TotalProgress = 0;
  int CurrentProgress = 0;

 private:
  bool started_ = false;
  bool listTaken_ = false;
  std::vector<std::string> list_;
};

// Starts the first-run copy of the built-in files and continues until it has
// finished; its completion reports the analytics events "Init" (with
// "Init_Stage" = "StartInit") and "StartInit".
class ResourceUnzipManagerInitStep : public ProcedureStep {
 public:
  // Handed to the copier, which does not read them.
  static std::vector<std::string> searchPath();

  ProcedureStepStatus Execute() override;
  // Pooled steps start over when reused.
  void OnDelete() override;

  bool m_IsInitedResource() const { return *inited_; }
  int step() const { return step_; }

 private:
  // Shared with the completion, which may come after the step was released.
  std::shared_ptr<bool> inited_ = std::make_shared<bool>(false);
  int step_ = 0;
};

}  // namespace app

FW_TYPE_KEY(app::ResourceUnzipManagerInitStep, "ResourceUnzipManagerInitStep");
FW_TYPE_KEY(app::LogInitStep, "LogInitStep");
FW_TYPE_KEY(app::SleepStep, "SleepStep");
FW_TYPE_KEY(app::GameLogInitStep, "PreloadForGame.LogInitStep");
FW_TYPE_KEY(app::TimerManagerInitStep, "TimerManagerInitStep");
FW_TYPE_KEY(app::FirstLoadResourceManagerInitStep, "FirstLoadResourceManagerInitStep");
FW_TYPE_KEY(app::ResourceManagerInitStep, "ResourceManagerInitStep");
FW_TYPE_KEY(app::ShaderManagerInitStep, "ShaderManagerInitStep");
