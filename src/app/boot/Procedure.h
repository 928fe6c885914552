// Procedure: one list of weighted steps sorted by priority, advanced once per
// frame while it is first in the ProcedureManager's list, within a wall-clock
// budget checked after each finished step. It owns its steps (in the pool or in
// its list, never both) and reports progress percentages to its callbacks. The
// budget clock is the engine's real-time clock (a VirtualClock in tests). A step
// whose Execute throws is logged and treated as Failed; either way the failure
// callback is told why. Weights add up in 64 bits. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/boot/ProcedureStep.h"
#include "framework/events/Delegate.h"
#include "framework/containers/LessGCList.h"
#include "framework/text/Log.h"

namespace app {

class ProcedureCondition;

class Procedure : public fw::IPoolable {
 public:
  enum class StatusType : std::int32_t { Ready = 0, Execute = 1, End = 2 };
  // (weight of the step, percentage 0 to 100)
  using ProgressCallBack = fw::Delegate<void(int weight, float percent)>;
  // Why a step or condition failed: its own reason, or the text of what it threw.
  using FailCallBack = std::function<void(const std::string& reason)>;

  Procedure() = default;
  ~Procedure() override;
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;

  void OnCreate() override {}
  void OnNew() override;
  void OnDelete() override;

  // A T from the pool, inserted by priority behind equal priorities; null (with
  // an error line) when the procedure has no list or the pool gives no T.
  template <class T>
  T* AddStep(int progressWeight, int priority);

  void AddExecuteCallBack(const ProgressCallBack& callback) { m_executeCallBack->Add(callback); }
  void RemoveExecuteCallBack(const ProgressCallBack& callback) { m_executeCallBack->Remove(callback); }
  void AddFinishCallBack(const ProgressCallBack& callback) { m_finishCallBack->Add(callback); }
  void RemoveFinishCallBack(const ProgressCallBack& callback) { m_finishCallBack->Remove(callback); }
  // Called before the procedure ends on a failure; cleared with the other callbacks.
  void SetFailCallBack(FailCallBack callback) { m_failCallBack = std::move(callback); }

  // One frame's work; true once the procedure has ended.
  bool Execute();
  // 0 to 100, with the partial progress of `step` when given.
  float GetCurrentProgressPct(const ProcedureStep* step) const;

  std::int64_t TotalProgressWeight() const { return m_totalProgressWeight; }
  std::int64_t CurrentProgressWeight() const { return m_currentProgressWeight; }
  std::int32_t Id = 0;
  StatusType Status() const { return m_status; }
  int StepCount() const { return m_stepList ? m_stepList->Count() : 0; }

  static bool comparePriority(ProcedureStep* const& a, ProcedureStep* const& b) { return a->Priority < b->Priority; }

 private:
  using StepList = fw::LessGCList<ProcedureStep*>;

  bool InsertStep(ProcedureStep* step, fw::TypeKey type, int progressWeight, int priority);
  static std::int32_t NextStepId();
  // Each answers whether the pass stops.
  bool ExecuteStep(ProcedureStep& step);
  bool ExecuteCondition(ProcedureCondition& condition);
  void ReportFailure(const std::string& reason);
  void ReadyAll();
  void ReturnSteps();
  void ResetCallBacks();

  std::unique_ptr<StepList> m_stepList;
  // Optional only so that they can be emptied in place.
  std::optional<fw::MulticastDelegate<void(int, float)>> m_finishCallBack{std::in_place};
  std::optional<fw::MulticastDelegate<void(int, float)>> m_executeCallBack{std::in_place};
  FailCallBack m_failCallBack;
  StatusType m_status = StatusType::Ready;
  std::int32_t m_executeMinFillTime = 60;
  // Step weights are 32-bit, so their sums are kept wider.
  std::int64_t m_totalProgressWeight = 0;
  std::int64_t m_currentProgressWeight = 0;
};

// The pool hands steps out as their own type; the list keeps them as steps.
void ReturnStepToPool(ProcedureStep* step);

template <class T>
T* Procedure::AddStep(int progressWeight, int priority) {
  static_assert(std::is_base_of_v<ProcedureStep, T>, "steps derive from ProcedureStep");
  if (!m_stepList) {
    if (auto* log = fw::Log::Error()) log->Put("procedure AddStep m_stepList is null");
    return nullptr;
  }
  T* step = fw::VT_ObjectPool::New<T>().release();
  if (!step) {
    if (auto* log = fw::Log::Error()) log->Put("procedure AddStep VT_ObjectPool new fail");
    return nullptr;
  }
  InsertStep(step, fw::TypeKey::Of<T>(), progressWeight, priority);
  return step;
}

}  // namespace app

FW_TYPE_KEY(app::Procedure, "Procedure");
