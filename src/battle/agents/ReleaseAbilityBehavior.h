// How one agent releases its abilities: which one, at whom and when. It keeps
// a pending try (an ability and a target chosen but not yet released because
// the agent must first walk into range and facing), paces normal attacks by
// the attack interval and small skills by a short pause, taking the small
// skills in turn. The AI calls DoAIBehavior; commands and actions call
// TryReleaseAbility and FindTarget. A plain object owned by its agent and
// listening on the agent's bus; the abilities, the target and the locked
// enemy are held weakly. The candidate lists are shared by all agents and
// valid until the next query of the same kind. Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "battle/actions/ActionContextData.h"
#include "battle/actions/RegionUtil.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/world/GameDataValue.h"
#include "framework/events/Delegate.h"
#include "platform/engine/Object.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AbilityManager;
class AgentAIBehaviorConfig;
class AgentEntity;
class SingleAgentSelector;

// The base of the AI's pluggable decision parts.
class AgentAIBehavior : public platform::lua::ScriptObject {
 public:
  virtual ~AgentAIBehavior() = default;
  // True: something was decided and the AI waits for its next step.
  virtual bool DoAIBehavior() = 0;

  AgentEntity* hostAgent() const;
  // The authored record the behaviour was made from; content, outliving it.
  const AgentAIBehaviorConfig* config = nullptr;

 protected:
  platform::engine::ObjectRef<AgentEntity> m_hostAgent;
};

class ReleaseAbilityBehavior : public AgentAIBehavior {
 public:
  using AbilityRef = platform::engine::ObjectRef<ReleasableAbility>;
  using AgentRef = platform::engine::ObjectRef<AgentEntity>;

 private:
  // What every decision reads, declared first so that it shares the lines of
  // the base's host reference instead of lying past the public fields.
  AbilityRef m_currentReleasableAbility;
  AbilityRef m_currentTryAbility;
  float m_nextNormalAbilityCDTime = std::numeric_limits<float>::lowest();
  float m_nextLittleAbilityCDTime = std::numeric_limits<float>::lowest();
  std::int32_t m_lastReleaseLittleIndex = 0;
  // The host's small and normal skill indexes as last read, while no index
  // of any manager changed since (AbilityManager::typedIndexRevision()): the
  // choice reads them here instead of through the manager. A longer index is
  // read where it lies.
  struct IndexCopy {
    bool copied = false;
    std::uint8_t count = 0;
    AbilityRef entries[2];
  };
  std::uint64_t m_indexRevision = 0;
  const AbilityManager* m_indexManager = nullptr;
  IndexCopy m_littleIndex;
  IndexCopy m_normalIndex;

 public:
  explicit ReleaseAbilityBehavior(AgentEntity* hostAgent);
  ~ReleaseAbilityBehavior() override;
  ReleaseAbilityBehavior(const ReleaseAbilityBehavior&) = delete;
  ReleaseAbilityBehavior& operator=(const ReleaseAbilityBehavior&) = delete;

  // Offered to the scripts; nothing here raises it.
  fw::MulticastDelegate<void()> ReleaseStateChangeEvent;
  // For the scripts; nothing in the battle reads them.
  bool preUltimateAbility = false;
  bool isEnableReleaseUltimateAbility = false;
  bool isCharging = false;
  // Coming releases with a cost that cost no MP.
  std::int32_t noReleaseManaCostCount = 0;
  // When set, the enemy every enemy search returns (a taunt).
  AgentRef lockedEnemy;
  ReleaseAbilityArg releaseAbilityArg;
  GameDataValue currentTarget;

  ReleasableAbility* currentReleasableAbility() const { return m_currentReleasableAbility.Get(); }
  ReleasableAbility* currentTryAbility() const { return m_currentTryAbility.Get(); }
  AgentEntity* tryReleaseTarget() const;

  bool DoAIBehavior() override;
  // The agent may release at all.
  bool IsEnableRelese() const;
  bool IsEnableRelese(ReleasableAbilityType type) const;
  bool IsEnableRelese(const ReleasableAbility* ability) const;
  bool TryReleaseAbility(ReleasableAbility* ability, AgentEntity* target);
  bool TryReleaseAbility(ReleasableAbility* ability, AgentEntity* target, const ReleaseAbilityArg& arg);
  void ReleseCurrentTryAbility();
  void ClearCurrentTryAbility();
  bool SelectAbilityToRelease();
  // Shared: the enabled abilities of the highest priority (at least 0), in list order.
  const std::vector<ReleasableAbility*>& GetAbilityToRelease(const std::vector<ReleasableAbility*>& list);
  bool CheckAndMoveToReleaseAbilityPosition(const ReleasableAbility* ability, AgentEntity* target);
  bool ReleseAbility(ReleasableAbility* ability, const GameDataValue& target, const ReleaseAbilityArg& arg);

  AgentEntity* FindTarget(const ReleasableAbility* ability);
  AgentEntity* FindTarget(SingleAgentSelector* selector);
  AgentEntity* AutoFindEnemyTarget(const ReleasableAbilityConfigAsset& config);
  AgentEntity* GetNearsetAgent(const std::vector<AgentEntity*>& list) const;
  // Shared: the agent manager's result or this class's area list.
  const std::vector<AgentEntity*>& GetEnemyAgentsInView();
  AgentEntity* GetEmptyAgent(const std::vector<AgentEntity*>& list) const;

  bool IsReleasingAbility() const;
  bool IsCharging() const;
  void StopCurrentRelesingAbility();
  void OnEvent(const FinishReleseAbilityEvent& finished);
  void FinishPreAnimationClient();

  float nextNormalAbilityCDTime() const { return m_nextNormalAbilityCDTime; }
  float nextLittleAbilityCDTime() const { return m_nextLittleAbilityCDTime; }
  std::int32_t lastReleaseLittleIndex() const { return m_lastReleaseLittleIndex; }
  void SetLastReleaseLittleIndex(std::int32_t index) { m_lastReleaseLittleIndex = index; }

 private:
  friend class CommonBattleAI;

  static const AgentTargetFilter& getEnemyFilter();
  // DoAIBehavior for the AI of `agent`, which has just found this behaviour
  // not releasing, `agent` alive and no timeline behaviour of it playing,
  // with nothing run since: the tests those answer are not asked again.
  bool DoAIBehaviorFor(AgentEntity& agent);
  // DoAIBehavior once its host `agent` is found able to release.
  bool DecideRelease(AgentEntity& agent);
  // The public tests and the choice for an agent the caller has just taken
  // from hostAgent(), with nothing run since: one look-up serves them all.
  bool IsEnableRelese(const AgentEntity* agent) const;
  bool IsEnableRelese(const AgentEntity& agent, ReleasableAbilityType type) const;
  bool SelectAbilityToRelease(AgentEntity* agent);
  // GetAbilityToRelease of the manager's list of the type, read from its
  // index, or the copy of it, without the shared list in between.
  const std::vector<ReleasableAbility*>& AbilitiesToRelease(const AbilityManager& abilities,
                                                            ReleasableAbilityType type);
  // The copy of the type's index of `abilities`, made afresh when any index
  // changed; null for a type not copied or an index too long to copy.
  const IndexCopy* IndexCopyOf(const AbilityManager& abilities, ReleasableAbilityType type);
  // Out of line and cold: indexes change at learning and removal only, and
  // the choice that inlines the test stays small.
  [[gnu::cold, gnu::noinline]] void CopyIndexes(const AbilityManager& abilities);
  // The agents GetEnemyAgentsInView lists, in its order, handed to `visitor`
  // (a RegionUtil::IAgentVisitor or a type with its two tests) but for those
  // it does not want.
  template <class Visitor>
  void VisitEnemyAgentsInView(Visitor& visitor);

  AgentRef m_tryReleaseTarget;
  float m_lastDetermineMoveDistinationTime = 0.0f;
  float m_lastTryReleaseTime = 0.0f;
  // Ends the bus subscription with this object.
  std::shared_ptr<const char> m_life = std::make_shared<const char>();

  static inline std::vector<AgentEntity*> agentsInRegion;
  static inline std::vector<ReleasableAbility*> abilitiesToRelease;
};

}  // namespace GameLogic
