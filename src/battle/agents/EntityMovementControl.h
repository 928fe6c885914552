// The motion component of an entity: each tick it computes the entity's
// displacement from its motions (one forced motion overriding any number of
// mechanics motions plus the timeline's displacement) or, for an agent with
// no motion, its free-walk step toward a tracked entity or a destination.
// Agents are moved by the level's crowd movement; with `selfMove` the control
// applies the displacement itself. Made on first use by
// GameEntity::movementControl() and living as long as its entity.
// It owns its motions; a motion it drops is unlinked at once and freed when
// the outermost call into the control returns, so authored code that a drop
// runs may add, stop or drop motions on the same control safely. It keeps the
// tracked entity by ObjectRef. Events are raised on the main thread, inside
// the tick, and stop when the control is disposed.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "battle/agents/MotionBehavior.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/SelfUpdate.h"
#include "framework/events/Delegate.h"
#include "platform/engine/Object.h"

namespace GameLogic {

// An event of the control that scripts can join too.
template <class Sig>
class MovementEvent : public fw::MulticastDelegate<Sig>, public platform::lua::ScriptObject {};

class EntityMovementControl : public EntityBehavior, public ISelfUpdate, public platform::lua::ScriptObject {
 public:
  // Declared first, with the goal and motion state below: what the tick's
  // update tests and resets and the crowd step reads of every agent lies on
  // the lines right after the bases, and the events come after them.

  // This tick's results, per tick (velocity times tick length). Written by
  // the control's own operations, which wake its next update to reset them.
  bool isMechanicsMoving = false;
  bool isFreeMoving = false;
  bool isIdleSeparating = false;
  bool selfMove = false;
  float2 mechanicsVelocity;
  float2 freeMoveVelocity;
  float freeMoveDistance = 0.0f;

 private:
  // This tick's displacement from the timeline's motion clips.
  float2 m_additionMotionVelocity;
  bool m_movingToDestination = false;
  std::unique_ptr<MotionBehavior> m_forceMotionBehavior;
  std::vector<std::unique_ptr<MotionBehavior>> m_motionBehaviors;
  platform::engine::ObjectRef<GameEntity> m_trackingTarget;

 public:
  // Crowd steering: body radius and separation weights.
  float radius = 0.0f;
  float sepWeight = 0.0f;
  float idleSepWeight = 0.0f;

 public:
  // The smallest stop distance of a destination walk.
  static constexpr float kMinStopDistance = 0.005f;

  EntityMovementControl();
  ~EntityMovementControl() override;

  void OnCreated() override;
  void DisposeBahevior() override;
  // Called only while the control has something to drive or results to
  // reset (GameEntity::PassWork::Motion): whatever gives it either wakes it.
  void OnUpdate() override;
  std::uint8_t PassWorkBit() const override;

  float2 additionMotionVelocity() const { return m_additionMotionVelocity; }
  // Inline: a playing timeline clears it every tick. The same value again
  // gives no work, and a control with a velocity to drive stays awake anyway;
  // by bits, so that -0 over +0 is a change.
  void SetAdditionMotionVelocity(float2 velocity) {
    if (std::bit_cast<std::uint32_t>(velocity.x) == std::bit_cast<std::uint32_t>(m_additionMotionVelocity.x) &&
        std::bit_cast<std::uint32_t>(velocity.y) == std::bit_cast<std::uint32_t>(m_additionMotionVelocity.y)) {
      return;
    }
    m_additionMotionVelocity = velocity;
    WakeAdditionReaders();
  }
  // Adds a clip's step to this tick's displacement.
  void AddAdditionMotionVelocity(float2 step);

  MovementEvent<void(GameEntity*)> OnFinishTrackingEvent;
  MovementEvent<void()> OnFinishMoveToDestinationEvent;

  // Most controls track nothing: an empty reference needs no look-up.
  GameEntity* trackingTarget() const { return m_trackingTarget.instanceId() == 0 ? nullptr : m_trackingTarget.Get(); }
  bool movingToDestination() const { return m_movingToDestination; }
  float2 freeMoveDestination() const { return m_freeMoveDestination; }
  float stopDistance() const { return m_stopDistance; }
  bool isForceMoving() const { return m_forceMotionBehavior != nullptr; }
  MotionBehavior* forceMotionBehavior() const { return m_forceMotionBehavior.get(); }
  const std::vector<std::unique_ptr<MotionBehavior>>& motionBehaviors() const { return m_motionBehaviors; }

  void MoveToDestination(float2 destination, float stopDistance);
  void StopMoveToDestination();
  void TrackTarget(GameEntity* target, float stopDistance);
  void StopTrackTarget();

  // A new motion of the kind named by its full name ("GameLogic.LinearMotion"),
  // configured from `config` when it is configurable. None for a name that is
  // no motion kind, and for a forced motion on a displacement-immune agent.
  // The pointer is the control's: keep it no longer than the current tick.
  MotionBehavior* AddMotionData(std::string_view type, const IBehaviorConfig* config, MotionPriority priority);
  template <class T>
  T* AddMotionData(const IBehaviorConfig& config, MotionPriority priority) {
    static_assert(std::is_base_of_v<MotionBehavior, T>);
    if (RefusesMotion(priority)) return nullptr;
    return static_cast<T*>(AddMotion(std::make_unique<T>(), &config, priority));
  }
  // Stops all motion, then `motion` becomes the forced one (its noStopUpdate as it is).
  MotionBehavior* AddForceMotion(std::unique_ptr<MotionBehavior> motion);
  MotionBehavior* AddMotionBehavior(std::unique_ptr<MotionBehavior> motion);
  // Takes a mechanics motion out of the list without dropping it: the caller
  // owns it from now on (null when it is not listed).
  std::unique_ptr<MotionBehavior> RemoveMotionBehavior(MotionBehavior* motion);
  // Drops every motion unfinished and ends tracking and destination walking.
  void StopAllMotion();
  void RealDestroyForceMotionBehavior();

  void MoveToPosition(float2 position);
  void UpdateMechanicsVelocity(float2 velocity);
  void UpdateFreeMoveVelocity(float2 direction, float distance);
  // As a script sets the flag.
  void SetIdleSeparating(bool separating);

  // The controls whose crowd flags (the first three fields) may be set, in
  // the order they joined, for the level's crowd step, which reads only
  // these. The control's own operations above put it on when they set a
  // flag; the step takes off those it finds with none set, and a control
  // takes itself off when it ends. A flag set straight on its field is
  // missed by the level's step: set it through the control. Main thread only.
  static std::vector<EntityMovementControl*>& crowdRoster();
  bool hasCrowdFlag() const { return isMechanicsMoving || isFreeMoving || isIdleSeparating; }
  // Off the roster, for the step that found no flag set; it joins again with the next flag.
  void LeftCrowdRoster() { m_onCrowdRoster = false; }
  // Moves on whenever a control ends while its entity lives on: until then,
  // an agent seen with a control still has it.
  static std::uint64_t endedControls() { return s_endedControls; }

  // The script face hands motions around by handle: a motion a script took
  // out of the list is kept here until the script adds it again (to this
  // control) or the control ends.
  void KeepRemovedMotion(std::unique_ptr<MotionBehavior> motion);
  // The motion out of the kept ones or the mechanics list; null when it is neither.
  std::unique_ptr<MotionBehavior> TakeMotion(MotionBehavior* motion);

 private:
  // Counts nested calls into the control; the outermost one frees the dropped motions.
  class CallScope;
  // A scratch list for one walk, or a local one when a walk is already on it.
  template <class V>
  class ScratchLease;

  bool RefusesMotion(MotionPriority priority) const;
  MotionBehavior* AddMotion(std::unique_ptr<MotionBehavior> motion, const IBehaviorConfig* config,
                            MotionPriority priority);
  MotionBehavior* SetForceMotion(std::unique_ptr<MotionBehavior> motion);
  // Tells the entity's pass that the next update has work.
  void WakeUpdate();
  // The timeline clears the added motion every frame, also those it sleeps
  // through: a change wakes it as well as this control.
  void WakeAdditionReaders();
  // Unlinked already: drops it and hands it to the graveyard.
  void Bury(std::unique_ptr<MotionBehavior> motion) { m_droppedMotions.push_back(std::move(motion)); }
  // This tick's results of a control with a goal, a motion or a displacement;
  // kept apart so that the standing agents' call stays small.
  [[gnu::noinline]] void Drive(GameEntity& host);
  void DropFinishedMechanics();
  // False when the forced motion ended this tick and none replaced it.
  bool StepForceMotion(GameEntity& host);
  void StepMechanics(GameEntity& host);
  void StepFreeWalk(GameEntity& host);
  bool Listed(const MotionBehavior* motion) const;

  float2 m_freeMoveDestination;
  float m_stopDistance = 0.0f;
  std::vector<MotionBehavior*> m_toDestroyStopAllMotion;
  std::vector<MotionBehavior*> m_toDestroyMotion;
  std::vector<MotionBehavior*> m_toUpdateAllMotion;
  bool m_toDestroyStopAllMotionBusy = false;
  bool m_toDestroyMotionBusy = false;
  bool m_toUpdateAllMotionBusy = false;
  std::vector<std::unique_ptr<MotionBehavior>> m_removedMotions;
  // Dropped motions, kept alive until the outermost call returns.
  std::vector<std::unique_ptr<MotionBehavior>> m_droppedMotions;
  int m_callDepth = 0;
  // Changes with every change of the mechanics list or of the forced slot, so
  // a walk can tell whether authored code it ran touched them.
  std::uint64_t m_listVersion = 0;
  std::uint64_t m_forceVersion = 0;

  void JoinCrowdRoster();
  void LeaveCrowdRoster();
  bool m_onCrowdRoster = false;
  static inline std::uint64_t s_endedControls = 0;
};

}  // namespace GameLogic
