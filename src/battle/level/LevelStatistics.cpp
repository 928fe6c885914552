/*
 * Keeps running totals of damage, treatment and released abilities for the agents and camps that
 * were registered for monitoring. Start subscribes to the world's events; each handler looks up
 * the records concerned and adds to them, and events of unmonitored agents or camps are dropped.
 * Agents are found in two steps, from entity id to key and from key to record, while camps are
 * found directly by number. Records are looked up afresh at each event, so monitors may be added
 * before or after Start.
 */
#include "battle/level/LevelStatistics.h"

#include <algorithm>
#include <limits>

#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"

namespace GameLogic {

namespace {
// Linear search over a sequence of key and value pairs, null when the key is absent. The pointer
// leads into the container, so don't keep it across an insertion or a clear.
template <class Records, class Key>
auto* FindRecord(Records& records, const Key& key) {
  auto it = std::find_if(records.begin(), records.end(), [&](const auto& entry) { return entry.first == key; });
  return it == records.end() ? nullptr : &it->second;
}
}  // namespace

std::string LevelStatistics::StatisticsData::ToString() const {
  return GameDebug::Compose(
      "makeDamage:{0},getDamage:{1},makeTreatment{2},releasableLittleAbilityCount:{3},"
      "releasableUltimateAbilityCount:{4}",
      makeDamage, getDamage, makeTreatment, releasableLittleAbilityCount, releasableUltimateAbilityCount);
}

LevelStatistics::LevelStatistics(GameWorld& world) : GameManager(world) {}

std::int32_t LevelStatistics::SaturatingAdd(std::int32_t a, std::int32_t b) {
  // The sum is formed in 64 bits, where two 32-bit values can't overflow, and is then clamped.
  // 2147483647 + 1 gives 2147483648 and is stored as 2147483647, so a total stops at the limit
  // instead of turning negative.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void LevelStatistics::Start() {
  GameWorldEventManager& events = gameWorld->worldEventManager();
  events.agentEvent.RegsiterLitsener<AfterMakeDamageEvent>(
      AgentEvent::AfterMakeDamage,
      EventDispatcher<AgentEvent, AgentEntity>::EventAction<AfterMakeDamageEvent>(this, &LevelStatistics::OnAfterMakeHurt),
      EventDispatcheType::Asyn);
  // These two callbacks are registered with m_life, the same token the ability listener below
  // checks.
  events.agentEventBroadcaster.AddEventCallback<AfterGetDamageEvent>({this, &LevelStatistics::OnAfterGetHurt}, m_life);
  events.agentEventBroadcaster.AddEventCallback<MakeTreatmentEvent>({this, &LevelStatistics::OnTreatment}, m_life);
  // Counted at the end-of-tick flush, which may come after these statistics went.
  const std::weak_ptr<const char> life = m_life;
  events.agentEvent.RegsiterLitsener<ReleasableAbilityEvent>(
      AgentEvent::ReleseAbility,
      fw::Delegate<void(AgentEntity*, const ReleasableAbilityEvent&)>::Keyed(
          {this, 0}, [this, life](AgentEntity* agent, const ReleasableAbilityEvent& released) {
            // The weak pointer doesn't prolong the life of the statistics, and it has to be tested
            // before `this` is touched.
            if (!life.expired()) OnReleaseAbility(agent, released);
          }));
}

// Empties the id table and the camp records but leaves the agent records, so agent scores can
// still be read by key. The subscriptions aren't removed here; later events simply find no record
// to add to.
void LevelStatistics::DisposeManager() {
  m_agents.clear();
  m_campStatistics.clear();
}

void LevelStatistics::AddCampMonitor(std::int32_t camp) {
  // A second registration is logged and ignored, which keeps the totals gathered so far.
  if (CampRecordOf(camp)) {
    GameDebug::ErrorLog("LevelStatistics.AddCampMonitor ContainsKey {0}", camp);
    return;
  }
  m_campStatistics.emplace_back(camp, StatisticsData{});
}

void LevelStatistics::AddAgentMonitor(const std::string& key, const AgentEntity* agent) {
  if (agent == nullptr) {
    GameDebug::ErrorLog("LevelStatistics.AddAgentMonitor agent is nil {0}", key);
    return;
  }
  const std::uint32_t id = agent->entityId();
  // Both the key and the entity id must be new, so one agent feeds one record. After ("a", 7),
  // both ("b", 7) and ("a", 8) are refused. Only the id is stored, never the agent pointer.
  if (FindRecord(m_agentStatistics, key) || FindRecord(m_agents, id)) {
    GameDebug::ErrorLog("LevelStatistics.AddAgentMonitor ContainsKey {0} {1}", key, id);
    return;
  }
  m_agentStatistics.emplace_back(key, StatisticsData{});
  m_agents.emplace_back(id, key);
}

LevelStatistics::StatisticsData LevelStatistics::GetAgentStatistic(const std::string& key) const {
  const StatisticsData* record = FindRecord(m_agentStatistics, key);
  // An unknown key gives an empty record, which looks the same as a monitored agent that hasn't
  // scored yet.
  return record ? *record : StatisticsData{};
}

LevelStatistics::StatisticsData LevelStatistics::GetCampStatistic(std::int32_t camp) const {
  const StatisticsData* record = FindRecord(m_campStatistics, camp);
  return record ? *record : StatisticsData{};
}

LevelStatistics::StatisticsData* LevelStatistics::AgentRecordOf(std::uint32_t entityId) {
  // Null when the agent isn't monitored, which callers must test.
  const std::string* key = FindRecord(m_agents, entityId);
  return key ? FindRecord(m_agentStatistics, *key) : nullptr;
}

LevelStatistics::StatisticsData* LevelStatistics::CampRecordOf(std::int32_t camp) {
  return FindRecord(m_campStatistics, camp);
}

// `field` selects which total grows. Agent and camp are credited independently: with 100 on the
// agent and 250 on its camp, an amount of 30 gives 130 and 280, and either one is skipped when
// unmonitored.
void LevelStatistics::AddToRecords(const AgentEntity& agent, std::int32_t StatisticsData::*field, std::int32_t amount) {
  if (StatisticsData* record = AgentRecordOf(agent.entityId())) record->*field = SaturatingAdd(record->*field, amount);
  const GameEntityState* state = agent.entityState();
  // An agent without an entity state has no camp to credit, so only its own record grows.
  if (StatisticsData* record = state ? CampRecordOf(state->camp) : nullptr) {
    record->*field = SaturatingAdd(record->*field, amount);
  }
}

void LevelStatistics::OnTreatment(const MakeTreatmentEvent& treatment, const AgentEntity& agent) {
  AddToRecords(agent, &StatisticsData::makeTreatment, treatment.value);
}

void LevelStatistics::OnAfterGetHurt(const AfterGetDamageEvent& damage, const AgentEntity& agent) {
  AddToRecords(agent, &StatisticsData::getDamage, damage.damage.damageValue);
}

void LevelStatistics::OnAfterMakeHurt(AgentEntity* agent, const AfterMakeDamageEvent& damage) {
  // Without an agent there is nobody to credit; the event is noted in the battle log, if the world
  // has one, and dropped.
  if (agent == nullptr) {
    if (LocalBattleLog* log = gameWorld->battleLog()) log->PushLogFormat("PushLogFormat OnAfterMakeHurt agent is nil !!!!");
    return;
  }
  AddToRecords(*agent, &StatisticsData::makeDamage, damage.damage.damageValue);
}

void LevelStatistics::OnReleaseAbility(AgentEntity* agent, const ReleasableAbilityEvent& released) {
  if (agent == nullptr) {
    if (LocalBattleLog* log = gameWorld->battleLog()) log->PushLogFormat("PushLogFormat OnReleaseAbility agent is nil !!!!");
    return;
  }
  const ReleasableAbility* ability = released.ability.Get();
  // The ability may no longer exist when the event arrives. Its type then counts as None, which
  // raises neither counter.
  const ReleasableAbilityType type = ability ? ability->abilityType() : ReleasableAbilityType::None;
  StatisticsData* record = AgentRecordOf(agent->entityId());
  // Releases are counted per agent only; camp records keep their ability counts unchanged.
  if (record == nullptr) return;
  if (type == ReleasableAbilityType::Ultimate) {
    record->releasableUltimateAbilityCount = SaturatingAdd(record->releasableUltimateAbilityCount, 1);
  } else if (type == ReleasableAbilityType::Little) {
    record->releasableLittleAbilityCount = SaturatingAdd(record->releasableLittleAbilityCount, 1);
  }
}

}  // namespace GameLogic
