/*
 * Runs a priority-ordered list of pooled steps, a slice per call. OnNew prepares the object and
 * InsertStep fills the list; the first Execute readies the steps, and each call then works from
 * the front until a step must wait, the procedure ends or the time budget is spent. Finished steps
 * leave the list for the pool, so the next call resumes at the first unfinished one. Conditions
 * are judged instead of executed and can end the procedure by taking a branch. Once ended, Execute
 * just returns true until the object is reset.
 */
#include "app/boot/Procedure.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "app/boot/ProcedureCondition.h"
#include "app/boot/ProcedureManager.h"
#include "framework/text/Format.h"
#include "framework/VT_Exceptions.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {

// The budget is wall-clock time: the engine's real-time clock, or the steady
// clock without an engine.
double NowMs() {
  // The two clocks may start from different origins, so only differences between readings mean
  // anything.
  if (auto* engine = platform::engine::Engine::Current()) return engine->clock().Now() * 1000.0;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string TypeName(const ProcedureStep& step) {
  return step.ClassType.IsValid() ? std::string(step.ClassType.ShortName()) : std::string("ProcedureStep");
}

template <class... Args>
void Info(std::string_view format, const Args&... args) {
  if (auto* log = fw::Log::Info()) log->Put("Procedure: {0}", fw::Format(format, args...));
}

}  // namespace

void ReturnStepToPool(ProcedureStep* step) {
  // Takes ownership. The pool is told the concrete type that InsertStep recorded, since the
  // pointer itself is only to the base.
  if (step) fw::VT_ObjectPool::Delete(std::unique_ptr<fw::IPoolable>(step), step->ClassType);
}

Procedure::~Procedure() {
  if (!m_stepList) return;
  // Steps still listed are deleted, not pooled. Those already returned have left the list, so none
  // is released twice.
  for (auto e = m_stepList->GetEnumerator(); e.MoveNext();) delete e.Current();
}

std::int32_t Procedure::NextStepId() { return ProcedureManager::Instance().ProcedureStepGen(); }

void Procedure::ReturnSteps() {
  if (!m_stepList) return;
  for (auto e = m_stepList->GetEnumerator(); e.MoveNext();) ReturnStepToPool(e.Current());
  m_stepList->Clear();
}

void Procedure::ResetCallBacks() {
  // Emplacing replaces the old delegate with an empty one. Both optionals must always hold a
  // value, because they are dereferenced unchecked.
  m_finishCallBack.emplace();
  m_executeCallBack.emplace();
  m_failCallBack = nullptr;
}

void Procedure::ReportFailure(const std::string& reason) {
  if (m_failCallBack) m_failCallBack(reason);
}

// The first use creates the list and a reused object keeps it, emptied. Before this has run,
// AddStep has no list and returns null.
void Procedure::OnNew() {
  if (!m_stepList)
    m_stepList = std::make_unique<StepList>(&Procedure::comparePriority, 8);
  else
    ReturnSteps();
  ResetCallBacks();
  m_status = StatusType::Ready;
  // In milliseconds, as Execute compares it with differences of NowMs.
  m_executeMinFillTime = 60;
  m_totalProgressWeight = 0;
  m_currentProgressWeight = 0;
}

void Procedure::OnDelete() {
  Info("Procedure::OnDelete:  m_stepList:{0} m_stepListCount: {1}", "LessGCList<ProcedureStep>", StepCount());
  ReturnSteps();
  ResetCallBacks();
  m_status = StatusType::Ready;
}

bool Procedure::InsertStep(ProcedureStep* step, fw::TypeKey type, int progressWeight, int priority) {
  step->ProgressWeight = progressWeight;
  step->Priority = priority;
  step->StepId = NextStepId();
  step->Procedure = this;
  step->ClassType = type;
  m_totalProgressWeight += progressWeight;
  // Comes after the fields are set, because the sort reads Priority.
  m_stepList->AddBySort(step);
  return true;
}

// Runs once, before the first step executes; a step added after that is not readied here.
void Procedure::ReadyAll() {
  for (auto e = m_stepList->GetEnumerator(); e.MoveNext();) {
    ProcedureStep* step = e.Current();
    Info("{0} Ready --->  Priority:{1}  StepId: {2}", TypeName(*step), step->Priority, step->StepId);
    try {
      step->Ready();
    } catch (const std::exception& ex) {
      // Reported, and the step still runs: Ready is asked only once.
      VT_Exceptions::Process(ex);
    }
  }
}

bool Procedure::Execute() {
  if (m_status == StatusType::End) return true;
  if (!m_stepList) {
    // Made outside the pool: nothing to run, so it ends like an empty one.
    Info("Procedure  {0}  finished", Id);
    m_status = StatusType::End;
    return true;
  }
  if (m_status == StatusType::Ready) {
    ReadyAll();
    m_status = StatusType::Execute;
  }
  const double start = NowMs();
  for (auto* node = m_stepList->First(); node != m_stepList->End();) {
    // Read before the removal below, after which the node must not be used.
    auto* next = node->Next();
    ProcedureStep* step = node->Value();
    auto* condition = dynamic_cast<ProcedureCondition*>(step);
    // True leaves the step in the list: a waiting one is run again next frame, while after a
    // failure or a branch the leftovers stay until ReturnSteps collects them.
    if (condition ? ExecuteCondition(*condition) : ExecuteStep(*step)) break;
    m_stepList->Remove(node);
    ReturnStepToPool(step);
    // Checked only after a finished step: one long step may overrun the budget.
    const double elapsed = NowMs() - start;
    // With steps of 25 ms each, the pass goes on at 25 and 50 ms and stops after the third, at 75.
    // If the list is empty, it falls through to the normal ending instead.
    if (elapsed > m_executeMinFillTime && m_stepList->Count() > 0) {
      Info("curTime.Ticks - startTime.Ticks(ms): {0}", static_cast<float>(elapsed));
      break;
    }
    node = next;
  }
  // With steps left, the procedure has ended only if a failure or a branch set End; otherwise the
  // next frame goes on.
  if (m_stepList->Count() > 0) return m_status == StatusType::End;
  Info("Procedure  {0}  finished", Id);
  m_status = StatusType::End;
  return true;
}

bool Procedure::ExecuteStep(ProcedureStep& step) {
  ProcedureStepStatus status;
  std::string reason;
  try {
    status = step.Execute();
    if (status == ProcedureStepStatus::Failed) reason = step.FailureReason();
  } catch (const std::exception& ex) {
    // A step that throws would otherwise be run again every frame, failing each time.
    VT_Exceptions::Process(ex);
    status = ProcedureStepStatus::Failed;
    reason = TypeName(step) + ": " + ex.what();
  }
  bool stop = false;
  bool finish = false;
  const ProcedureStep* partial = &step;
  switch (status) {
    case ProcedureStepStatus::Complete:
      // The full weight is added and the partial share dropped, so the step is not counted twice
      // in the percentage.
      m_currentProgressWeight += step.ProgressWeight;
      finish = true;
      partial = nullptr;
      break;
    case ProcedureStepStatus::Continue:
      stop = true;
      break;
    case ProcedureStepStatus::Failed:
      if (auto* log = fw::Log::Error()) log->Put("{0}", TypeName(step) + " Failed");
      // The failure callback comes before the execute and finish callbacks, which are both still
      // invoked for a failed step, without its weight in the percentage.
      ReportFailure(reason.empty() ? TypeName(step) + " Failed" : reason);
      m_status = StatusType::End;
      finish = true;
      stop = true;
      partial = nullptr;
      break;
    // Stop stays false, so the caller removes the step, with no weight added and no finish
    // callback.
    default:
      break;
  }
  const float percent = GetCurrentProgressPct(partial);
  m_executeCallBack->Invoke(step.ProgressWeight, percent);
  if (finish) m_finishCallBack->Invoke(step.ProgressWeight, percent);
  return stop;
}

bool Procedure::ExecuteCondition(ProcedureCondition& condition) {
  Info("{0} Judge --->  Priority: {1}", TypeName(condition), condition.Priority);
  ProcedureConditionDef def;
  try {
    def = condition.Judge();
  } catch (const std::exception& ex) {
    // As a throwing step: reported, and the procedure ends.
    VT_Exceptions::Process(ex);
    ReportFailure(TypeName(condition) + ": " + ex.what());
    m_status = StatusType::End;
    return true;
  }
  Info("{0}", std::string(ProcedureConditionDefName(def)));
  bool stop = false;
  switch (def) {
    case ProcedureConditionDef::Goto_next:
      break;
    case ProcedureConditionDef::Continue:
      // Judged again next frame; no callback is invoked while it waits.
      return true;
    case ProcedureConditionDef::Goto_P1:
    case ProcedureConditionDef::Goto_P2:
      // The branch is taken before End is set, and the steps behind the condition do not run.
      condition.UseBranch(def);
      m_status = StatusType::End;
      stop = true;
      break;
    default:
      return false;
  }
  const float percent = m_totalProgressWeight > 0 ? 100.0f * static_cast<float>(m_currentProgressWeight) /
                                                       static_cast<float>(m_totalProgressWeight)
                                                 : 0.0f;
  m_finishCallBack->Invoke(condition.ProgressWeight, percent);
  return stop;
}

// With 7 of 42 done and a step of weight 35 at 10 of 20, this gives (700 + 1750) / 42, about 58.3.
float Procedure::GetCurrentProgressPct(const ProcedureStep* step) const {
  if (m_totalProgressWeight <= 0) return 0;
  float x = static_cast<float>(m_currentProgressWeight) * 100;
  if (step && step->ProgressWeight >= 1 && step->TotalProgress >= 1) {
    // Capped, so a step that overshoots its own total never counts for more than its weight.
    const float done = static_cast<float>(std::min(step->CurrentProgress, step->TotalProgress));
    x += static_cast<float>(step->ProgressWeight) * 100 * done / static_cast<float>(step->TotalProgress);
  }
  return x / static_cast<float>(m_totalProgressWeight);
}

}  // namespace app
