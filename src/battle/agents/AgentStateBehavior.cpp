/*
 * Keeps an agent's MP, flags and counters and decides when it regenerates or dies. A repeating
 * timer task drives UpdateState, which raises MP through SetMp and HP through the agent's
 * DamageBahavior, while the late pass drives DeathCheck. Flags are counted in a map and mirrored
 * in a bit mask that the frequent checks read, so both must change together. SetDead ends the
 * regeneration by cancelling the timer task.
 */
#include "battle/agents/AgentStateBehavior.h"

#include <algorithm>
#include <cmath>

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/actions/RegionUtil.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameTime.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/FloatUtil.h"
#include "framework/math/VTMath.h"

namespace GameLogic {

void AgentStateBehavior::OnCreated() {
  AgentBehavior::OnCreated();
  AgentEntity* agent = hostAgent();
  // Woken before the timer is looked at, so an agent without a timer still gets its death check.
  if (agent) agent->WakeDeathCheck();
  if (agent == nullptr || agent->timer() == nullptr) return;
  // The handle is kept because SetDead needs it to stop the task.
  m_updateState = agent->timer()->AddDelayAction(0.0f, 1.0f, [this] { UpdateState(); });
}

void AgentStateBehavior::UpdateState() {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return;
  // MP recovers on its own terms: the returns further down concern HP only.
  if (mp < static_cast<float>(agent->GetMaxMp())) AddMp(agent->fightProperty().GetProperty(AgentPropertyType::MpRecover));
  const float recover = agent->fightProperty().GetProperty(AgentPropertyType::HpRecover);
  const std::int32_t max = agent->GetMaxHp(true);
  DamageBahavior* damage = agent->damageBahavior();
  if (damage == nullptr || GetHp() >= max || !(recover > 0.0f)) return;
  // Recovery is rounded up, so any rate above 0 gives at least 1 HP. With a rate of 2.3, HP 95 of
  // 100 becomes 98, and 99 becomes 102, cut to 100. The sum is 64 bits wide so that it cannot
  // overflow before the cut.
  const std::int64_t raised = static_cast<std::int64_t>(GetHp()) + fw::FloatUtil::TruncateToInt(std::ceil(recover));
  damage->SetHp(static_cast<std::int32_t>(std::min<std::int64_t>(raised, max)));
}

std::uint8_t AgentStateBehavior::PassWorkBit() const { return GameEntity::PassWork::DeathCheck; }

// DeathCheck must come first: it fills m_damage, which the test after it reads.
void AgentStateBehavior::OnLateUpdate() {
  DeathCheck();
  // HP still at 0 or below (or no HP part to read) may yet end in a death,
  // once a DieImmune flag goes or the maximum rises: checked again next pass.
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || m_damage == nullptr || m_damage->GetHp() <= 0) {
    if (GameEntity* host = hostEntity()) host->MarkPassWork(GameEntity::PassWork::DeathCheck);
  }
}

// A missing HP part counts as 0 HP and is looked for again on each check until found. An agent
// whose maximum is 0 or below does not die here.
void AgentStateBehavior::DeathCheck() {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return;
  if (m_damage == nullptr) m_damage = agent->damageBahavior();
  // HP first, as GetHp reads it: both reads are pure, and HP is above 0 on
  // nearly every check, which then never reads the property table.
  const std::int32_t hp = m_damage ? m_damage->GetHp() : 0;
  if (hp <= 0 && agent->GetMaxHp(false) > 0) agent->Die(nullptr);
}

const AgentTargetFilter AgentStateBehavior::getEnemyFilter{CampRalation::Hostile};

namespace {
constexpr float kNearbyRecountSeconds = 3.0f;
}

// The limit itself still counts as fresh: after a count at 10 s, a call at 13 s gets the cached
// number and one at 13.5 s recounts.
std::int32_t AgentStateBehavior::nearbyEnemyCount() {
  if (GameTime::currentWorldTime() - m_lastnearbyEnemyCounTime > kNearbyRecountSeconds) UpdateNearBy();
  return m_nearbyEnemyCount;
}

void AgentStateBehavior::UpdateNearBy() {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return;
  // Stamped before the search, so a result of no enemies is cached for as long as any other.
  m_lastnearbyEnemyCounTime = GameTime::currentWorldTime();
  const GameWorld* world = agent->world();
  const ConfigManager* configs = world ? world->configs() : nullptr;
  const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
  const float radius = (common ? common->maxNearByCountRadius : 0.0f) + agent->radius;
  agentsInView.clear();
  const Region around{agent->position(), agent->rotation(), Shape{Shape::ShapeType::Circle, {radius, 0.0f}, 0.0f}};
  RegionUtil::OverlapAgents(around, &getEnemyFilter, agent->agentContext(), agentsInView);
  m_nearbyEnemyCount = static_cast<std::int32_t>(agentsInView.size());
  // Reset before the early return, so that an old direction does not outlive the enemies it came
  // from.
  nearbyEmptyDirection = platform::engine::Vector2();
  if (agentsInView.empty()) return;
  float s = 0.0f;
  for (const AgentEntity* other : agentsInView) {
    // An enemy on the agent's own spot has no direction, and its length of 0 would make the
    // division invalid. It still counts in the divisor below: with one such enemy and one at an
    // offset of (3, 4), s is 0.6 and m is 0.3.
    if (fw::VTMath::Equal(other->position(), agent->position(), 0.00001f)) continue;
    const platform::engine::Vector2 d = other->position() - agent->position();
    s += d.x / std::sqrt(d.x * d.x + d.y * d.y);
  }
  // The mean of the x components taken as an angle in radians, as the count
  // has always turned it; the direction is the opposite of that heading.
  const float m = s / static_cast<float>(agentsInView.size());
  const platform::engine::Vector2 turned = fw::CoordinateSystem2D::rotate(fw::rotation2(m), {1.0f, 0.0f});
  nearbyEmptyDirection = platform::engine::Vector2(-turned.x, -turned.y);
}

std::int32_t AgentStateBehavior::GetHp() const {
  const AgentEntity* agent = hostAgent();
  const DamageBahavior* damage = agent ? agent->damageBahavior() : nullptr;
  return damage ? damage->GetHp() : 0;
}

float AgentStateBehavior::GetHpPercent() const {
  const AgentEntity* agent = hostAgent();
  if (agent == nullptr) return 0.0f;
  return fw::FloatUtil::Divide(static_cast<float>(GetHp()), static_cast<float>(agent->GetMaxHp(true)), 6);
}

// The result is a fraction, 0.25 for 50 of 200. A missing agent is treated as a maximum of 0,
// which answers 0 before any division.
float AgentStateBehavior::GetMpPercent() const {
  const AgentEntity* agent = hostAgent();
  const std::int32_t max = agent ? agent->GetMaxMp() : 0;
  if (max == 0) return 0.0f;
  return fw::FloatUtil::Divide(mp, static_cast<float>(max), 6);
}

// Stores the value before broadcasting, so a listener that reads MP sees the new one. There is no
// clamping here; AddMp and ReduceMp keep the limits for their own changes.
void AgentStateBehavior::SetMp(float value) {
  if (value == mp) return;
  const float old = mp;
  mp = value;
  if (AgentEntity* agent = hostAgent()) agent->agentEventBroadcaster().Broadcast(ManaChangeEvent{old, value});
}

// Amounts of 0 or below, and NaN, are ignored. The sum is cut to the maximum: 95 + 10 of 100 gives
// 100.
void AgentStateBehavior::AddMp(float v) {
  if (!(v > 0.0f)) return;
  const AgentEntity* agent = hostAgent();
  const float max = agent ? static_cast<float>(agent->GetMaxMp()) : 0.0f;
  SetMp(std::min(mp + v, max));
}

// Taking more than is left empties MP and reports nothing, so 5 - 8 gives 0. A caller that needs
// the full cost must compare first.
void AgentStateBehavior::ReduceMp(float v) {
  if (!(v > 0.0f)) return;
  const float left = mp - v;
  SetMp(left <= 0.0f ? 0.0f : left);
}

// A missing or destroyed agent counts as dead even when the mark was never set.
bool AgentStateBehavior::IsDead() const {
  const AgentEntity* agent = hostAgent();
  return isDead || agent == nullptr || agent->isDestried();
}

void AgentStateBehavior::SetDead() {
  isDead = true;
  m_updateState.Cancel();
}

// A count of 0 or below clears the bit. Flag 101, for example, maps to bit 101 - 100 + 14 = 15; a
// flag without a bit lives in the map alone.
void AgentStateBehavior::UpdateActiveBit(AgentFlagState flag, std::int32_t count) {
  const int bit = ActiveBit(flag);
  if (bit < 0) return;
  const std::uint32_t mask = std::uint32_t{1} << bit;
  m_activeFlags = count > 0 ? (m_activeFlags | mask) : (m_activeFlags & ~mask);
}

bool AgentStateBehavior::CheackCountedFlagState(AgentFlagState flag) const {
  const auto it = flagStates.find(flag);
  return it != flagStates.end() && it->second > 0;
}

// Only the step from 0 to 1 activates the flag and runs the hook and the event. A second add gives
// 2 and returns false, and an add at -1 only comes back to 0.
bool AgentStateBehavior::AddFlagState(AgentFlagState flag) {
  AgentEntity* agent = hostAgent();
  GameWorld* world = hostWorld();
  if (auto* log = world ? world->battleLog() : nullptr) {
    log->PushLogFormat("PushLogFormat.AddFlagState {0} {1}", agent ? agent->entityId() : 0u, FlagStateName(flag));
  }
  std::int32_t& count = flagStates[flag];
  const std::int32_t old = count;
  count = old + 1;
  // The mask is updated before the hook and the event, so that code they reach already sees the
  // flag as active.
  UpdateActiveBit(flag, count);
  if (old != 0) return false;
  OnUpdateFlagState(flag, true);
  // Disabled animations stop the running behaviour; higher ranks play on.
  TimeLineBehavior* timeline = agent && flag == AgentFlagState::DisableAnimation ? agent->timeLineBehavior() : nullptr;
  if (timeline) timeline->StopCurrentBehavior(AnimationPriority::Normal);
  if (world) world->worldEventManager().DispatchAgentEvent(agent, ActiveAgentFlagStateEvent{flag});
  return true;
}

bool AgentStateBehavior::RemoveFlagState(AgentFlagState flag) {
  AgentEntity* agent = hostAgent();
  GameWorld* world = hostWorld();
  if (auto* log = world ? world->battleLog() : nullptr) {
    log->PushLogFormat("PushLogFormat.RemoveFlagState {0} {1}", agent ? agent->entityId() : 0u, FlagStateName(flag));
  }
  const auto it = flagStates.find(flag);
  // A flag that was never added gets no entry, so a count can fall below 0 only once an entry
  // exists. Going from 2 to 1 or from 0 to -1 returns false; only 1 to 0 switches the flag off.
  if (it == flagStates.end()) return false;
  const std::int32_t old = it->second;
  it->second = old - 1;
  UpdateActiveBit(flag, it->second);
  if (old != 1) return false;
  OnUpdateFlagState(flag, false);
  if (world) world->worldEventManager().DispatchAgentEvent(agent, DisactiveAgentFlagState{flag});
  return true;
}

void AgentStateBehavior::OnUpdateFlagState(AgentFlagState flag, bool active) {
  AgentEntity* agent = hostAgent();
  if (flag == AgentFlagState::DisablePassiveSkill && agent && agent->abilityManager()) {
    agent->abilityManager()->DisablePassiveAbility(active);
  }
}

// The flag is counted, so two calls with true need two with false. The view is therefore set from
// the resulting state, not from the argument.
void AgentStateBehavior::Disappear(bool disappear) {
  if (disappear) {
    AddFlagState(AgentFlagState::Disappeared);
  } else {
    RemoveFlagState(AgentFlagState::Disappeared);
  }
  DisappearCleint();
}

void AgentStateBehavior::DisappearCleint() {
  AgentEntity* agent = hostAgent();
  CharactorRepresent* view = agent ? agent->GetAgentRepresent() : nullptr;
  if (view) view->SetVisiable(!IsDisappeared());
}

// Adds in 64 bits, then clamps. With a value of 4, adding 3 under a max of 5 stores 5, and adding
// -9 stores 0. A max of 0 or below leaves INT32_MAX as the only upper limit.
void AgentStateBehavior::AddCounter(const std::string& id, std::int32_t add, std::int32_t max) {
  const auto it = userCounter.find(id);
  std::int64_t v = static_cast<std::int64_t>(it == userCounter.end() ? 0 : it->second) + add;
  if (max > 0 && v >= max) v = max;
  if (v < 0) v = 0;
  userCounter[id] = static_cast<std::int32_t>(std::min<std::int64_t>(v, INT32_MAX));
}

// Looks up with find, so asking for an unknown counter does not create it.
std::int32_t AgentStateBehavior::GetCounter(const std::string& id) const {
  const auto it = userCounter.find(id);
  return it == userCounter.end() ? 0 : it->second;
}

}  // namespace GameLogic
