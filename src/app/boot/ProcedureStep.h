// ProcedureStep: one weighted step of a Procedure, the base of every step the
// boot and the entry scenes add. The procedure that holds a step owns it; steps
// come from and go back to VT_ObjectPool, keyed by ClassType. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "framework/data/TypeKey.h"
#include "framework/containers/VT_ObjectPool.h"

namespace app {

class Procedure;

enum class ProcedureStepStatus : std::int32_t { Complete = 0, Continue = 1, Failed = 2, Warning = 3 };

class ProcedureStep : public fw::IPoolable {
 public:
  std::int32_t ProgressWeight = 0;
  // Lower values run first.
  std::int32_t Priority = 0;
  std::int32_t StepId = 0;
  // The owning procedure, a back reference.
  class Procedure* Procedure = nullptr;
  fw::TypeKey ClassType;
  std::int32_t TotalProgress = 0;
  std::int32_t CurrentProgress = 0;

  void OnCreate() override {}
  void OnNew() override {}
  // Clears the step's fields, ClassType aside.
  void OnDelete() override;

  // Once, when the procedure starts running.
  virtual void Ready() {}
  virtual ProcedureStepStatus Execute() { return ProcedureStepStatus::Complete; }
  // Why the last Execute answered Failed; empty when the step gives no reason.
  virtual std::string FailureReason() const { return {}; }
};

}  // namespace app
