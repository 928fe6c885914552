// Authored actions that move or turn entities: motions started on an entity's
// movement control (along a direction with a speed curve, to a point, chasing
// an entity, along a path), instant moves and turns, the vertical hops of
// falling from the sky and being raised, and the knock-backs of agents (repel,
// strike into the air, knock down). The motions, their priorities and their
// refusals belong to the movement control and the agent's reactions; these
// actions compute the arguments, start them and attach what runs when they
// end. Heights are view only: falling and rising change timing, flags and the
// view. Timer tasks hold their entity by reference and their context as a
// copy. Records are shared by every run; a fall writes its computed time back
// into its own `duration` once. Main thread only, inside a world tick.
#pragma once

#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "battle/agents/CurveLinearMotion.h"
#include "battle/agents/PathMotionBehavior.h"

namespace GameLogic {

class MotionBehavior;

// A motion started on an entity other than the context's host is forced, on
// the host itself a mechanics one.
MotionPriority MotionPriorityFor(const GameEntity* mover, const InvokeContext& context);

// The base of the actions that start one motion and hand it back.
class MotionRunableAction : public IRunableAction {
 public:
  RunableActionList finishAction;

  void Run(InvokeContext& context) override { StartMotion(context); }
  // The started motion, or null; kept by the mover's movement control, so
  // valid for the current tick only.
  virtual MotionBehavior* StartMotion(InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("finishAction", self.finishAction);
  }
};

// Always at mechanics priority, whoever moves; `finishAction` runs in a child
// context only when the motion finishes by itself.
class MoveWithDirectionAction : public MotionRunableAction {
 public:
  AgentSelector target;
  DirectionSelector direction;
  SpeedCurve speedCurve;
  FloatValueSelector distance;
  FloatValueSelector duration;

  MotionBehavior* StartMotion(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    MotionRunableAction::JsonFields(self, v);
    v("target", self.target);
    v("direction", self.direction);
    v("speedCurve", self.speedCurve);
    v("distance", self.distance);
    v("duration", self.duration);
  }
};

// Already there (within `stopDistance`, or at the point itself): `finishAction`
// runs at once and nothing starts.
class MoveToPositionAction : public MotionRunableAction {
 public:
  EntitySelector target;
  PositionSelector targetPosition;
  float initSpeed = 0.0f;
  float acceleration = 0.0f;
  float maxSpeed = 0.0f;
  float stopDistance = 0.0f;
  float duration = 0.0f;
  AnimationActionType animation = AnimationActionType::None;
  bool facingTarget = false;

  MotionBehavior* StartMotion(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    MotionRunableAction::JsonFields(self, v);
    v("target", self.target);
    v("targetPosition", self.targetPosition);
    v("initSpeed", self.initSpeed);
    v("acceleration", self.acceleration);
    v("maxSpeed", self.maxSpeed);
    v("stopDistance", self.stopDistance);
    v("duration", self.duration);
    v("animation", self.animation);
    v("facingTarget", self.facingTarget);
  }
};

// The stop distance grows by the radius of each side that is an agent.
class MoveToTargetAction : public MotionRunableAction {
 public:
  EntitySelector target;
  EntitySelector trackTarget;
  FloatValueSelector speed;
  float stopDistance = 0.0f;
  FloatValueSelector duration;

  MotionBehavior* StartMotion(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    MotionRunableAction::JsonFields(self, v);
    v("target", self.target);
    v("trackTarget", self.trackTarget);
    v("speed", self.speed);
    v("stopDistance", self.stopDistance);
    v("duration", self.duration);
  }
};

class FacingToDirectionAction : public IRunableAction {
 public:
  EntitySelector target;
  DirectionSelector direction;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("direction", self.direction);
  }
};

// An agent carries DisableFreeMoveImmune for half a second after the jump.
// The entity is turned along what the position's rounding left over.
class FlashMoveCmdAction : public IRunableAction {
 public:
  static constexpr float kImmuneSeconds = 0.5f;

  EntitySelector target;
  PositionSelector position;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("position", self.position);
  }
};

// Failing point selectors are left out of the path.
class PathMotionCmdAction : public IRunableAction {
 public:
  EntitySelector target;
  PathMotionBehaviorConfig pathMotion;
  std::vector<PositionSelector> positions;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("pathMotion", self.pathMotion);
    v("positions", self.positions);
  }
};

// The seconds of a fall or rise from `hight` when none is authored: close to a
// free fall under gravity 9.8.
float FreeFallTime(float hight);

// A fall from the sky onto a point: an agent is hidden, cannot release skills
// or walk until it lands.
class FallDownnCmdAction : public IRunableAction {
 public:
  EntitySelector target;
  PositionSelector position;
  float hight = 0.0f;
  // 0 or less: the free-fall time, written back on the first run.
  float duration = 0.0f;
  AnimationActionType animation = AnimationActionType::None;
  RunableActionList finishAction;

  void Run(InvokeContext& context) override;
  static void SetStartHight(GameEntity* entity, float hight, float duration);
  static void SetEndHight(GameEntity* entity);
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("position", self.position);
    v("hight", self.hight);
    v("duration", self.duration);
    v("animation", self.animation);
    v("finishAction", self.finishAction);
  }
};

// A hop upwards; the view stays up for whatever runs next to bring it down.
class RaiseUpAction : public IRunableAction {
 public:
  EntitySelector target;
  float hight = 0.0f;
  // 0 or less: the free-fall time (not written back).
  float duration = 0.0f;
  AnimationActionType animation = AnimationActionType::None;
  AnimationActionType finishAnimation = AnimationActionType::None;
  RunableActionList finishAction;

  void Run(InvokeContext& context) override;
  static void MoveToHight(GameEntity* entity, float hight, float duration);
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("hight", self.hight);
    v("duration", self.duration);
    v("animation", self.animation);
    v("finishAnimation", self.finishAnimation);
    v("finishAction", self.finishAction);
  }
};

// A push along a speed curve. Whether or not the agent takes it, the agent's
// and the world's agent buses hear an AgentRepelEvent, `immune` when it refused.
class RepelAction : public IRunableAction {
 public:
  AgentSelector target;
  DirectionSelector direction;
  SpeedCurve speedCurve;
  FloatValueSelector distance;
  FloatValueSelector duration;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("direction", self.direction);
    v("speedCurve", self.speedCurve);
    v("distance", self.distance);
    v("duration", self.duration);
  }
};

// Into the air and `distance` away along the direction, when the direction succeeds.
class StrikeFlyAction : public IRunableAction {
 public:
  AgentSelector target;
  DirectionSelector direction;
  float distance = 0.0f;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("direction", self.direction);
    v("distance", self.distance);
  }
};

// A knock-down at Passive priority.
class HitDownCmdAction : public IRunableAction {
 public:
  AgentSelector target;
  // Seconds down; below 0: two seconds.
  float duration = 0.0f;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("duration", self.duration);
  }
};

void RegisterMotionActions();

}  // namespace GameLogic
