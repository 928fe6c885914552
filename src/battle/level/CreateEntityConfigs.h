// The members of the creation-config family: each equips a freshly made entity
// with one feature when its creator runs it (a damage snapshot, a trigger zone,
// an effect, its view's height, a straight or homing move, a shared counter, a
// body that area actions catch). The records are authored, shared by every
// entity made from them and never changed by a run, except that the homing
// move clamps its own stop distance once. What a run sets up (motions, the
// zone, subscriptions, child contexts) belongs to the new entity and ends with
// it; its handlers hold the entity and the context weakly or by copy. The
// counter lives in the creating context's blackboard. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/EffectConfig.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/EntityObjectConfig.h"
#include "battle/world/Region.h"

namespace GameLogic {

// A snapshot of the creating agent's attack, scaled by `ratio`.
class DamageCreateEntityConfig : public ICreateEntityConfig {
 public:
  float ratio = 1.0f;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ratio", self.ratio);
  }
};

// A sensor zone that runs `collisionActions` on each accepted agent entering
// it, in a child of the creating context with the agent as current target.
class CollisionRigidBodyCreateEntityConfig : public ICreateEntityConfig {
 public:
  CollisionReginConfig rigidBody;
  AgentTargetFilter filter;
  // Later contacts run nothing.
  bool onlyOnce = false;
  // The zone's entity goes after a run.
  bool collisionDestroy = false;
  RunableActionList collisionActions;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("rigidBody", self.rigidBody);
    v("filter", self.filter);
    v("onlyOnce", self.onlyOnce);
    v("collisionDestroy", self.collisionDestroy);
    v("collisionActions", self.collisionActions);
  }
};

class EntityEffectCreateEntityConfig : public ICreateEntityConfig {
 public:
  EntityEffect effect;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effect", self.effect);
  }
};

// View only: the logic is untouched, and nothing happens without a view.
class RepresentCreateEntityConfig : public ICreateEntityConfig {
 public:
  float hight = 0.0f;
  // Else the view only flips between left and right.
  bool followeEntityRotation = false;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("hight", self.hight);
    v("followeEntityRotation", self.followeEntityRotation);
  }
};

// A straight self-driven move; the entity goes when the move ends, however it ends.
class DirectionMoveCreateEntityConfig : public ICreateEntityConfig {
 public:
  DirectionSelector direction;
  float speed = 0.0f;
  float maxDistance = 0.0f;
  float maxDuration = 0.0f;
  RunableActionList finishActions;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("direction", self.direction);
    v("speed", self.speed);
    v("maxDistance", self.maxDistance);
    v("maxDuration", self.maxDuration);
    v("finishActions", self.finishActions);
  }
};

// A straight self-driven move onto a point; the entity goes when it ends. A
// point at the entity itself has no direction: the move ends at once.
class MoveToPositionCreateEntityConfig : public ICreateEntityConfig {
 public:
  PositionSelector targetPosition;
  float speed = 0.0f;
  RunableActionList finishAction;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetPosition", self.targetPosition);
    v("speed", self.speed);
    v("finishAction", self.finishAction);
  }
};

// Homes on an entity, optionally turning to the next one `selector` yields
// when the target is gone. Without a target nothing is added and the entity stays.
class MoveToTargetCreateEntityConfig : public ICreateEntityConfig {
 public:
  // The smallest stop distance; smaller or non-numbers are raised to it.
  static constexpr float kMinStopDistance = 0.1f;
  // The track motion's own arrival distance.
  static constexpr float kTrackStopDistance = 0.3f;

  float speed = 0.0f;
  EntitySelector target;
  float stopDistance = 0.0f;
  bool autoChangeTarget = false;
  fw::AssetRef<IEntitySelector> selector;
  RunableActionList finishActions;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("speed", self.speed);
    v("target", self.target);
    v("stopDistance", self.stopDistance);
    v("autoChangeTarget", self.autoChangeTarget);
    v("selector", self.selector);
    v("finishActions", self.finishActions);
  }
};

// Counts the living entities made through it under `nameId` in the creating
// context: `maxAction` when the count rises to `count`, `noMaxAction` when it
// falls from `count` to one less.
class CountTriggerCreateEntityConfig : public ICreateEntityConfig {
 public:
  std::int32_t count = 0;
  std::string nameId;
  RunableActionList maxAction;
  RunableActionList noMaxAction;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("count", self.count);
    v("nameId", self.nameId);
    v("maxAction", self.maxAction);
    v("noMaxAction", self.noMaxAction);
  }
};

// A body area actions can catch: the `FetchDown` flag on a bullet-layer body.
class FetchDownCreateEntityConfig : public ICreateEntityConfig {
 public:
  Shape shape;

  void OnInit(GameEntity* gameEntity, InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("shape", self.shape);
  }
};

void RegisterCreateEntityConfigClasses();

}  // namespace GameLogic
