/*
 * Ending a motion takes two stages. Finish, Destroy and CheckToDestroy only set flags, and
 * DestroyMotion later does the work the flags call for. Whether isFinished is set decides if the
 * finish list and OnFinishEvent run; the effect's removal and OnDestroyEvent follow either way.
 */
#include "battle/agents/MotionBehavior.h"

#include <exception>
#include <utility>

#include "battle/context/RunableAction.h"
#include "battle/effects/EffectHandle.h"
#include "battle/world/EventFailure.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

namespace {

// Authored code runs in each step of a drop; one that fails must not keep the
// effect on or the events unsent.
template <class F>
void GuardedStep(const char* step, F&& run) {
  try {
    run();
  } catch (...) {
    GameDebug::ErrorLog("MotionBehavior.DestroyMotion {0} Error :{1}", step, FailureText(std::current_exception()));
  }
}

}  // namespace

MotionBehavior::MotionBehavior() = default;
MotionBehavior::~MotionBehavior() = default;

void MotionBehavior::SetFinishiAction(const RunableActionList& list, const InvokeContext& context) {
  if (!list.IsValid()) return;
  m_finishiAction = std::make_unique<RunableActionList>(list);
  m_context = context;
  // Drops the target of an earlier call, so the overload with a target must set its own after
  // calling this one.
  m_currentTarget = {};
}

void MotionBehavior::SetFinishiAction(const RunableActionList& list, const InvokeContext& context,
                                      GameEntity* currentTarget) {
  // Checked here as well because the call below returns silently on an invalid list, and the
  // target of the list already kept would then be overwritten.
  if (!list.IsValid()) return;
  SetFinishiAction(list, context);
  m_currentTarget = currentTarget;
}

void MotionBehavior::SetEffect(std::shared_ptr<EffectHandle> effect) { m_effect = std::move(effect); }

void MotionBehavior::Finish() { isFinished = toDestroy = true; }

void MotionBehavior::Destroy() { toDestroy = true; }

bool MotionBehavior::CheckToDestroy() {
  // A motion already marked by Destroy leaves here, so reaching its limit afterwards cannot turn
  // it into a finished one.
  if (toDestroy) return true;
  if (!CheckIsFinish()) return false;
  isFinished = toDestroy = true;
  return true;
}

void MotionBehavior::DestroyMotion() {
  toDestroy = true;
  // Read before authored code runs, so a handler that changes isFinished cannot alter what
  // OnDestroyEvent reports.
  const bool finished = isFinished;
  if (finished) {
    // Taken out first: a nested drop of the same motion must not run it twice.
    if (std::unique_ptr<RunableActionList> list = std::move(m_finishiAction)) {
      GuardedStep("finishiAction", [&] {
        if (GameEntity* target = m_currentTarget.Get()) {
          list->RunActions(m_context, target);
        } else {
          list->RunActions(m_context);
        }
      });
    }
    GuardedStep("OnFinishEvent", [&] { OnFinishEvent.Invoke(); });
  }
  // Moved out of the member first, so a nested drop started by Remove finds no effect to remove
  // again.
  if (std::shared_ptr<EffectHandle> effect = std::move(m_effect)) {
    GuardedStep("effect", [&] { effect->Remove(); });
  }
  GuardedStep("OnDestroyEvent", [&] { OnDestroyEvent.Invoke(finished); });
}

}  // namespace GameLogic
