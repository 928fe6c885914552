/*
 * Computes how long a throw lasts and hangs its logic on that one number: the delay of the finish
 * list, the speed of a bound entity's straight move and the moment it goes, or the moment a thrown
 * entity's effect is removed. Both throws end in their own `RunClient`, which hands the view the
 * same speed, height and gravity and does nothing when there is no view. The area action works
 * apart from them: it gathers agents, runs its list on each, shows its effect and last destroys
 * the catchable entities.
 */
#include "battle/actions/ProjectileActions.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/actions/ActionContextData.h"
#include "battle/actions/CreateEntityActions.h"
#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "config/GameLogicClass.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/EntityClient.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// Yields 0 for a missing entity and for one without state, so callers need no null check of their
// own.
std::int32_t CampOf(const GameEntity* entity) {
  const GameEntityState* state = entity ? entity->entityState() : nullptr;
  return state ? state->camp : 0;
}

// Puts the context's current target back on every way out of a run.
class TargetRestore {
 public:
  // The old target is saved on construction, so this object has to exist before the run calls
  // SetCurrentTarget.
  explicit TargetRestore(InvokeContext& context) : m_context(context), m_previous(context.currentTarget()) {}
  ~TargetRestore() { m_context.SetCurrentTarget(m_previous); }
  TargetRestore(const TargetRestore&) = delete;
  TargetRestore& operator=(const TargetRestore&) = delete;

 private:
  InvokeContext& m_context;
  GameEntity* m_previous;
};

// The entity goes after `delay` seconds of its own timer, if it is still there.
void DestroyAfter(GameEntity* entity, float delay) {
  if (entity->timer() == nullptr) return;
  platform::engine::ObjectRef<GameEntity> ref = entity;
  entity->timer()->AddDelayAction(delay, 0.0f, [ref] {
    if (GameEntity* e = ref.Get()) e->Destroy();
  });
}

// The flight both throws show: from the entity's logic position to the point.
ProjectileFlightArg FlightFrom(GameEntity* entity, float2 targetPoint, float targetHeight, float hSpeed,
                               float maxHight, float gravity) {
  // The start is read once, at the moment of the throw; a host that moves later does not shift it.
  ProjectileFlightArg arg;
  arg.host = entity;
  arg.startPosition = entity->position();
  arg.targetPosition = targetPoint;
  arg.targetHeight = targetHeight;
  arg.hSpeed = hSpeed;
  arg.maxHight = maxHight;
  arg.gravity = gravity;
  return arg;
}

}  // namespace

bool ProjectFlightTime(float gravity, float maxHight, float hSpeed, float2 from, float2 to, float& time) {
  time = 0.0f;
  if (maxHight > 0.0f) {
    // Without gravity there is no arc, only a NaN time that no timer may take.
    if (!(gravity > 0.0f)) return false;
    // Rise plus fall, equal halves of the arc: gravity 9.8 and height 4.9 give 1 + 1 = 2 seconds.
    // The horizontal distance and `hSpeed` play no part here.
    time = std::sqrt(2.0f * gravity * maxHight) / gravity + std::sqrt(2.0f * maxHight / gravity);
    return true;
  }
  if (hSpeed <= 0.0f) return false;
  const float2 d = to - from;
  // From (0, 0) to (3, 4) at speed 10 this is 5 / 10 = 0.5 seconds. Equal points give 0 and still
  // count as a throw, so callers have to handle a zero time.
  time = fw::FloatUtil::Divide(std::sqrt(d.x * d.x + d.y * d.y), hSpeed, 6);
  return true;
}

void ProjectProjectileAction::Run(InvokeContext& context) {
  GameWorld* world = context.world();
  GameEntity* host = context.hostEntity();
  if (world == nullptr || host == nullptr) return;
  float2 point;
  // Gravity must be above 0 even for a straight throw, whose time does not depend on it.
  if (!targetPosition.GetPosition(context, point) || gravity <= 0.0f) return;
  float time = 0.0f;
  if (!ProjectFlightTime(gravity, maxHight, hSpeed, host->position(), point, time)) return;
  // Only a straight throw onto the host's own position gets here. The list runs at once in the
  // caller's context, without the landing point being set, and no entity or flight is made.
  if (time <= 0.0f) {
    finishAction.RunActions(context);
    return;
  }
  if (finishAction.IsValid()) {
    InvokeContext child = InvokeContext::FromParent(context);
    child.SetValue(kProjectHitPosition, GameDataValue(point));
    // The world's timer is used, not the host's, so the wait does not depend on the host. The task
    // owns copies of the list and the child context, and is mutable because running the list needs
    // a context it can change. It is queued before the bound entity is made, so a failing
    // `position` below does not cancel it.
    world->timer().AddDelayAction(std::max(time, kMinFinishDelay), 0.0f,
                                  [list = finishAction, child]() mutable { list.RunActions(child); });
  }
  LinearMotion* motion = nullptr;
  if (bindEntity) {
    float2 start;
    if (!position.GetPosition(context, start)) return;
    const fw::rotation2 rotation = creation_detail::RotationOrQuarterTurn(direction, context);
    GameEntity* entity = world->entityManager()->CreateEntity<GameEntity>(start, rotation, CampOf(host));
    if (entity == nullptr) return;
    // Set before the configs are attached, so they already find the new entity in the context.
    context.SetCurrentDerivative(entity);
    creation_detail::AttachConfigs(attachEntityConfigs, entity, context);
    // Attaching a config may already have destroyed the entity; then it gets neither a move nor a
    // destroy task.
    if (!entity->isDestried()) {
      // Direction and length are measured from the host, not from `start`: an entity that starts 1
      // unit beside the host ends 1 unit beside the point.
      const float2 d = point - host->position();
      const float distance = std::sqrt(d.x * d.x + d.y * d.y);
      EntityMovementControl* control = distance > 0.0f ? entity->movementControl() : nullptr;
      if (control != nullptr) {
        control->selfMove = true;
        LinearMotionArg arg;
        arg.direction = {d.x / distance, d.y / distance};
        // Constant speed that covers the distance in exactly the flight time: 6 units in 2 seconds
        // is 3 per second, whatever `hSpeed` says when the throw has a height.
        arg.initSpeed = distance / time;
        arg.maxDuration = time;
        arg.maxDistance = distance;
        motion = control->AddMotionData<LinearMotion>(arg, MotionPriority::Mechanics);
      }
      // Uses the bare flight time without the minimum delay, so after a throw of 0.05 seconds the
      // entity is gone before the finish list runs at 0.1.
      DestroyAfter(entity, time);
    }
  }
  RunClient(host, point, motion);
}

void ProjectProjectileAction::RunClient(GameEntity* host, float2 targetPoint, LinearMotion* motion) const {
  RepresentWorld* view = EntityClient::ViewOf(host);
  if (view == nullptr) return;
  ProjectileFlightArg arg = FlightFrom(host, targetPoint, targetHeight, hSpeed, maxHight, gravity);
  arg.startBone = startBone;
  arg.dAngle = dAngle;
  arg.updateRotation = updateRotation;
  arg.fallDownAudio = fallDownAudio;
  arg.fallDownAudioDelayTime = fallDownAudioDelayTime;
  // A pointer into this shared record, not a copy; null tells the view there is no effect to show.
  arg.vfx = vfx.IsValid() ? &vfx : nullptr;
  platform::engine::ObjectRef<platform::engine::GameObject> flight = view->ProjectProjectile(arg);
  // Without a bound move there is nothing to hook the landing to, and the returned flight is left
  // to the view.
  if (motion == nullptr || flight.Get() == nullptr) return;
  // The flight lands with the bound entity's move.
  // Through the world while it lives: the move may end after the battle has gone.
  motion->OnDestroyEvent.Add(fw::Delegate<void(bool)>::Keyed(
      {motion, 0}, [flight, world = platform::engine::ObjectRef<GameWorld>(host->world())](bool) {
        platform::engine::GameObject* shown = flight.Get();
        GameWorld* alive = world.Get();
        if (RepresentWorld* v = alive ? alive->view() : nullptr; v && shown) v->FinishProjectile(*shown);
      }));
}

void ProjectEntityAction::Run(InvokeContext& context) {
  GameEntity* thrown = target.GetEntity(context);
  if (thrown == nullptr) return;
  TargetRestore restore(context);
  // The thrown entity becomes the current target first, so the position selector and the effect
  // below are resolved against it.
  context.SetCurrentTarget(thrown);
  float2 point;
  if (!targetPosition.GetPosition(context, point)) return;
  // Written before the effect starts, so the effect can read the landing point from its context.
  // Unlike the target, this value stays in the caller's context after the run.
  context.SetValue(kProjectHitPosition, GameDataValue(point));
  EffectManager* effects = effect && effect->IsValid() ? thrown->buffEffectManager() : nullptr;
  if (std::shared_ptr<EffectHandle> handle = effects ? effects->ActiveEffect(effect.shared(), context) : nullptr) {
    float time = 0.0f;
    if (!ProjectFlightTime(gravity, maxHight, hSpeed, thrown->position(), point, time)) return;
    GameWorld* world = thrown->world();
    // The timer holds the handle weakly, so the wait does not keep it alive; if it has gone by
    // then, the task does nothing.
    std::weak_ptr<EffectHandle> weak = handle;
    if (world != nullptr) {
      world->timer().AddDelayAction(std::max(time, ProjectProjectileAction::kMinFinishDelay), 0.0f, [weak] {
        if (std::shared_ptr<EffectHandle> h = weak.lock()) h->Remove();
      });
    }
  }
  // Reached without an effect as well: the view then still shows the toss, and no timer is set.
  RunClient(thrown, point);
}

void ProjectEntityAction::RunClient(GameEntity* thrown, float2 targetPoint) const {
  RepresentWorld* view = EntityClient::ViewOf(thrown);
  if (view == nullptr) return;
  ProjectileFlightArg arg = FlightFrom(thrown, targetPoint, targetHeight, hSpeed, maxHight, gravity);
  arg.carryEntity = true;
  view->ProjectProjectile(arg);
}

// Only collects, and `targets` must be set before the query; entities without a collision
// behaviour are passed over.
bool MakeAoeAction::OverlapCallback::Callback(GameEntity* entity) {
  const CollisionBehavior* collision = entity ? entity->collisionBehavior : nullptr;
  if (collision && collision->CheckUserFlag(CollisionUserFlag::FetchDown)) targets->push_back(entity);
  return true;
}

void MakeAoeAction::Run(InvokeContext& context) {
  Region area;
  if (!region.GetRegion(context, area)) return;
  // A list of its own: the actions may run area actions too.
  std::vector<AgentEntity*> agents;
  RegionUtil::OverlapAgents(area, &agentFilterArg, context, agents);
  // Stored before the children are made, so the actions can read it. It counts all agents found,
  // even when `countLimit` stops the loop sooner.
  context.SetData(MakeAoeContext{static_cast<std::int32_t>(agents.size())});
  for (std::size_t i = 0; i < agents.size(); ++i) {
    InvokeContext child = InvokeContext::FromParent(context);
    if (actions.IsValid()) actions.RunActions(child, ContextState::IsAoe, agents[i]);
    // Tested after the agent has been served, so a fraction rounds up: a limit of 2.5 serves three
    // agents, and 0.5 still serves one.
    if (countLimit > 0.0f && static_cast<float>(i + 1) >= countLimit) break;
  }
  GameWorld* world = context.world();
  RepresentWorld* view = world ? world->view() : nullptr;
  if (vfx.IsValid() && view && !world->noRepresent()) view->PlayRegionVfx(vfx, area);
  if (!fetchDownProjectile || world == nullptr || world->physicalWorld() == nullptr) return;
  std::vector<GameEntity*> caught;
  OverlapCallback callback;
  callback.hostCamp = CampOf(context.hostEntity());
  callback.targets = &caught;
  world->physicalWorld()->Overlap(area, &callback);
  // Destroyed only once the query has returned, so no entity goes while Overlap is still walking
  // them.
  for (GameEntity* entity : caught) entity->Destroy();
}

void RegisterProjectileActions() {
  RegisterGameLogicClass<ProjectProjectileAction, IRunableAction>("ProjectProjectileAction");
  RegisterGameLogicClass<ProjectEntityAction, IRunableAction>("ProjectEntityAction");
  RegisterGameLogicClass<MakeAoeAction, IRunableAction>("MakeAoeAction");
}

}  // namespace GameLogic
