// An agent's AI: a component that takes a decision at most every 0.1 s of
// world time. CommonBattleAI, which every agent gets at creation, keeps the
// agent inside the scene, lets a running animation or release play out, makes
// a confused agent attack whoever the confusion selector picks, and otherwise
// hands the decision to its pluggable behaviour (the agent's
// ReleaseAbilityBehavior, owned by the agent and held here weakly through the
// agent). Removed at death and at game over. The other AI shapes and the AI
// configs are kept as the empty shapes authored content names.
// Main thread only, inside the entity update.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "battle/agents/AgentBehavior.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "config/GameConfigAsset.h"
#include "battle/world/SelfUpdate.h"
#include "framework/containers/StateMachine.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class SingleAgentSelector;

class AgentAI : public AgentBehavior, public ISelfUpdate, public platform::lua::ScriptObject {
 public:
  void OnCreated() override;
  // Does nothing before the next decision time, which the entity's pass is
  // told of (GameEntity::PassWork::WakeTime), so it is not called till then.
  // Final, as the pass's gate holds for this update alone.
  void OnUpdate() final;
  std::uint8_t PassWorkBit() const final;
  float PassWakeTime() const final { return m_nextDecisionTime; }
  // True: decided, the next decision waits 0.1 s; false: the next tick decides again.
  virtual bool DoAIBehavior();
  // True when the agent is confused (whatever it then did).
  bool HandleConfusion();

  bool Active = true;
  float lastMakeDecisionTime() const { return m_lastMakeDecisionTime; }
  // The first world time at which a decision taken at `lastDecisionTime` lets
  // the next one come: `now` is early exactly when it is below this (NaN never
  // is), as the rounded 0.1 s test says for every `now`.
  static float NextDecisionTime(float lastDecisionTime);

  // The common config's confusion selector, taken on first use and kept for
  // the life of the process.
  static const std::shared_ptr<SingleAgentSelector>& confusionTargetSelector() { return s_confusionTargetSelector; }

 private:
  void SetLastMakeDecisionTime(float time);

  float m_lastMakeDecisionTime = 0.0f;
  // NextDecisionTime(m_lastMakeDecisionTime), kept beside it.
  float m_nextDecisionTime = NextDecisionTime(0.0f);
  static inline std::shared_ptr<SingleAgentSelector> s_confusionTargetSelector;
};

class CommonBattleAI : public AgentAI {
 public:
  // When set, the decision releases a ready ultimate ability by itself before
  // handing over to the release behaviour (which never picks an ultimate).
  bool autoReleaseUltimateAbility = false;
  // When set, the decision releases nothing.
  bool stopReleaseAbility = false;

  // The behaviour the decision hands over to: the agent's release behaviour
  // unless the scripts set another. A behaviour of an agent counts as gone
  // with that agent; one without a host agent is its setter's to keep alive.
  AgentAIBehavior* releaseAbilityAIBehavior() const;
  void SetReleaseAbilityAIBehavior(AgentAIBehavior* behavior);

  bool DoAIBehavior() override;

 private:
  AgentAIBehavior* m_releaseAbilityAIBehavior = nullptr;
  platform::engine::ObjectRef<AgentEntity> m_behaviorOwner;
};

class BehaviorTreeAI : public AgentAI {};

class FSMAI : public AgentAI {
 public:
  void OnCreated() override;
  // Stored only: nothing calls them.
  void RegStateUpdateFunc(std::int32_t mainState, std::function<void()> function);

  std::map<std::int32_t, std::function<void()>> stateUpdateFuncs;
  std::optional<fw::StateMachine<std::int32_t>> mainState;
};

class AgentAIBehaviorConfig : public fw::JsonSerializable {
 public:
  virtual std::unique_ptr<AgentAIBehavior> GetAIBehavior() const = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class PatrolMakeDecisionConfig : public AgentAIBehaviorConfig {
 public:
  float radius = 0.0f;

  // Decides nothing; its host stays empty.
  class AIBehavior : public AgentAIBehavior {
   public:
    bool DoAIBehavior() override { return false; }
  };

  std::unique_ptr<AgentAIBehavior> GetAIBehavior() const override;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("radius", self.radius);
  }
};

// The AI configs name no behaviour type: creation does not read them.
class AgentAIConfig : public GameConfigAsset {};
class CharacterAIConfig : public GameConfigAsset {};
class EmptyAIConfig : public CharacterAIConfig {};

}  // namespace GameLogic
