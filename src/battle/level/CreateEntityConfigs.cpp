/*
 * Equips a newly created entity from authored records: an OnInit runs once and leaves whatever
 * must act later as handlers on the entity's motion, trigger zone or destroy event. Those handlers
 * outlive the call, so they hold shared copies of the settings, child contexts and weak entity
 * references instead of the arguments. The straight moves start through one helper, homing starts
 * its own legs, and both tie the entity's life to the end of the motion.
 */
#include "battle/level/CreateEntityConfigs.h"

#include <cmath>
#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/agents/TrackMotion.h"
#include "config/GameLogicClass.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/EntityClient.h"
#include "battle/world/GameEntity.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

using fw::FloatUtil;

// Keys of the handlers a creation config joins on the entity's events.
enum HandlerKey : std::uint64_t { kDestroyOnEnd = 1, kRetarget, kCountDown };

// The unit vector along v; a zero v stays zero, so that a motion along it ends
// at once instead of stalling on NaN.
float2 UnitOrZero(float2 v) { return FloatUtil::IsZero(v) ? float2{} : FloatUtil::Normalize(v); }

// The entity goes when the motion ends; `onlyFinished` spares it when the
// motion was dropped unfinished.
void DestroyWhenMotionEnds(GameEntity* entity, MotionBehavior& motion, bool onlyFinished) {
  // The motion may report its end when the entity is already gone, so the handler holds a
  // reference it can test rather than the raw pointer.
  platform::engine::ObjectRef<GameEntity> ref = entity;
  motion.OnDestroyEvent.Add(
      fw::Delegate<void(bool)>::Keyed({entity, kDestroyOnEnd}, [ref, onlyFinished](bool finished) {
        if (onlyFinished && !finished) return;
        if (GameEntity* e = ref.Get()) e->Destroy();
      }));
}

// A self-driven straight move of the entity, or null (the entity is then destroyed).
LinearMotion* StartSelfMove(GameEntity* entity, const LinearMotionArg& arg, const RunableActionList& finish,
                            const InvokeContext& context) {
  // A missing movement control and a refused motion both end up as a null motion, so one test
  // covers them.
  EntityMovementControl* control = entity->movementControl();
  LinearMotion* motion = control ? control->AddMotionData<LinearMotion>(arg, MotionPriority::Mechanics) : nullptr;
  if (motion == nullptr) {
    entity->Destroy();
    return nullptr;
  }
  control->selfMove = true;
  motion->SetFinishiAction(finish, context);
  DestroyWhenMotionEnds(entity, *motion, false);
  return motion;
}

}  // namespace

void DamageCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  const AgentEntity* host = context.hostAgent();
  if (host == nullptr) return;
  gameEntity->attackProperty =
      std::make_unique<AttackPropertyBehavior>(AttackProperty::GetAttackProperty(host, ratio));
}

void CollisionRigidBodyCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  if (!rigidBody.Valid()) return;
  // What the zone's handlers run, copied so that the zone never depends on the
  // authored record outliving it.
  struct Zone {
    InvokeContext context;
    AgentTargetFilter filter;
    RunableActionList actions;
    bool onlyOnce;
    bool collisionDestroy;
    // The enter handler once spent: kept, not freed, since it is running when it clears itself.
    PhysicalWorld::CollisionCallbak::Event spent;
  };
  auto zone = std::make_shared<Zone>(
      Zone{InvokeContext::FromParent(context), filter, collisionActions, onlyOnce, collisionDestroy, {}});
  auto callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
  // The filter owns the zone; the enter handler only refers to it, so the
  // spent handler kept in the zone makes no cycle.
  callback->filter = [zone](GameEntity*, GameEntity* target) {
    // Non-agents pass the filter without being checked; the enter handler ignores them, so they
    // neither spend a one-time zone nor destroy its entity.
    AgentEntity* agent = target ? target->AsAgent() : nullptr;
    return agent == nullptr || zone->filter.FilterAgent(agent, zone->context);
  };
  std::weak_ptr<Zone> weakZone = zone;
  std::weak_ptr<PhysicalWorld::CollisionCallbak> weakCallback = callback;
  callback->enterEvent = [weakZone, weakCallback](GameEntity* self, GameEntity* other) {
    // The locked pointer keeps the zone, with its context and actions, alive until the handler
    // returns, even if a run removes the trigger that owns it.
    std::shared_ptr<Zone> z = weakZone.lock();
    AgentEntity* agent = other ? other->AsAgent() : nullptr;
    if (!z || agent == nullptr) return;
    z->actions.RunActions(z->context, agent);
    if (z->onlyOnce) {
      // Swapping with the empty spent slot leaves enterEvent empty, so later contacts find no
      // handler, while the function object now executing lives on in the zone.
      if (auto cb = weakCallback.lock()) z->spent.swap(cb->enterEvent);
    }
    if (z->collisionDestroy && self) self->Destroy();
  };
  if (CollisionBehavior* collision = gameEntity->GetCollisionBehavior()) {
    collision->AddCollisionTrigger(rigidBody.shape, {}, rigidBody.isStatic, rigidBody.mask, std::move(callback));
  }
}

void EntityEffectCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  if (EffectManager* effects = gameEntity->buffEffectManager()) effects->ActiveEffect(effect, context);
}

void RepresentCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext&) {
  RepresentWorld* view = EntityClient::ViewOf(gameEntity);
  if (view == nullptr) return;
  view->SetFolloweEntityRotaion(*gameEntity, followeEntityRotation);
  view->SetHight(*gameEntity, hight);
}

void DirectionMoveCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  fw::rotation2 rotation;
  if (!direction.GetRotation(context, rotation)) {
    gameEntity->Destroy();
    return;
  }
  gameEntity->SetRotation(rotation);
  LinearMotionArg arg;
  arg.direction = UnitOrZero({rotation.c, rotation.s});
  arg.initSpeed = speed;
  arg.maxDuration = maxDuration;
  arg.maxDistance = maxDistance;
  StartSelfMove(gameEntity, arg, finishActions, context);
}

void MoveToPositionCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  float2 point;
  if (!targetPosition.GetPosition(context, point)) {
    gameEntity->Destroy();
    return;
  }
  // Taken before the entity is turned or moved. From (1, 1) to (4, 5) it is (3, 4), which gives
  // direction (0.6, 0.8) and a maximum distance of 5.
  const float2 v = point - gameEntity->position();
  gameEntity->SetRotation(v);
  LinearMotionArg arg;
  arg.direction = UnitOrZero(v);
  arg.initSpeed = speed;
  arg.maxDistance = FloatUtil::Distance(gameEntity->position(), point);
  StartSelfMove(gameEntity, arg, finishAction, context);
}

namespace {

// One homing run: what the record said when it began, shared by its retargets.
struct Homing : std::enable_shared_from_this<Homing> {
  float speed;
  float stopDistance;
  bool autoChangeTarget;
  fw::AssetRef<IEntitySelector> selector;
  RunableActionList finishActions;

  void ChangeTarget(GameEntity* entity, GameEntity* target, InvokeContext& context);
};

// Starts one leg of the run: finishes at once when the target is near enough, otherwise adds a
// track motion whose lost target leads back here with the next one. It calls shared_from_this, so
// a shared_ptr must own the object.
void Homing::ChangeTarget(GameEntity* entity, GameEntity* target, InvokeContext& context) {
  const float2 v = target->position() - entity->position();
  entity->SetRotation(v);
  const float dist = FloatUtil::Distance(entity->position(), target->position());
  // Measured when a leg starts, not while it runs: with a stop distance of 0.5 a target 0.4 away
  // counts as reached, whereas one 2 away gets a motion that uses kTrackStopDistance.
  if (dist <= stopDistance) {
    if (finishActions.IsValid()) finishActions.RunActions(context, target);
    entity->Destroy();
    return;
  }
  // A speed that is not above zero takes the null path, so the entity is destroyed rather than
  // left in a chase that cannot arrive.
  EntityMovementControl* control = speed > 0.0f ? entity->movementControl() : nullptr;
  TrackMotionBehaviorConfig arg;
  arg.target = target->entityId();
  arg.initSpeed = speed;
  arg.stopDistance = MoveToTargetCreateEntityConfig::kTrackStopDistance;
  TrackMotion* motion = control ? control->AddMotionData<TrackMotion>(arg, MotionPriority::Mechanics) : nullptr;
  if (motion == nullptr) {
    entity->Destroy();
    return;
  }
  control->selfMove = true;
  motion->SetFinishiAction(finishActions, context, target);
  if (autoChangeTarget && selector) {
    platform::engine::ObjectRef<GameEntity> ref = entity;
    // Owned by the handler, because the context passed in may be gone when the target is lost. A
    // further leg derives its child from this one.
    auto child = std::make_shared<InvokeContext>(InvokeContext::FromParent(context));
    motion->OnTargetDisableEvent.Add(fw::Delegate<void()>::Keyed(
        {entity, kRetarget}, [self = shared_from_this(), ref, child] {
          GameEntity* e = ref.Get();
          if (e == nullptr || e->isDestried()) return;
          GameEntity* next = self->selector->GetEntity(*child);
          if (next != nullptr && !next->isDestried()) {
            self->ChangeTarget(e, next, *child);
          } else {
            e->Destroy();
          }
        }));
  }
  // With retargeting on, a motion dropped unfinished must leave the entity for the next leg;
  // without it, the entity goes however the motion ends.
  DestroyWhenMotionEnds(entity, *motion, autoChangeTarget);
  if (RepresentWorld* view = EntityClient::ViewOf(entity); view && EntityClient::ViewOf(target)) {
    // The view gets the straight travel time: 6 units at speed 3 give 2. The speed is above zero
    // here, as otherwise no motion was made.
    view->MoveToTargetHight(*entity, *target, FloatUtil::Divide(dist, speed, 6));
  }
}

}  // namespace

void MoveToTargetCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  GameEntity* t = target.GetEntity(context);
  if (t == nullptr) return;
  // Written back so that the record shows what every run uses.
  if (std::isnan(stopDistance) || stopDistance < kMinStopDistance) stopDistance = kMinStopDistance;
  // Filled after the clamp, so an authored stop distance of 0.05 or NaN reaches the run as 0.1,
  // while 0.5 stays.
  auto homing = std::make_shared<Homing>();
  homing->speed = speed;
  homing->stopDistance = stopDistance;
  homing->autoChangeTarget = autoChangeTarget;
  homing->selector = selector;
  homing->finishActions = finishActions;
  homing->ChangeTarget(gameEntity, t, context);
}

void CountTriggerCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext& context) {
  // Leaving here also skips the destroy handler, so an entity that was not counted up is never
  // counted down.
  if (count <= 0 || nameId.empty() || context.hostEntity() == nullptr) return;
  const GameDataValue held = context.GetValue(nameId);
  const std::int32_t n = held.IsNull() ? 1 : held.intValue() + 1;
  context.SetValue(nameId, GameDataValue(n));
  // Equality, not at least: with a count of 3 the third entity runs maxAction, and a fourth,
  // raising the value to 4, runs nothing.
  if (n == count && maxAction.IsValid()) maxAction.RunActions(context, gameEntity);

  struct Counter {
    InvokeContext context;
    std::string nameId;
    std::int32_t count;
    RunableActionList noMaxAction;
  };
  auto counter = std::make_shared<Counter>(Counter{InvokeContext::FromParent(context), nameId, count, noMaxAction});
  gameEntity->DestroyEvent.Add(
      fw::Delegate<void(GameEntity*)>::Keyed({gameEntity, kCountDown}, [counter](GameEntity* disposed) {
        if (counter->context.hostEntity() == nullptr) return;
        const GameDataValue now = counter->context.GetValue(counter->nameId);
        const std::int32_t m = now.IsNull() ? -1 : now.intValue() - 1;
        // The count was set in the creating context and this handler holds a child of it, so the
        // write goes to where the value is found instead of into the child.
        counter->context.SetValueWhereFound(counter->nameId, GameDataValue(m));
        // With a count of 3, falling from 4 to 3 gives m = 3 and runs nothing; falling from 3 to 2
        // matches count - 1 and runs noMaxAction.
        if (m == counter->count - 1 && counter->noMaxAction.IsValid()) {
          counter->noMaxAction.RunActions(counter->context, disposed);
        }
      }));
}

void FetchDownCreateEntityConfig::OnInit(GameEntity* gameEntity, InvokeContext&) {
  CollisionReginConfig body;
  body.shape = shape;
  body.layer = CollisionLayer::Bullet;
  body.mask = CollisionLayer::Trigger;
  body.isStatic = false;
  // Body and flag go together: an invalid shape or a missing collision behavior means that neither
  // is set here.
  if (!body.Valid()) return;
  CollisionBehavior* collision = gameEntity->GetCollisionBehavior();
  if (collision == nullptr) return;
  collision->SetBody(body);
  collision->AddUserFlag(CollisionUserFlag::FetchDown);
}

void RegisterCreateEntityConfigClasses() {
  RegisterGameLogicClass<ICreateEntityConfig>("ICreateEntityConfig");
  RegisterGameLogicClass<EntityObjectConfigAsset>("EntityObjectConfigAsset");
  RegisterGameLogicClass<DamageCreateEntityConfig, ICreateEntityConfig>("DamageCreateEntityConfig");
  RegisterGameLogicClass<CollisionRigidBodyCreateEntityConfig, ICreateEntityConfig>(
      "CollisionRigidBodyCreateEntityConfig");
  RegisterGameLogicClass<EntityEffectCreateEntityConfig, ICreateEntityConfig>("EntityEffectCreateEntityConfig");
  RegisterGameLogicClass<RepresentCreateEntityConfig, ICreateEntityConfig>("RepresentCreateEntityConfig");
  RegisterGameLogicClass<DirectionMoveCreateEntityConfig, ICreateEntityConfig>("DirectionMoveCreateEntityConfig");
  RegisterGameLogicClass<MoveToPositionCreateEntityConfig, ICreateEntityConfig>("MoveToPositionCreateEntityConfig");
  RegisterGameLogicClass<MoveToTargetCreateEntityConfig, ICreateEntityConfig>("MoveToTargetCreateEntityConfig");
  RegisterGameLogicClass<CountTriggerCreateEntityConfig, ICreateEntityConfig>("CountTriggerCreateEntityConfig");
  RegisterGameLogicClass<FetchDownCreateEntityConfig, ICreateEntityConfig>("FetchDownCreateEntityConfig");
}

}  // namespace GameLogic
