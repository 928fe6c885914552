/*
 * Carries one grab from capture to release as a chain of timed steps. StartCapture places and
 * locks the target, Shot waits for the grabber's current timeline, Throw moves the target to its
 * landing point, and a timer then calls Stop, which undoes the lock. The holding and shooting
 * marks guard the chain, so a repeated or late call changes nothing. Battle state is changed
 * whether or not a view exists; only the view nodes depend on one.
 */
#include "battle/agents/CaptureAndShotBehavior.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

namespace {

// StartCapture adds and Stop removes this same list, so a flag put here is given back without
// further changes.
constexpr AgentFlagState kHeldFlags[] = {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill,
                                         AgentFlagState::DisableAnimation};

// Null when the world runs without a representation; callers then skip the view steps and still do
// the rest.
RepresentWorld* View(const GameWorld* world) {
  return world && !world->noRepresent() ? world->view() : nullptr;
}

// The local position is set after the parent because it is measured from the new parent.
void ShowUnder(platform::engine::GameObject* node, platform::engine::GameObject* parent,
               platform::engine::Vector3 localPosition) {
  node->SetParent(parent);
  node->transform().localPosition = localPosition;
}

}  // namespace

AgentEntity* CaptureAndShotBehavior::target() const { return m_target.Get(); }

void CaptureAndShotBehavior::StartCapture(AgentEntity* target) {
  if (m_holding || destroied()) return;
  m_target = target;
  m_holding = true;
  AgentEntity* grabber = hostAgent();
  if (target == nullptr || grabber == nullptr) {
    DestroyBahevior();
    return;
  }
  target->SetPosition(grabber->position() + grabber->forward());
  // Motion and the current timeline are ended before the flags go on, so nothing already under way
  // carries on while the target is held.
  if (auto* movement = target->GetBehavior<EntityMovementControl>()) movement->StopAllMotion();
  if (TimeLineBehavior* timeline = target->timeLineBehavior()) timeline->StopCurrentBehavior(AnimationPriority::SpecialPassive);
  if (AgentStateBehavior* state = target->agentState()) {
    for (AgentFlagState flag : kHeldFlags) state->AddFlagState(flag);
    state->DisableFreeMove();
  }
  RepresentWorld* view = View(hostWorld());
  platform::engine::GameObject* parent = capturParent.Get();
  platform::engine::GameObject* node = view && parent ? view->GetViewNode(*target) : nullptr;
  if (node) {
    ShowUnder(node, parent, {0.0f, 0.01f, 0.0f});
    m_viewNode = node;
  }
  if (autoShot && grabber->timer()) {
    // The task captures this component directly, so its handle is kept for Stop to cancel;
    // DisposeBahevior reaches that cancel through Stop while holding.
    m_autoShotTask = grabber->timer()->AddDelayAction(holdTime, 0.0f, [this] { Shot(); });
  }
}

void CaptureAndShotBehavior::Shot() {
  if (!m_holding || m_shooting || m_target.Get() == nullptr) return;
  AgentEntity* grabber = hostAgent();
  if (!shotAnimation || grabber == nullptr || grabber->IsDead() ||
      grabber->CheackFlagState(AgentFlagState::DisableAnimation)) {
    Stop();
    return;
  }
  m_shooting = true;
  TimeLineBehavior* timeline = grabber->timeLineBehavior();
  const TimeLineBehavior::HandlerPtr current = timeline ? timeline->currentBehavior() : nullptr;
  // With no timeline to wait for, the throw happens within this call.
  if (!current) {
    Throw();
    return;
  }
  // The component may end before the timeline does: the callback finds it by reference.
  const platform::engine::ObjectRef<CaptureAndShotBehavior> self(this);
  // The flag passed by the event is ignored, so the throw follows whichever way the timeline is
  // reported to have finished.
  current->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({this, 0}, [self](bool) {
    if (CaptureAndShotBehavior* alive = self.Get(); alive && !alive->destroied()) alive->Throw();
  }));
}

void CaptureAndShotBehavior::Throw() {
  AgentEntity* grabber = hostAgent();
  AgentEntity* held = m_target.Get();
  // Checked again because the grab may have been stopped, or either agent may have gone, while the
  // throw waited for the timeline.
  if (!m_holding || grabber == nullptr || held == nullptr) return;
  // The sign of the forward x picks the side: with the grabber at x 10 and a distance of (3, 0),
  // the target lands at 13 facing right and at 7 facing left. An x of exactly 0 counts as left.
  const platform::engine::Vector2 landing = grabber->forward().x > 0.0f ? shotDistance : -shotDistance;
  held->SetPosition(grabber->position() + landing);
  if (TimeLineBehavior* timeline = grabber->timeLineBehavior()) {
    TimeLineArg arg;
    arg.priority = AnimationPriority::Passive;
    // Shot is the only caller of Throw and has checked that shotAnimation holds a value before it
    // is dereferenced here.
    timeline->DoBehavior(*shotAnimation, arg, DirectorWrapMode::None);
  }
  RepresentWorld* view = View(hostWorld());
  platform::engine::GameObject* node = m_viewNode.Get();
  if (view && node && shotParentNode.Get()) ShowUnder(node, shotParentNode.Get(), {});
  if (TimeLineBehavior* timeline = held->timeLineBehavior()) {
    TimeLineArg arg;
    arg.priority = AnimationPriority::SpecialPassive;
    arg.duration = shotTime;
    timeline->DoBehavior(AnimationActionType::KnockedDown, arg, DirectorWrapMode::Hold);
  }
  if (grabber->timer()) m_stopTask = grabber->timer()->AddDelayAction(shotTime, 0.0f, [this] { Stop(); });
}

// When the target has already gone, the flags and view are skipped, but the tasks are still
// cancelled and the marks cleared, so a new StartCapture is accepted.
void CaptureAndShotBehavior::Stop() {
  m_autoShotTask.Cancel();
  m_stopTask.Cancel();
  if (AgentEntity* held = m_target.Get()) {
    if (AgentStateBehavior* state = held->agentState()) {
      for (AgentFlagState flag : kHeldFlags) state->RemoveFlagState(flag);
      state->EnableFreeMove();
    }
    if (RepresentWorld* view = View(hostWorld()); view && held->GetAgentRepresent()) view->ResetViewParent(*held);
  }
  m_target = nullptr;
  m_viewNode = nullptr;
  m_holding = false;
  m_shooting = false;
}

void CaptureAndShotBehavior::DisposeBahevior() {
  // A grabber that goes while holding must not leave its target hidden and locked.
  if (m_holding) Stop();
}

}  // namespace GameLogic
