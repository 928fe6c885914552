// ProcedureFunction: a step that calls plain callbacks, optionally after letting
// a number of frames pass. ProcedureFuncTotalWeight: a step that hands its
// procedure's total weight to a callback. Owned by their procedure. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "app/boot/ProcedureStep.h"

namespace app {

class ProcedureFunction : public ProcedureStep {
 public:
  using CallBack = std::function<void()>;

  // Either may be empty.
  void SetCallBackFunction(CallBack onReady, CallBack onExe) {
    m_onReady = std::move(onReady);
    m_onExe = std::move(onExe);
  }
  // Execute answers Continue this many times before m_onExe runs.
  void SetExecuteDelayFrame(std::int32_t frames) { m_delayFrame = frames; }

  void Ready() override;
  ProcedureStepStatus Execute() override;
  // Clears the step fields and the delay; the callbacks stay until replaced.
  void OnDelete() override;

 private:
  CallBack m_onReady;
  CallBack m_onExe;
  std::int32_t m_delayFrame = 0;
};

class ProcedureFuncTotalWeight : public ProcedureStep {
 public:
  void SetCallBackFunction(std::function<void(std::int64_t)> onExe) { m_OnExe = std::move(onExe); }
  ProcedureStepStatus Execute() override;

 private:
  std::function<void(std::int64_t)> m_OnExe;
};

}  // namespace app

FW_TYPE_KEY(app::ProcedureFunction, "ProcedureFunction");
FW_TYPE_KEY(app::ProcedureFuncTotalWeight, "ProcedureFuncTotalWeight");
