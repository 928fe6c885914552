/*
 * Decides once per update how an entity moves and owns the motions that move it. OnUpdate clears
 * the last results and, if there is work, Drive ends reached goals, drops finished motions and
 * then lets one source act: the forced motion, the listed motions, the added displacement or the
 * free walk. Events and motion callbacks can call back into the control at many points, so state
 * is changed before they run, and version counters and destroyed checks are read after them.
 * Dropped motions stay alive until the outermost call has returned.
 */
#include "battle/agents/EntityMovementControl.h"

#include <algorithm>
#include <utility>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/CurveLinearMotion.h"
#include "battle/agents/LinearMotion.h"
#include "battle/agents/MoveToPostisionByAgent.h"
#include "battle/agents/PathMotionBehavior.h"
#include "battle/agents/TrackMotion.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameTime.h"
#include "framework/math/FloatUtil.h"
#include "framework/math/VTMath.h"

namespace GameLogic {

namespace {

// A component of magnitude at least this counts as a displacement.
constexpr float kMoveEpsilon = 0.00001f;

// Pairs a type name with a plain function pointer, which lets the whole table be a constant.
struct MotionKind {
  std::string_view name;
  std::unique_ptr<MotionBehavior> (*make)();
};

template <class T>
std::unique_ptr<MotionBehavior> Make() {
  return std::make_unique<T>();
}

// Looked up by full name, as scripts and authored data name them.
constexpr MotionKind kMotionKinds[] = {
    {"GameLogic.LinearMotion", &Make<LinearMotion>},
    {"GameLogic.CurveLinearMotion", &Make<CurveLinearMotion>},
    {"GameLogic.MoveToPostisionByAgent", &Make<MoveToPostisionByAgent>},
    {"GameLogic.PathMotionBehavior", &Make<PathMotionBehavior>},
    {"GameLogic.TrackMotion", &Make<TrackMotion>},
};

using MotionList = std::vector<std::unique_ptr<MotionBehavior>>;

// Matches by address and hands ownership to the caller; null means the motion was not in this
// list. It touches no version counter, so a caller changing m_motionBehaviors must raise
// m_listVersion itself.
std::unique_ptr<MotionBehavior> TakeOut(MotionList& list, const MotionBehavior* motion) {
  const auto found =
      std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<MotionBehavior>& m) { return m.get() == motion; });
  if (found == list.end()) return nullptr;
  std::unique_ptr<MotionBehavior> taken = std::move(*found);
  list.erase(found);
  return taken;
}

float SquaredDistance(float2 a, float2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

// Counts nested calls into the control. Buried motions are freed only when the count returns to 0,
// since a motion whose callback led to the nested call may still be running further up the stack.
class EntityMovementControl::CallScope {
 public:
  explicit CallScope(EntityMovementControl& control) : m_control(control) { ++m_control.m_callDepth; }
  ~CallScope() {
    if (--m_control.m_callDepth == 0) m_control.m_droppedMotions.clear();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  EntityMovementControl& m_control;
};

// Lends a member vector as a work list so that its capacity is reused from call to call. A nested
// call that finds it busy gets its own list instead, leaving the outer walk undisturbed.
template <class V>
class EntityMovementControl::ScratchLease {
 public:
  // Both initialisers must see the same busy value, so the flag is raised only in the body.
  ScratchLease(V& shared, bool& busy) : m_busy(busy ? nullptr : &busy), m_list(busy ? m_own : shared) {
    if (m_busy) *m_busy = true;
    m_list.clear();
  }
  ~ScratchLease() {
    m_list.clear();
    if (m_busy) *m_busy = false;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  V& list() { return m_list; }

 private:
  bool* m_busy;
  V m_own;
  V& m_list;
};

EntityMovementControl::EntityMovementControl() = default;
// The roster holds bare pointers, so the control must be off it before its memory goes.
EntityMovementControl::~EntityMovementControl() { LeaveCrowdRoster(); }

void EntityMovementControl::OnCreated() {
  EntityBehavior::OnCreated();
  m_motionBehaviors.clear();
  WakeUpdate();
}

std::uint8_t EntityMovementControl::PassWorkBit() const { return GameEntity::PassWork::Motion; }

// Marks the host's motion pass as having work. A path that gives the control something to do has
// to call it, because OnUpdate returns without marking when it finds nothing.
void EntityMovementControl::WakeUpdate() {
  if (GameEntity* host = hostEntity()) host->MarkPassWork(GameEntity::PassWork::Motion);
}

// The added displacement also concerns the timeline pass, so both bits are marked.
void EntityMovementControl::WakeAdditionReaders() {
  if (GameEntity* host = hostEntity()) host->MarkPassWork(GameEntity::PassWork::Motion | GameEntity::PassWork::Timeline);
}

// Steps accumulate: (0.1, 0) followed by (0, 0.2) leaves (0.1, 0.2). OnUpdate does not reset this
// sum as it does the two velocities.
void EntityMovementControl::AddAdditionMotionVelocity(float2 step) {
  m_additionMotionVelocity += step;
  WakeAdditionReaders();
}

void EntityMovementControl::DisposeBahevior() {
  // No callbacks: the entity is going. The motions may still be on the stack
  // of a call into this control, so they wait in the graveyard.
  ++m_listVersion;
  // A SetForceMotion further up the stack compares this counter and then returns null instead of a
  // motion buried here.
  ++m_forceVersion;
  if (m_forceMotionBehavior) Bury(std::move(m_forceMotionBehavior));
  for (auto& motion : m_motionBehaviors) Bury(std::move(motion));
  m_motionBehaviors.clear();
  for (auto& motion : m_removedMotions) Bury(std::move(motion));
  m_removedMotions.clear();
  // With a call still in progress, its outermost CallScope frees them instead.
  if (m_callDepth == 0) m_droppedMotions.clear();
  LeaveCrowdRoster();
  if (GameEntity* host = hostEntity()) {
    host->ForgetMovementControl(this);
    ++s_endedControls;
  }
  EntityBehavior::DisposeBahevior();
}

// Both stops come first because each clears m_stopDistance, which tracking and destination moves
// share. Their finish events therefore fire before the new goal is set.
void EntityMovementControl::MoveToDestination(float2 destination, float stopDistance) {
  CallScope scope(*this);
  StopTrackTarget();
  StopMoveToDestination();
  m_movingToDestination = true;
  m_freeMoveDestination = destination;
  WakeUpdate();
  // A finish callback may have started tracking again; its distance stands.
  if (!m_trackingTarget.Get()) m_stopDistance = std::max(stopDistance, kMinStopDistance);
}

// The fields are cleared before the event, so a handler can start a new move without having it
// wiped afterwards. When no move is active, no event is raised.
void EntityMovementControl::StopMoveToDestination() {
  if (!m_movingToDestination) return;
  m_movingToDestination = false;
  m_stopDistance = 0.0f;
  m_freeMoveDestination = {};
  OnFinishMoveToDestinationEvent.Invoke();
}

// The distance is taken as given, without the minimum that MoveToDestination applies; with 0,
// tracking ends only when both positions coincide.
void EntityMovementControl::TrackTarget(GameEntity* target, float stopDistance) {
  CallScope scope(*this);
  StopMoveToDestination();
  StopTrackTarget();
  m_trackingTarget = target;
  m_stopDistance = stopDistance;
  WakeUpdate();
}

// A target that is already gone reads as null, so no finish event is raised for it.
void EntityMovementControl::StopTrackTarget() {
  GameEntity* target = m_trackingTarget.Get();
  if (!target) return;
  m_trackingTarget = {};
  m_stopDistance = 0.0f;
  OnFinishTrackingEvent.Invoke(target);
}

// Only forced motions can be refused, and only by an agent host with the displacement-immune flag;
// other entities accept them.
bool EntityMovementControl::RefusesMotion(MotionPriority priority) const {
  if (priority != MotionPriority::Forced) return false;
  const GameEntity* host = hostEntity();
  const AgentEntity* agent = host ? host->AsAgent() : nullptr;
  return agent && agent->CheackFlagState(AgentFlagState::DisplacementImmune);
}

// Null means the motion was refused, the name is not in the table or AddMotion gave none. The
// immunity test is made here; AddMotion does not repeat it.
MotionBehavior* EntityMovementControl::AddMotionData(std::string_view type, const IBehaviorConfig* config,
                                                     MotionPriority priority) {
  if (RefusesMotion(priority)) return nullptr;
  const auto kind = std::find_if(std::begin(kMotionKinds), std::end(kMotionKinds),
                                 [&](const MotionKind& k) { return k.name == type; });
  if (kind == std::end(kMotionKinds)) return nullptr;
  return AddMotion(kind->make(), config, priority);
}

// The host and the config are set before the motion can be driven. The control keeps ownership,
// and the returned pointer is borrowed.
MotionBehavior* EntityMovementControl::AddMotion(std::unique_ptr<MotionBehavior> motion, const IBehaviorConfig* config,
                                                 MotionPriority priority) {
  if (destroied()) return nullptr;
  CallScope scope(*this);
  motion->hostEntity = hostEntity();
  if (auto* configable = dynamic_cast<IConfigableBehavior*>(motion.get()); configable && config) {
    configable->SetConfig(*config);
  }
  if (priority == MotionPriority::Forced) {
    // Lets the forced motion keep moving while the host's own updates are stopped.
    motion->noStopUpdate = true;
    return AddForceMotion(std::move(motion));
  }
  return AddMotionBehavior(std::move(motion));
}

// A forced motion replaces everything: listed motions, tracking, the destination and any earlier
// forced motion end before it takes the slot.
MotionBehavior* EntityMovementControl::AddForceMotion(std::unique_ptr<MotionBehavior> motion) {
  if (!motion || destroied()) return nullptr;
  CallScope scope(*this);
  StopAllMotion();
  // Authored code run by the stop may have ended the control.
  if (destroied()) {
    Bury(std::move(motion));
    return nullptr;
  }
  return SetForceMotion(std::move(motion));
}

// The new motion is in the slot before the displaced one is destroyed, because DestroyMotion may
// run code that sets yet another. If the counter became 8 here and such a nested call made it 9,
// the motion added here has itself been displaced, and null is returned.
MotionBehavior* EntityMovementControl::SetForceMotion(std::unique_ptr<MotionBehavior> motion) {
  MotionBehavior* added = motion.get();
  std::unique_ptr<MotionBehavior> displaced = std::exchange(m_forceMotionBehavior, std::move(motion));
  const std::uint64_t version = ++m_forceVersion;
  WakeUpdate();
  // One that authored code of the stop put in the slot meanwhile is dropped
  // like any replaced forced motion.
  if (displaced) {
    displaced->DestroyMotion();
    Bury(std::move(displaced));
  }
  return m_forceVersion == version ? added : nullptr;
}

MotionBehavior* EntityMovementControl::AddMotionBehavior(std::unique_ptr<MotionBehavior> motion) {
  if (!motion || destroied()) return nullptr;
  MotionBehavior* added = motion.get();
  m_motionBehaviors.push_back(std::move(motion));
  ++m_listVersion;
  WakeUpdate();
  return added;
}

// Passes ownership out without calling DestroyMotion. The raised version tells a running
// DropFinishedMechanics walk to check its remaining pointers against the list.
std::unique_ptr<MotionBehavior> EntityMovementControl::RemoveMotionBehavior(MotionBehavior* motion) {
  std::unique_ptr<MotionBehavior> removed = TakeOut(m_motionBehaviors, motion);
  if (removed) ++m_listVersion;
  return removed;
}

void EntityMovementControl::KeepRemovedMotion(std::unique_ptr<MotionBehavior> motion) {
  if (motion) m_removedMotions.push_back(std::move(motion));
}

// Motions set aside by KeepRemovedMotion are searched before the active list; null means neither
// holds it.
std::unique_ptr<MotionBehavior> EntityMovementControl::TakeMotion(MotionBehavior* motion) {
  if (std::unique_ptr<MotionBehavior> kept = TakeOut(m_removedMotions, motion)) return kept;
  return RemoveMotionBehavior(motion);
}

// The motions are buried and the list emptied before the first DestroyMotion. A handler may thus
// add a motion to the fresh list, where it stays, and the bare pointers remain valid because the
// CallScope holds back the freeing.
void EntityMovementControl::StopAllMotion() {
  CallScope scope(*this);
  {
    ScratchLease lease(m_toDestroyStopAllMotion, m_toDestroyStopAllMotionBusy);
    std::vector<MotionBehavior*>& dropped = lease.list();
    for (auto& motion : m_motionBehaviors) {
      dropped.push_back(motion.get());
      Bury(std::move(motion));
    }
    m_motionBehaviors.clear();
    ++m_listVersion;
    for (MotionBehavior* motion : dropped) motion->DestroyMotion();
  }
  StopTrackTarget();
  StopMoveToDestination();
  RealDestroyForceMotionBehavior();
}

// The slot is emptied and the version raised first, so a DestroyMotion that leads back here finds
// nothing to destroy twice.
void EntityMovementControl::RealDestroyForceMotionBehavior() {
  if (!m_forceMotionBehavior) return;
  CallScope scope(*this);
  std::unique_ptr<MotionBehavior> motion = std::move(m_forceMotionBehavior);
  ++m_forceVersion;
  MotionBehavior* dropped = motion.get();
  Bury(std::move(motion));
  dropped->DestroyMotion();
}

void EntityMovementControl::MoveToPosition(float2 position) {
  if (GameEntity* host = hostEntity()) host->SetPosition(position);
}

// The value is the displacement for one update, not a speed per second: Drive adds it to the
// position unscaled. It replaces any earlier value, so callers pass the complete sum.
void EntityMovementControl::UpdateMechanicsVelocity(float2 velocity) {
  isMechanicsMoving = true;
  mechanicsVelocity = velocity;
  JoinCrowdRoster();
  WakeUpdate();
}

// Direction (0.6, 0.8) with distance 0.05 gives (0.03, 0.04). Unlike mechanicsVelocity, Drive does
// not add this to the position; it is only published along with the roster entry.
void EntityMovementControl::UpdateFreeMoveVelocity(float2 direction, float distance) {
  isFreeMoving = true;
  freeMoveVelocity = direction * distance;
  freeMoveDistance = distance;
  JoinCrowdRoster();
  WakeUpdate();
}

// Turning it off leaves the control on the roster; only disposal or destruction takes it off.
void EntityMovementControl::SetIdleSeparating(bool separating) {
  isIdleSeparating = separating;
  if (separating) JoinCrowdRoster();
}

std::vector<EntityMovementControl*>& EntityMovementControl::crowdRoster() {
  // Never freed, so that a control ending during exit still finds it; room
  // for a battle's crowd at once is taken at the start, and the roster then
  // does not allocate inside a tick.
  static std::vector<EntityMovementControl*>* const roster = [] {
    auto* made = new std::vector<EntityMovementControl*>();
    made->reserve(128);
    return made;
  }();
  return *roster;
}

// The flag keeps the control from being entered twice, and in LeaveCrowdRoster it saves the search
// when the control never joined.
void EntityMovementControl::JoinCrowdRoster() {
  if (m_onCrowdRoster) return;
  crowdRoster().push_back(this);
  m_onCrowdRoster = true;
}

void EntityMovementControl::LeaveCrowdRoster() {
  if (!m_onCrowdRoster) return;
  std::erase(crowdRoster(), this);
  m_onCrowdRoster = false;
}

// Compares addresses only, so it may be asked about a motion that has already been dropped.
bool EntityMovementControl::Listed(const MotionBehavior* motion) const {
  return std::any_of(m_motionBehaviors.begin(), m_motionBehaviors.end(),
                     [&](const std::unique_ptr<MotionBehavior>& m) { return m.get() == motion; });
}

// The results are cleared before the early return, so a control that has just come to rest reports
// no movement instead of its last step.
void EntityMovementControl::OnUpdate() {
  GameEntity* host = hostEntity();
  if (!host || destroied()) return;
  mechanicsVelocity = {};
  freeMoveVelocity = {};
  isFreeMoving = isMechanicsMoving = false;
  // Most agents stand: with no goal, no motion and no displacement from the
  // timeline, every pass below leaves the control as it is now, and so does
  // every later update until something gives the control work again.
  if (!m_movingToDestination && m_trackingTarget.instanceId() == 0 && m_motionBehaviors.empty() &&
      !m_forceMotionBehavior && m_additionMotionVelocity.x == 0.0f && m_additionMotionVelocity.y == 0.0f) {
    return;
  }
  // The next update has at least these results to reset.
  WakeUpdate();
  Drive(*host);
}

// Distances are compared squared, which saves the root: a stop distance of 0.5 is met at an offset
// of (0.3, 0.4), where 0.25 <= 0.25.
void EntityMovementControl::Drive(GameEntity& host) {
  CallScope scope(*this);

  const float2 position = host.position();
  if (m_movingToDestination &&
      SquaredDistance(position, m_freeMoveDestination) <= m_stopDistance * m_stopDistance) {
    StopMoveToDestination();
  }
  if (GameEntity* target = trackingTarget();
      target && SquaredDistance(position, target->position()) <= m_stopDistance * m_stopDistance) {
    StopTrackTarget();
  }
  // The finish events may have disposed of the control, so this is asked again after each step
  // that can run foreign code.
  if (destroied()) return;

  // Most agents have no motion: nothing to drop and no forced one to drive.
  if (!m_motionBehaviors.empty()) DropFinishedMechanics();
  if (destroied()) return;
  // A forced motion claims the whole update: neither the listed motions nor the added displacement
  // is mixed in.
  if (!m_forceMotionBehavior || !StepForceMotion(host)) {
    if (destroied()) return;
    // Listed motions suppress the free walk even when their displacements sum to zero.
    if (!m_motionBehaviors.empty()) {
      StepMechanics(host);
    } else if (!fw::VTMath::Equal(m_additionMotionVelocity, {}, kMoveEpsilon)) {
      UpdateMechanicsVelocity(m_additionMotionVelocity);
    } else {
      StepFreeWalk(host);
    }
  }
  // The position is read afresh, since callbacks during this update may have moved the host.
  if (selfMove && !(mechanicsVelocity.x == 0.0f && mechanicsVelocity.y == 0.0f)) {
    host.SetPosition(host.position() + mechanicsVelocity);
  }
}

// Works in two passes: the first asks each motion whether it has finished and marks it, the second
// removes the marked ones. Motions are destroyed only after leaving the list, so their handlers
// see it already settled.
void EntityMovementControl::DropFinishedMechanics() {
  if (m_motionBehaviors.empty()) return;
  {
    // Over a copy: a motion's own check may raise events whose handlers
    // change the list; one no longer listed is passed over.
    ScratchLease lease(m_toUpdateAllMotion, m_toUpdateAllMotionBusy);
    std::vector<MotionBehavior*>& walk = lease.list();
    for (const auto& motion : m_motionBehaviors) walk.push_back(motion.get());
    const std::uint64_t version = m_listVersion;
    for (MotionBehavior* motion : walk) {
      // The linear search is needed only if the list changed during the walk. The version is
      // tested first, and a delisted pointer is never dereferenced.
      if (m_listVersion != version && !Listed(motion)) continue;
      if (!motion->toDestroy && motion->CheckIsFinish()) motion->isFinished = motion->toDestroy = true;
    }
  }
  // A check may have marked another motion too: the list decides.
  if (std::none_of(m_motionBehaviors.begin(), m_motionBehaviors.end(),
                   [](const std::unique_ptr<MotionBehavior>& m) { return m->toDestroy; })) {
    return;
  }
  ScratchLease lease(m_toDestroyMotion, m_toDestroyMotionBusy);
  std::vector<MotionBehavior*>& dropped = lease.list();
  // Ownership moves to the graveyard inside the predicate, so the erase removes only empty
  // pointers while the bare ones in dropped stay usable.
  std::erase_if(m_motionBehaviors, [&](std::unique_ptr<MotionBehavior>& motion) {
    if (!motion->toDestroy) return false;
    dropped.push_back(motion.get());
    Bury(std::move(motion));
    return true;
  });
  if (dropped.empty()) return;
  ++m_listVersion;
  for (MotionBehavior* motion : dropped) motion->DestroyMotion();
}

// True means the forced motion holds this update, even when the host is stopped and it was not
// driven. False lets Drive go on to the other sources.
bool EntityMovementControl::StepForceMotion(GameEntity& host) {
  MotionBehavior* forced = m_forceMotionBehavior.get();
  if (!forced) return false;
  // CheckToDestroy may replace the forced motion; the saved version keeps the old verdict from
  // destroying the newcomer.
  const std::uint64_t version = m_forceVersion;
  const bool ended = forced->CheckToDestroy();
  // A motion may mark itself for dropping without being finished (a tracked
  // entity gone): it is dropped now, not driven one more tick.
  if (m_forceVersion == version && (ended || forced->toDestroy)) RealDestroyForceMotionBehavior();
  // Read again because the check or the destruction may have refilled the slot; a replacement is
  // driven in this same update.
  forced = m_forceMotionBehavior.get();
  if (!forced || destroied()) return false;
  if (!host.stopedUpdate || forced->noStopUpdate) {
    UpdateMechanicsVelocity(forced->GetVelocity(GameTime::worldDt()));
  }
  return true;
}

// An added displacement of (0.05, 0) with motions giving (0.1, 0) and (0, 0.2) yields (0.15, 0.2).
// On a stopped host, motions without noStopUpdate are skipped but the added displacement still
// counts.
void EntityMovementControl::StepMechanics(GameEntity& host) {
  const float dt = GameTime::worldDt();
  float2 sum = m_additionMotionVelocity;
  for (const auto& motion : m_motionBehaviors) {
    if (host.stopedUpdate && !motion->noStopUpdate) continue;
    sum += motion->GetVelocity(dt);
  }
  UpdateMechanicsVelocity(sum);
}

// A tracked target takes precedence over a destination. Only agents walk, as the speed comes from
// their properties.
void EntityMovementControl::StepFreeWalk(GameEntity& host) {
  if (host.stopedUpdate) return;
  // The goal first: most agents stand, and the flag and property look-ups cost.
  float2 goal;
  if (GameEntity* target = trackingTarget()) {
    goal = target->position();
  } else if (m_movingToDestination) {
    goal = m_freeMoveDestination;
  } else {
    return;
  }
  AgentEntity* agent = host.AsAgent();
  if (!agent) return;
  const float speed = agent->fightProperty().GetProperty(AgentPropertyType::MoveSpeed, 0.0f);
  // Written as a negation so that a NaN speed is rejected along with 0 and negative ones.
  if (!(speed > 0.0f) || agent->CheackFlagState(AgentFlagState::DisableFreeMove)) return;
  const float2 d = goal - host.position();
  if (fw::VTMath::Equal(d, {}, kMoveEpsilon)) return;
  const float2 direction = fw::FloatUtil::Normalize(d, 4);
  // The distance is for this update: speed 3 with a step of 0.02 seconds gives 0.06.
  UpdateFreeMoveVelocity(direction, speed * GameTime::worldDt());
}

// The entity's motion member, here because the entity's floor only names the type.
EntityMovementControl* GameEntity::AttachMovementControl() {
  // An entity already destroyed gets no control, and callers must expect null.
  if (m_isDestried) return nullptr;
  m_movementControl = AddBehavior<EntityMovementControl>();
  return m_movementControl;
}

}  // namespace GameLogic
