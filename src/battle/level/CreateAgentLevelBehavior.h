// The spawner of a level with authored spawning data: trigger rules queue
// batches of agents into groups, groups release their queue one agent per
// visit under a pace and a cap, and creation rules drip agents onto one point
// on a repeating game-timer task. Every agent is made by the active world's
// agent manager and faces the scene centre.
// The level owns the spawner and the spawner its groups; a running creation
// rule is owned by its timer task alone and reaches the spawner through a weak
// token; the spawner stops the rules still running when it is disposed.
// A group hears its agents' deaths on their own buses as a listener, which
// drops out when the group goes. Not re-entrant (one shared scratch list of
// positions); main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "battle/agents/AgentEntity.h"
#include "battle/level/CreateAgentLevelConfig.h"
#include "battle/level/GameLevel.h"
#include "battle/world/Timer.h"
#include "framework/events/EventBroadcaster.h"
#include "framework/math/rotation2.h"

namespace GameLogic {

class CreateAgentGroup;
class CreateAgentLevelBehavior;

// A running creation rule: started by a trigger, kept alive by its timer task.
// Its authored config belongs to the spawner's asset: a rule reads it only
// while its spawner is alive.
class CreateAgentRule : public std::enable_shared_from_this<CreateAgentRule> {
 public:
  virtual ~CreateAgentRule() = default;

  void Start() {
    isStoped = false;
    OnStart();
  }
  void Stop() {
    isStoped = true;
    OnStop();
  }
  void SetSpawner(CreateAgentLevelBehavior* spawner);
  // The spawner while it is alive, else null.
  CreateAgentLevelBehavior* createAgentLevelBehavior() const;

  bool isStoped = false;

 protected:
  virtual void OnStart() = 0;
  virtual void OnStop() = 0;
  // Schedules CreateOnce on the active world's game timer, first at its next
  // update; the task holds the rule.
  Timer::TaskHandle ScheduleRepeat(float timeInterval);
  virtual void CreateOnce() = 0;

 private:
  CreateAgentLevelBehavior* m_spawner = nullptr;
  std::weak_ptr<const void> m_spawnerLife;
};

class SingleTypeAgentsAtOnePosition::Rule : public CreateAgentRule {
 public:
  explicit Rule(const SingleTypeAgentsAtOnePosition& config_) : config(config_) {}

  const SingleTypeAgentsAtOnePosition& config;
  std::int32_t m_count = 0;

 protected:
  void OnStart() override;
  void OnStop() override { m_taskHandle.Cancel(); }
  void CreateOnce() override;

 private:
  std::shared_ptr<AgentConfig> m_agentConfig;
  float2 m_location;
  Timer::TaskHandle m_taskHandle;
};

class MultiTypeAgentsAtOnePosition::Rule : public CreateAgentRule {
 public:
  explicit Rule(const MultiTypeAgentsAtOnePosition& config_) : config(config_) {}

  const MultiTypeAgentsAtOnePosition& config;
  std::int32_t m_Count = 0;
  std::int32_t m_maxCount = 0;

 protected:
  void OnStart() override;
  void OnStop() override { m_taskHandle.Cancel(); }
  void CreateOnce() override;

 private:
  Timer::TaskHandle m_taskHandle;
  std::deque<OneTypeAgentStatus> m_statusQueue;
};

// One queue of agents released one per visit.
class CreateAgentGroup final : public platform::lua::ScriptObject,
                               public fw::EventBroadcaster::EventListener<AgentDieEvent> {
 public:
  struct CreateAgentData {
    std::shared_ptr<AgentConfig> agentConfig;
    CreateAgentArg createAgentArg;
  };

  CreateAgentGroup(CreateAgentLevelBehavior* spawner, std::int32_t id);

  // Appends to the end of the queue.
  void CreateAgent(std::shared_ptr<AgentConfig> agentConfig, const CreateAgentArg& arg);
  void OnUpdate();
  void OnDie(const AgentDieEvent& died);
  void OnEvent(const AgentDieEvent& died) override { OnDie(died); }
  std::size_t queuedCount() const { return m_toCreateList.size(); }

  // Raised with the group when its last live agent dies and nothing is queued.
  LevelEvent<void(CreateAgentGroup*)> AllAgentsDeadEvent;
  std::int32_t id = 0;
  // Below 1: no cap.
  std::int32_t currentAgentCountLimit = 0;
  float suspendedTime = 0.0f;
  // 0 or less: no pace.
  float timeInterval = 0.0f;
  std::int32_t createdAgentCount = 0;
  std::int32_t currentAgentCount = 0;
  CreateAgentLevelBehavior* createAgentLevelBehavior = nullptr;

 private:
  void CreateFront();

  std::deque<CreateAgentData> m_toCreateList;
  // The lowest float, so that the pace never holds back the first creation.
  float m_lastCreateTime = -3.4028235e38f;
};

class CreateAgentLevelBehavior : public platform::lua::ScriptObject {
 public:
  using AgentList = std::vector<std::shared_ptr<AgentConfig>>;

  CreateAgentLevelBehavior(GameWorld& world, fw::AssetRef<CreateAgentLevelConfig> config);
  ~CreateAgentLevelBehavior();
  CreateAgentLevelBehavior(const CreateAgentLevelBehavior&) = delete;
  CreateAgentLevelBehavior& operator=(const CreateAgentLevelBehavior&) = delete;

  // Joins the authored trigger rules and starts them, in list order.
  void Start();
  // Leaves the authored trigger rules, which outlive the battle, and stops the
  // creation rules still running; the level calls it when it is disposed.
  // Repeatable.
  void Dispose();
  void OnUpdate();

  // The list becomes the spawner's, shared with the caller.
  void SetCreateAgentList(std::shared_ptr<AgentList> list);
  // An absent config is ignored.
  void AddCreateAgent(std::shared_ptr<AgentConfig> config);
  // Through the world's agent manager; null when none was made.
  AgentEntity* CreateAgent(const CreateAgentArg& arg, const std::shared_ptr<AgentConfig>& config);
  // The trigger callback: queues the rule's batch and starts its creation rules.
  void CreateAgent(CreateAgentTriggerRule* rule);
  CreateAgentGroup* CreateAgents(const std::vector<CreateAgentItemConfig>& items, std::int32_t groupId);

  // Appends the group's location indices; false, with an error entry, for an
  // unknown group. The list is not cleared.
  bool GetPositionGroup(std::int32_t groupIndex, std::vector<std::int32_t>& list) const;
  // Null, with an error entry, for an unknown index.
  std::shared_ptr<AgentConfig> GetAgentConfig(std::int32_t index) const;
  // The scene centre plus the authored point.
  float2 GetLocation(std::int32_t index) const;
  // Facing the scene centre; identity on it.
  fw::rotation2 GetRotation(float2 location) const;
  CreateAgentGroup* GetCreateAgentGroup(std::int32_t id) const;
  const std::vector<std::unique_ptr<CreateAgentGroup>>& groups() const { return m_createAgentGroups; }
  std::int32_t lastCreateAgentGroup() const { return m_lastcreateAgentGroup; }

  // n draws over the whole list, each from the world's generator.
  template <class T>
  void Shuffle(std::vector<T>& list);

  // The world of the level that owns the spawner, which outlives it.
  GameWorld& world() const { return m_world; }

  const fw::AssetRef<CreateAgentLevelConfig>& createAgentConfig() const { return m_createAgentConfig; }
  void SetCreateAgentConfig(fw::AssetRef<CreateAgentLevelConfig> config);
  // Held by the creation rules this spawner started.
  std::weak_ptr<const void> life() const { return m_life; }

  LevelEvent<void(CreateAgentGroup*)> GroupAgentsDeadEvent;
  LevelEvent<void(AgentEntity*)> CreateAgentInLevelEvent;
  // 0: no cap.
  std::int32_t currentAgentCountLimit = 0;

 private:
  void OnAllAgentsDeadEvent(CreateAgentGroup* group);
  void JoinRules(bool join);
  std::int32_t DrawIndex(std::int32_t count);

  GameWorld& m_world;
  fw::AssetRef<CreateAgentLevelConfig> m_createAgentConfig;
  std::shared_ptr<AgentList> m_agents;
  std::vector<std::unique_ptr<CreateAgentGroup>> m_createAgentGroups;
  std::int32_t m_lastcreateAgentGroup = 0;
  // The rules joined by Start, left again by Dispose.
  std::vector<std::shared_ptr<CreateAgentTriggerRule>> m_joinedRules;
  // The creation rules started here, stopped by Dispose: a running rule and
  // its task name each other, and only a stop lets the timer free both.
  std::vector<std::weak_ptr<CreateAgentRule>> m_startedRules;
  std::shared_ptr<const void> m_life = std::make_shared<char>();

  static std::vector<std::int32_t> toCreateAgentPositions;
};

template <class T>
void CreateAgentLevelBehavior::Shuffle(std::vector<T>& list) {
  const auto n = static_cast<std::int32_t>(list.size());
  // Every draw spans the whole list: not the shrinking draws of Fisher-Yates.
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t j = DrawIndex(n);
    std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
  }
}

}  // namespace GameLogic
