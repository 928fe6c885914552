// The authored test every agent search passes its candidates through: the camp
// relation to the acting entity (or a locked hostile camp), whether dead,
// disappeared or self agents may pass, then a list of further tests. Filters
// are read-only records shared by reference among selectors, effects, triggers
// and conditions; they keep no state and never raise errors. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/agents/AgentConfig.h"
#include "battle/world/AgentLanes.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameEntityTag.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {

class AgentEntity;
class InvokeContext;

enum class ArmorType : std::int32_t { None = 0, Light = 1, Medium = 2, Heavy = 3, Siege = 4, Hero = 5 };

class IAgentFilter : public fw::JsonSerializable {
 public:
  virtual bool FilterAgent(AgentEntity* target, const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class AgentTargetFilter : public fw::JsonSerializable {
 public:
  // None: no camp test, and dead, disappeared and self agents all pass.
  CampRalation campRalation = CampRalation::None;
  bool isIncludeSelf = false;
  bool includeDead = false;
  bool includeDisAppeared = false;
  // All must pass, in list order.
  std::vector<fw::AssetRef<IAgentFilter>> filters;

  AgentTargetFilter() = default;
  explicit AgentTargetFilter(CampRalation relation) : campRalation(relation) {}

  // False unless `target` is an agent.
  bool FilterAgent(GameEntity* target, const InvokeContext& context) const;
  // The acting entity is the context's current derivative (the host without one).
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) const;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context, GameEntity* hostEntity) const;
  // For a walk that tests many candidates in one context: `hostAgent` is the
  // context's host agent, looked up by the caller once for all of them.
  bool FilterAgent(AgentEntity* target, const InvokeContext& context, GameEntity* hostEntity,
                   const AgentEntity* hostAgent) const;

  // The camp part of FilterAgent alone, settled for a context of one locked
  // hostile camp and acting entity, so that a walk over many candidates reads
  // only each one's camp: false means FilterAgent says false; true decides
  // nothing. Valid while the acting entity's camp stays.
  class CampTest {
   public:
    bool MayPass(const GameEntity& target) const {
      if (m_rule == Rule::Anyone) return true;
      const GameEntityState* theirs = target.entityState();
      if (theirs == nullptr || m_rule == Rule::Nobody) return false;
      return (theirs->GetCamp() == m_camp) == (m_rule == Rule::SameCamp);
    }

    // MayPass of four agents at once, from their camps as a walk keeps them:
    // the lanes of `lanes.agents` that pass.
    unsigned PassingLanes(const AgentLanes& lanes) const {
      if (m_rule == Rule::Anyone) return lanes.agents;
      if (m_rule == Rule::Nobody) return 0u;
      const unsigned same = fw::LaneBits(lanes.camps == fw::LaneMask{m_camp, m_camp, m_camp, m_camp});
      return lanes.withState & (m_rule == Rule::SameCamp ? same : ~same);
    }

   private:
    friend class AgentTargetFilter;
    enum class Rule : std::uint8_t { Anyone, Nobody, SameCamp, OtherCamp };
    CampTest(Rule rule, std::int32_t camp) : m_rule(rule), m_camp(camp) {}
    Rule m_rule;
    std::int32_t m_camp;
  };
  CampTest CampTestFor(std::int32_t lockHostileCamp, const GameEntity* hostEntity) const {
    using Rule = CampTest::Rule;
    if (campRalation == CampRalation::None) return {Rule::Anyone, 0};
    if (campRalation == CampRalation::Hostile && lockHostileCamp != -1) return {Rule::SameCamp, lockHostileCamp};
    const GameEntityState* own = hostEntity ? hostEntity->entityState() : nullptr;
    if (own == nullptr) return {Rule::Nobody, 0};
    // The relation of two camps is Self when they are one, else Hostile.
    switch (campRalation) {
      case CampRalation::Self:
        return {Rule::SameCamp, own->GetCamp()};
      case CampRalation::Hostile:
        return {Rule::OtherCamp, own->GetCamp()};
      default:
        return {Rule::Nobody, 0};
    }
  }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("campRalation", self.campRalation);
    v("isIncludeSelf", self.isIncludeSelf);
    v("includeDead", self.includeDead);
    v("includeDisAppeared", self.includeDisAppeared);
    v("filters", self.filters);
  }
};

// An empty list passes nothing.
struct NpcTypeAgentFilter : IAgentFilter {
  std::vector<NpcType> npcTypes;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("npcTypes", self.npcTypes);
  }
};

struct SummondIAgentFilter : IAgentFilter {
  bool isSummond = false;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("isSummond", self.isSummond);
  }
};

struct IncludeIAgentFilter : IAgentFilter {
  bool excludeHostAgent = false;
  bool excludeCurrentTarget = false;
  bool excludeBuffHost = false;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("excludeHostAgent", self.excludeHostAgent);
    v("excludeCurrentTarget", self.excludeCurrentTarget);
    v("excludeBuffHost", self.excludeBuffHost);
  }
};

// True asks for gender 0, false for any other.
struct GenderIAgentFilter : IAgentFilter {
  bool gender = false;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("gender", self.gender);
  }
};

// Only `excludes` rejects; `includes` is kept for the stored form and lets
// every value through.
struct ArmCategoryFilter : IAgentFilter {
  std::vector<ArmCategory> includes;
  std::vector<ArmCategory> excludes;
  bool IsMatch(ArmCategory category) const;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("includes", self.includes);
    v("excludes", self.excludes);
  }
};

// As ArmCategoryFilter, over the armour type the target's weapon gives.
struct ArmorTypeFilter : IAgentFilter {
  std::vector<ArmorType> includes;
  std::vector<ArmorType> excludes;
  bool IsMatch(ArmorType type) const;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  // The armour an agent wears for the weapon of its arm category.
  static ArmorType GetArmorTypeFromWeapon(WeaponType weapon);
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("includes", self.includes);
    v("excludes", self.excludes);
  }
};

// Distance to the context's host agent; a limit of 0 or less is no limit.
// Without a host agent nothing passes.
struct DistanceIAgentFilter : IAgentFilter {
  float minDistan = 0.0f;
  float maxDistan = 0.0f;
  // Centre to centre; otherwise outline to outline.
  bool centerDistance = false;
  bool FilterAgent(AgentEntity* target, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("minDistan", self.minDistan);
    v("maxDistan", self.maxDistan);
    v("centerDistance", self.centerDistance);
  }
};

// Registers the filter classes; part of the action language's registration.
void RegisterAgentFilterClasses();

}  // namespace GameLogic
