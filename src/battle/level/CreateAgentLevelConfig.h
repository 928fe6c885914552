// The authored spawning data of a level: spawn points and point groups, the
// trigger rules that queue batches of agents into groups, and the creation
// rules that drip agents onto one point on a repeating timer. These records
// belong to the level asset and are shared by every battle made on it: a
// spawner never changes them, and whatever it joins to them (the trigger
// event) it leaves again when its level is disposed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/agents/AgentConfig.h"
#include "framework/data/AssetReader.h"
#include "framework/data/ClassRegistry.h"
#include "framework/events/Delegate.h"
#include "platform/engine/EngineMath.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class CreateAgentLevelBehavior;
class CreateAgentRule;
using float2 = platform::engine::Vector2;

// One batch line of a trigger rule.
struct CreateAgentItemConfig : public platform::lua::ScriptObject {
  enum class AgentType : std::int32_t { All = 0, RandomOne = 1 };
  enum class PositionType : std::int32_t { Sequen = 0, Random = 1 };

  // Indices into the spawner's agent list, one agent each, in order.
  std::vector<std::int32_t> agents;
  // Read by nothing: every listed agent is queued.
  AgentType agentType = AgentType::All;
  // Into the level's location groups; used when `positionList` is empty.
  std::int32_t positionGroup = 0;
  // Into the level's locations.
  std::vector<std::int32_t> positionList;
  PositionType positionType = PositionType::Sequen;
  std::int32_t camp = 0;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agents", self.agents);
    v("agentType", self.agentType);
    v("positionGroup", self.positionGroup);
    v("positionList", self.positionList);
    v("positionType", self.positionType);
    v("camp", self.camp);
  }
};

// Makes a running creation rule; each call gives a new one.
class CreateAgentRuleConfig : public fw::JsonSerializable, public platform::lua::ScriptObject {
 public:
  virtual std::shared_ptr<CreateAgentRule> GetCreateAgentRule() = 0;
};

// Makes up to `maxCount` agents of one kind at one point.
class SingleTypeAgentsAtOnePosition : public CreateAgentRuleConfig {
 public:
  class Rule;

  std::int32_t camp = 0;
  std::int32_t maxCount = 0;
  std::int32_t agentIndex = 0;
  std::int32_t positionIndex = 0;
  float timeInterval = 0.0f;

  std::shared_ptr<CreateAgentRule> GetCreateAgentRule() override;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("camp", self.camp);
    v("maxCount", self.maxCount);
    v("agentIndex", self.agentIndex);
    v("positionIndex", self.positionIndex);
    v("timeInterval", self.timeInterval);
  }
};

// Makes all agents of the first kind, then of the next, each at its own point.
class MultiTypeAgentsAtOnePosition : public CreateAgentRuleConfig {
 public:
  class Rule;
  struct OneTypeAgent {
    std::int32_t agentIndex = 0;
    std::int32_t positionIndex = 0;
    std::int32_t maxCount = 0;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("agentIndex", self.agentIndex);
      v("positionIndex", self.positionIndex);
      v("maxCount", self.maxCount);
    }
  };
  struct OneTypeAgentStatus {
    std::int32_t agentIndex = 0;
    std::int32_t count = 0;
    std::int32_t maxCount = 0;
    CreateAgentArg createAgentArg;
    std::shared_ptr<AgentConfig> agentConfig;
  };

  std::int32_t camp = 0;
  float timeInterval = 0.0f;
  std::vector<OneTypeAgent> oneTypeAgents;

  std::shared_ptr<CreateAgentRule> GetCreateAgentRule() override;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("camp", self.camp);
    v("timeInterval", self.timeInterval);
    v("oneTypeAgents", self.oneTypeAgents);
  }
};

// Decides when its batch is queued: Trigger raises OnTriggerEvent, which the
// spawner of each running battle on the asset has joined.
class CreateAgentTriggerRule : public fw::JsonSerializable, public platform::lua::ScriptObject {
 public:
  fw::MulticastDelegate<void(CreateAgentTriggerRule*)> OnTriggerEvent;
  // Absent when empty.
  std::vector<CreateAgentItemConfig> createConfigs;
  std::int32_t groupId = 0;
  // The receiving group's pace and cap.
  float timeInterval = 0.0f;
  std::int32_t countLimit = 0;
  std::vector<fw::AssetRef<CreateAgentRuleConfig>> createAgentRules;

  virtual void OnStart() = 0;
  void Trigger() { OnTriggerEvent.Invoke(this); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("createConfigs", self.createConfigs);
    // Qualified: a kind may hide it with a field of its own.
    v("groupId", self.CreateAgentTriggerRule::groupId);
    v("timeInterval", self.timeInterval);
    v("countLimit", self.countLimit);
    v("createAgentRules", self.createAgentRules);
  }
};

class CreateAgentOnStartTriggerRule : public CreateAgentTriggerRule {
 public:
  void OnStart() override { Trigger(); }
};

// Its count is evaluated by nothing: it fires only through Trigger.
class CreateAgentLeftCountTriggerRule : public CreateAgentTriggerRule {
 public:
  std::int32_t leftCount = 0;
  void OnStart() override {}

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    CreateAgentTriggerRule::JsonFields(self, v);
    v("leftCount", self.leftCount);
  }
};

// Its own group id, beside the inherited one that names the receiving group,
// is evaluated by nothing: it fires only through Trigger. Both are read from
// the one authored key.
class GroupAgentDieTriggerRule : public CreateAgentTriggerRule {
 public:
  std::int32_t groupId = 0;
  void OnStart() override {}

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    CreateAgentTriggerRule::JsonFields(self, v);
    v("groupId", self.groupId);
  }
};

class CreateAgentLevelConfig : public fw::JsonSerializable, public platform::lua::ScriptObject {
 public:
  struct AgentWrap : public platform::lua::ScriptObject {
    std::int32_t npcId = 0;
    fw::AssetRef<CharacterConfig> agent;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("npcId", self.npcId);
      v("agent", self.agent);
    }
  };
  struct LocationGroup : public platform::lua::ScriptObject {
    std::vector<std::int32_t> locations;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("locations", self.locations);
    }
  };
  struct InitAgentItemConfig : public platform::lua::ScriptObject {
    std::int32_t agentIndex = 0;
    float2 position;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("agentIndex", self.agentIndex);
      v("position", self.position);
    }
  };

  // For the scripts; the spawner reads its own agent list.
  std::vector<AgentWrap> agents;
  // Offsets from the scene centre, in view coordinates.
  std::vector<float2> locations;
  std::vector<LocationGroup> locationGroups;
  // The authored cap of live spawned agents, for the scripts to apply.
  std::int32_t createAgentCountLimit = 0;
  std::vector<fw::AssetRef<CreateAgentTriggerRule>> createAgentRules;
  // For the scripts; nothing is created from it.
  std::vector<InitAgentItemConfig> initAgents;

  // The authored point in logic coordinates; (0, 0) for an unknown index.
  float2 GetLocation(std::int32_t index) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agents", self.agents);
    v("locations", self.locations);
    v("locationGroups", self.locationGroups);
    v("createAgentCountLimit", self.createAgentCountLimit);
    v("createAgentRules", self.createAgentRules);
    v("initAgents", self.initAgents);
  }
};

// The spawning data's classes, for the battle config registry.
void RegisterCreateAgentConfigClasses();

}  // namespace GameLogic
