/*
 * Runs the actions that move, turn, push, drop or lift an entity. They resolve the entity and the
 * values through selectors and do nothing when a required one is missing. The StartMotion methods
 * then fill an argument record and hand it to the entity's movement control, where a null result
 * means that no motion started. Follow-up lists run at once when there is nothing to move, or
 * later from a motion event or a timer task. Those late callbacks look the entity and its
 * animation up again, since either may be gone by then.
 */
#include "battle/actions/MotionActions.h"

#include <cmath>
#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TrackMotion.h"
#include "config/GameLogicClass.h"
#include "battle/world/EntityClient.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

using Handler = TimeLineBehavior::BehaviorHandler;

// The factor of the free-fall time: 0.204 as authored content was tuned, not 2 / 9.8.
constexpr float kFallFactor = 0.204f;

float Length(float2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The agent's timeline plays the animation at Passive priority; null for a
// non-agent, no animation or a refusal.
std::weak_ptr<Handler> PlayAnimation(GameEntity* entity, AnimationActionType animation, float duration,
                                     DirectorWrapMode wrapMode) {
  AgentEntity* agent = entity ? entity->AsAgent() : nullptr;
  TimeLineBehavior* timeline = agent ? agent->timeLineBehavior() : nullptr;
  if (timeline == nullptr || animation == AnimationActionType::None) return {};
  return timeline->DoBehavior(animation, duration, AnimationPriority::Passive, wrapMode, false);
}

// An empty or expired handle is ignored, so callers need not know whether an animation was played
// or has already ended.
void FinishAnimation(const std::weak_ptr<Handler>& handler, bool finished) {
  if (std::shared_ptr<Handler> h = handler.lock()) h->Finish(finished);
}

// What a push along a speed curve needs.
struct CurvePush {
  // Set before the later checks, so it can be non-null after a failed read: use the record only
  // when ReadCurvePush returned true.
  AgentEntity* agent = nullptr;
  float2 direction;
  CurveMotionConfig motion;
};

// Read in this order, since the direction and the numbers may draw: the agent,
// the direction, then the distance and the duration. False without an agent, a
// direction or a curve with keys, or for a distance or duration of 0 or less.
bool ReadCurvePush(const AgentSelector& target, const DirectionSelector& direction, const SpeedCurve& curve,
                   const FloatValueSelector& distance, const FloatValueSelector& duration, InvokeContext& context,
                   CurvePush& push) {
  push.agent = target.GetAgent(context);
  if (push.agent == nullptr) return false;
  // The direction is resolved before the curve is looked at, so an empty curve still costs the
  // direction's draws. Swapping the two would shift the random sequence of everything after.
  if (!direction.GetDirection(context, push.direction) || curve.curve.keys.empty()) return false;
  // Both numbers are read before either is tested, so a distance of 0 does not skip the draws of
  // the duration.
  const float length = distance.GetFloat(context);
  const float time = duration.GetFloat(context);
  if (length <= 0.0f || time <= 0.0f) return false;
  push.motion = CurveMotionConfig(curve, length, time);
  return true;
}

}  // namespace

// A host entity moving itself gets Mechanics, and moving anything else is Forced.
// MoveWithDirectionAction does not ask here: it passes Mechanics whoever is moved.
MotionPriority MotionPriorityFor(const GameEntity* mover, const InvokeContext& context) {
  return mover == context.hostEntity() ? MotionPriority::Mechanics : MotionPriority::Forced;
}

// A height of 5 takes sqrt(1.02), about 1.01 seconds, and four times the height takes twice as
// long. A negative height would give NaN, so the callers below rule out heights of 0 or less
// first.
float FreeFallTime(float hight) { return std::sqrt(hight * kFallFactor); }

// The finish list runs only from the motion's finish event. When no motion starts it does not run
// at all, unlike in MoveToPositionAction.
MotionBehavior* MoveWithDirectionAction::StartMotion(InvokeContext& context) {
  CurvePush push;
  if (!ReadCurvePush(target, direction, speedCurve, distance, duration, context, push)) return nullptr;
  EntityMovementControl* control = push.agent->movementControl();
  if (control == nullptr) return nullptr;
  CurveLinearMotionArg arg;
  arg.direction = push.direction;
  arg.motion = push.motion;
  CurveLinearMotion* motion = control->AddMotionData<CurveLinearMotion>(arg, MotionPriority::Mechanics);
  if (motion != nullptr && finishAction.IsValid()) {
    // Held by a shared pointer, so copies of the delegate all run this one closure.
    auto closure = std::make_shared<ActionClosure>(finishAction, context);
    motion->OnFinishEvent.Add(fw::Delegate<void()>::Keyed({motion, 0}, [closure] { closure->Run(); }));
  }
  return motion;
}

MotionBehavior* MoveToPositionAction::StartMotion(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  float2 point;
  if (entity == nullptr || !targetPosition.GetPosition(context, point)) return nullptr;
  const float2 d = point - entity->position();
  // Turning comes before the arrival check, so an entity already within the stop distance still
  // turns to the point.
  if (facingTarget) entity->SetRotation(d);
  const float distance = Length(d);
  // At the point itself there is no direction to move along, whatever the
  // stop distance says: arrived.
  if (distance <= 0.0f || stopDistance >= distance) {
    finishAction.RunActions(context);
    return nullptr;
  }
  LinearMotionArg arg;
  arg.direction = {d.x / distance, d.y / distance};
  arg.initSpeed = initSpeed;
  arg.acceleration = acceleration;
  arg.maxDuration = duration;
  arg.maxSpeed = maxSpeed;
  // Above 0, because the arrival check has returned for a stop distance that reaches the point.
  arg.maxDistance = distance - stopDistance;
  // With neither speed nor acceleration authored, the speed follows from the duration: a point 10
  // away with a stop distance of 2 and 4 seconds gives 8 / 4 = 2. The authored maxSpeed is not
  // used in this case.
  if (initSpeed == 0.0f && acceleration == 0.0f && duration > 0.0f) {
    arg.initSpeed = fw::FloatUtil::Divide(distance - stopDistance, duration, 6);
    arg.maxSpeed = 0.0f;
  }
  EntityMovementControl* control = entity->movementControl();
  LinearMotion* motion = control ? control->AddMotionData<LinearMotion>(arg, MotionPriorityFor(entity, context))
                                 : nullptr;
  // No movement control, or a motion it did not accept: the finish list still runs, so whatever is
  // chained to the move is not lost.
  if (motion == nullptr) {
    finishAction.RunActions(context);
    return nullptr;
  }
  motion->SetFinishiAction(finishAction, context);
  std::weak_ptr<Handler> handler = PlayAnimation(entity, animation, 0.0f, DirectorWrapMode::Loop);
  // The looping animation was started without a length of its own, so the end of the motion ends
  // it and passes on whether the move finished. The weak handle does not keep the animation's
  // handler alive.
  if (!handler.expired()) {
    motion->OnDestroyEvent.Add(fw::Delegate<void(bool)>::Keyed(
        {motion, 0}, [handler](bool finished) { FinishAnimation(handler, finished); }));
  }
  return motion;
}

MotionBehavior* MoveToTargetAction::StartMotion(InvokeContext& context) {
  GameEntity* mover = target.GetEntity(context);
  GameEntity* tracked = trackTarget.GetEntity(context);
  if (mover == nullptr || tracked == nullptr) return nullptr;
  const float moveSpeed = speed.GetFloat(context);
  // A speed of 0 or less starts nothing and does not run the finish list; the duration is not
  // evaluated either, so it costs no draws.
  if (moveSpeed <= 0.0f) return nullptr;
  // For agents the stop distance is measured between edges, not centres: a stop distance of 1 and
  // two radii of 0.5 give a reach of 2 between the positions. An entity that is no agent adds
  // nothing.
  float reach = stopDistance;
  if (mover->AsAgent()) reach += mover->radius;
  if (tracked->AsAgent()) reach += tracked->radius;
  // Squares are compared to spare the root; being exactly at the reach counts as arrived.
  if (fw::FloatUtil::Distancesq(mover->position(), tracked->position()) <= reach * reach) {
    finishAction.RunActions(context);
    return nullptr;
  }
  TrackMotionBehaviorConfig arg;
  // The motion gets the id of the tracked entity, not a pointer to it, and the widened reach as
  // its stop distance, so it stops by the same measure as the check above.
  arg.target = tracked->entityId();
  arg.initSpeed = moveSpeed;
  arg.maxDuration = duration.GetFloat(context);
  arg.stopDistance = reach;
  EntityMovementControl* control = mover->movementControl();
  TrackMotion* motion = control ? control->AddMotionData<TrackMotion>(arg, MotionPriorityFor(mover, context))
                                : nullptr;
  if (motion == nullptr) {
    finishAction.RunActions(context, tracked);
    return nullptr;
  }
  motion->SetFinishiAction(finishAction, context);
  return motion;
}

void FacingToDirectionAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  fw::rotation2 rotation;
  if (entity != nullptr && direction.GetRotation(context, rotation)) entity->SetRotation(rotation);
}

void FlashMoveCmdAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  float2 point;
  if (entity == nullptr || !position.GetPosition(context, point)) return;
  AgentEntity* agent = entity->AsAgent();
  if (AgentStateBehavior* state = agent ? agent->agentState() : nullptr) {
    // Only an agent with a state behavior gets the flag. It goes on before the jump and the timer
    // task takes it off after kImmuneSeconds.
    state->AddFlagState(AgentFlagState::DisableFreeMoveImmune);
    platform::engine::ObjectRef<GameEntity> ref = entity;
    entity->timer()->AddDelayAction(kImmuneSeconds, 0.0f, [ref] {
      // Agent and state are looked up again when the task runs: the entity may be gone, and then
      // there is no flag to remove.
      GameEntity* e = ref.Get();
      AgentEntity* a = e ? e->AsAgent() : nullptr;
      if (AgentStateBehavior* s = a ? a->agentState() : nullptr) s->RemoveFlagState(AgentFlagState::DisableFreeMoveImmune);
    });
  }
  entity->SetPosition(point);
  entity->SetRotation(entity->position() - point);
}

void PathMotionCmdAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  if (positions.empty() || entity == nullptr) return;
  // The points are resolved once, now and in list order. A selector that yields no position is
  // left out, so the path can be shorter than the authored list, and later changes to what the
  // selectors refer to do not bend it.
  auto path = std::make_shared<std::vector<float2>>();
  for (const PositionSelector& selector : positions) {
    float2 point;
    if (selector.GetPosition(context, point)) path->push_back(point);
  }
  EntityMovementControl* control = entity->movementControl();
  PathMotionBehavior* motion =
      control ? control->AddMotionData<PathMotionBehavior>(pathMotion, MotionPriorityFor(entity, context)) : nullptr;
  if (motion != nullptr) motion->SetPositions(std::move(path));
}

void FallDownnCmdAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  if (entity == nullptr) return;
  float2 point;
  // The position is optional: without one the entity falls where it stands.
  if (position.GetPosition(context, point)) entity->SetPosition(point);
  // Nothing to fall from: the entity has been placed, no state is touched and the finish list runs
  // at once.
  if (hight <= 0.0f) {
    finishAction.RunActions(context);
    return;
  }
  AgentEntity* agent = entity->AsAgent();
  if (AgentStateBehavior* state = agent ? agent->agentState() : nullptr) {
    // The timer task below undoes these three changes one for one, so a state added here needs its
    // counterpart there.
    state->Disappear(true);
    state->AddFlagState(AgentFlagState::DisableReleaseSkill);
    state->DisableFreeMove();
  }
  // Written back: later runs of this authored action use it as their duration.
  if (duration <= 0.0f) duration = FreeFallTime(hight);
  const float fallTime = duration;
  SetStartHight(entity, hight, fallTime);
  // The animation is asked to last 0.2 seconds past the landing, so that the task ends it rather
  // than its own length: a fall of 1.01 seconds asks for 1.21.
  std::weak_ptr<Handler> handler = PlayAnimation(entity, animation, fallTime + 0.2f, DirectorWrapMode::Hold);
  if (entity->timer() == nullptr) return;
  platform::engine::ObjectRef<GameEntity> ref = entity;
  entity->timer()->AddDelayAction(
      fallTime, 0.0f, [ref, handler, closure = ActionClosure(finishAction, context)]() mutable {
        // The entity may be gone by the landing, which skips the state changes but not the finish
        // list.
        GameEntity* e = ref.Get();
        AgentEntity* a = e ? e->AsAgent() : nullptr;
        if (AgentStateBehavior* state = a ? a->agentState() : nullptr) {
          state->Disappear(false);
          state->RemoveFlagState(AgentFlagState::DisableReleaseSkill);
          state->EnableFreeMove();
        }
        FinishAnimation(handler, true);
        // Runs after the states are restored, so the actions in the list meet an agent whose
        // skills and free movement are no longer held back by this fall.
        closure.Run();
        SetEndHight(e);
      });
}

void FallDownnCmdAction::SetStartHight(GameEntity* entity, float hight, float duration) {
  // The height exists only in the view. It is set first so that the movement down to 0 starts from
  // there; without a view nothing is shown and the action's timing stays the same.
  if (RepresentWorld* view = EntityClient::ViewOf(entity)) {
    view->SetHight(*entity, hight);
    view->MoveToHight(*entity, 0.0f, duration);
  }
}

void FallDownnCmdAction::SetEndHight(GameEntity* entity) {
  if (RepresentWorld* view = EntityClient::ViewOf(entity)) view->SetHight(*entity, 0.0f);
}

void RaiseUpAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  // Unlike a fall, a height of 0 or less ends the action without running the finish list.
  if (hight <= 0.0f || entity == nullptr) return;
  // The derived time stays local and the authored record is not changed: a height of 5 without a
  // duration rises for about 1.01 seconds on every run.
  const float riseTime = duration > 0.0f ? duration : FreeFallTime(hight);
  MoveToHight(entity, hight, riseTime);
  std::weak_ptr<Handler> handler = PlayAnimation(entity, animation, 0.0f, DirectorWrapMode::Hold);
  if (entity->timer() == nullptr) return;
  platform::engine::ObjectRef<GameEntity> ref = entity;
  // The task carries its own copy of the next animation and of the closure, so it does not read
  // this record later. At the top it ends the rising animation before starting the next, then runs
  // the finish list, even if the entity is gone.
  entity->timer()->AddDelayAction(riseTime, 0.0f,
                                  [ref, handler, next = finishAnimation,
                                   closure = ActionClosure(finishAction, context)]() mutable {
                                    FinishAnimation(handler, true);
                                    PlayAnimation(ref.Get(), next, 0.0f, DirectorWrapMode::Hold);
                                    closure.Run();
                                  });
}

void RaiseUpAction::MoveToHight(GameEntity* entity, float hight, float duration) {
  if (RepresentWorld* view = EntityClient::ViewOf(entity)) view->MoveToHight(*entity, hight, duration);
}

void RepelAction::Run(InvokeContext& context) {
  CurvePush push;
  if (!ReadCurvePush(target, direction, speedCurve, distance, duration, context, push)) return;
  AgentRepelEvent repelled;
  repelled.direction = push.direction;
  // The push goes through the agent itself rather than its movement control, and a null result is
  // reported as immune. The event is sent in both cases, after the attempt, so listeners tell a
  // push from a resisted one by this field.
  repelled.immune = push.agent->Repel(push.direction, push.motion) == nullptr;
  if (GameWorld* world = push.agent->world()) world->worldEventManager().DispatchAgentEvent(push.agent, repelled);
}

void StrikeFlyAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  float2 along;
  // The direction is resolved only once there is an agent, so a missing target costs no direction
  // draws.
  if (agent != nullptr && direction.GetDirection(context, along)) agent->StrikeFly(along, distance, context);
}

void HitDownCmdAction::Run(InvokeContext& context) {
  if (AgentEntity* agent = target.GetAgent(context)) agent->HitDown(duration, context, AnimationPriority::Passive);
}

// The three actions that return a motion name MotionRunableAction as their base, and it is
// registered ahead of them; the others sit directly under IRunableAction. A new action in this
// group needs its own line here.
void RegisterMotionActions() {
  RegisterGameLogicClass<MotionRunableAction, IRunableAction>("MotionRunableAction");
  RegisterGameLogicClass<MoveWithDirectionAction, MotionRunableAction>("MoveWithDirectionAction");
  RegisterGameLogicClass<MoveToPositionAction, MotionRunableAction>("MoveToPositionAction");
  RegisterGameLogicClass<MoveToTargetAction, MotionRunableAction>("MoveToTargetAction");
  RegisterGameLogicClass<FacingToDirectionAction, IRunableAction>("FacingToDirectionAction");
  RegisterGameLogicClass<FlashMoveCmdAction, IRunableAction>("FlashMoveCmdAction");
  RegisterGameLogicClass<PathMotionCmdAction, IRunableAction>("PathMotionCmdAction");
  RegisterGameLogicClass<FallDownnCmdAction, IRunableAction>("FallDownnCmdAction");
  RegisterGameLogicClass<RaiseUpAction, IRunableAction>("RaiseUpAction");
  RegisterGameLogicClass<RepelAction, IRunableAction>("RepelAction");
  RegisterGameLogicClass<StrikeFlyAction, IRunableAction>("StrikeFlyAction");
  RegisterGameLogicClass<HitDownCmdAction, IRunableAction>("HitDownCmdAction");
}

}  // namespace GameLogic
