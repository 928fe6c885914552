// The battle's score sheet for the result screen: damage dealt and taken,
// healing done and special releases, per monitored agent (under a key the
// scripts choose) and per monitored camp. Every world has one, made at its
// initialisation and started with it; it listens to the world's agent events
// and adds up. Records keep the order in which they were monitored, which the
// game-over lines of the battle log follow. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/world/EventRecords.h"
#include "battle/world/GameManager.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

struct AfterGetDamageEvent;
struct AfterMakeDamageEvent;
struct ReleasableAbilityEvent;

class LevelStatistics : public GameManager, public platform::lua::ScriptObject {
 public:
  // A value record, copied on read. Sums stop at the int range instead of
  // wrapping in a long battle.
  struct StatisticsData {
    std::int32_t makeDamage = 0;
    std::int32_t getDamage = 0;
    std::int32_t makeTreatment = 0;
    std::int32_t releasableLittleAbilityCount = 0;
    std::int32_t releasableUltimateAbilityCount = 0;

    std::string ToString() const;
    friend bool operator==(const StatisticsData&, const StatisticsData&) = default;
  };

  using AgentRecords = std::vector<std::pair<std::string, StatisticsData>>;
  using CampRecords = std::vector<std::pair<std::int32_t, StatisticsData>>;

  explicit LevelStatistics(GameWorld& world);

  // Subscribes to the agent events of the active world.
  void Start() override;
  // Empties the agent id map and the camp records; the agent records stay.
  void DisposeManager() override;

  void AddCampMonitor(std::int32_t camp);
  void AddAgentMonitor(const std::string& key, const AgentEntity* agent);
  // Zeros when there is no record.
  StatisticsData GetAgentStatistic(const std::string& key) const;
  StatisticsData GetCampStatistic(std::int32_t camp) const;
  const AgentRecords& GetAgentStatistics() const { return m_agentStatistics; }
  const CampRecords& campStatistics() const { return m_campStatistics; }

  // The healing agent's record and camp record gain the heal.
  void OnTreatment(const MakeTreatmentEvent& treatment, const AgentEntity& agent);
  // Damage taken counts at once; damage dealt at the end-of-tick flush.
  void OnAfterGetHurt(const AfterGetDamageEvent& damage, const AgentEntity& agent);
  void OnAfterMakeHurt(AgentEntity* agent, const AfterMakeDamageEvent& damage);

  // The releasing agent's record counts its Little and Ultimate releases.
  void OnReleaseAbility(AgentEntity* agent, const ReleasableAbilityEvent& released);

  // a + b, held at the int range.
  static std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

 private:
  StatisticsData* AgentRecordOf(std::uint32_t entityId);
  StatisticsData* CampRecordOf(std::int32_t camp);
  // The agent's record and its camp's record, when monitored, gain the amount.
  void AddToRecords(const AgentEntity& agent, std::int32_t StatisticsData::*field, std::int32_t amount);

  AgentRecords m_agentStatistics;
  std::vector<std::pair<std::uint32_t, std::string>> m_agents;
  CampRecords m_campStatistics;
  // The subscriptions are skipped once this goes with the statistics.
  std::shared_ptr<const char> m_life = std::make_shared<const char>();
};

}  // namespace GameLogic
