// The authored yes/no questions of the action language: context switches and
// values, the host's hp and mana, agent counts in the world or in a region,
// elapsed time, probabilities and comparisons of authored numbers. Each
// implements IActionCondition::Check, keeps no state and reports no error: a
// missing host, agent, region, value or authored member makes it false.
// Probabilities draw from the active world's generator. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/world/ValueComparator.h"

namespace GameLogic {

using CompareType = ValueComparator::ValueCompareType;

// `c2` is asked only when `c1` holds.
struct AndActionCondition : IActionCondition {
  fw::AssetRef<IActionCondition> c1;
  fw::AssetRef<IActionCondition> c2;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("c1", self.c1);
    v("c2", self.c2);
  }
};

// A switch is on only for a Bool value holding true; absent is off.
struct SwitchActionCondition : IActionCondition {
  std::string switchKey;
  bool open = false;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("switchKey", self.switchKey);
    v("open", self.open);
  }
};

// The switch in the chosen agent's own context.
struct AgentSwitchActionCondition : IActionCondition {
  AgentSelector target;
  std::string name;
  bool open = false;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("name", self.name);
    v("open", self.open);
  }
};

// True when a value is present (of any type but None), despite the name.
struct ContextValueIsNullActionCondition : IActionCondition {
  std::string valueName;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("valueName", self.valueName);
  }
};

struct ValueCompareActionCondition : IActionCondition {
  FloatValueSelector v1;
  CompareType compareType = CompareType::Equal;
  FloatValueSelector v2;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("v1", self.v1);
    v("compareType", self.compareType);
    v("v2", self.v2);
  }
};

// The host agent's hp as a fraction 0..1.
struct HpPercentCondition : IActionCondition {
  CompareType compareType = CompareType::Equal;
  FloatValueSelector hpPercent;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("compareType", self.compareType);
    v("hpPercent", self.hpPercent);
  }
};

// Needs a host agent even for a cost of 0 or less.
struct MpCondition : IActionCondition {
  FloatValueSelector mpCost;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("mpCost", self.mpCost);
  }
};

// `passedTime` of 0 or less holds without reading anything.
struct PassedTimeActionCondition : IActionCondition {
  std::string sinceTime;
  float passedTime = 0.0f;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sinceTime", self.sinceTime);
    v("passedTime", self.passedTime);
  }
};

// One draw per check, also at 0.
struct ProbabilityActionCondition : IActionCondition {
  float probability = 0.0f;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("probability", self.probability);
  }
};

// The number is evaluated before the draw.
struct ProbabilitySelectorActionCondition : IActionCondition {
  FloatValueSelector probability;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("probability", self.probability);
  }
};

// Counts the active world's agents that pass `filter`.
struct AgentCountActionCondition : IActionCondition {
  fw::AssetRef<AgentTargetFilter> filter;
  CompareType compareType = CompareType::Equal;
  std::int32_t count = 0;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("filter", self.filter);
    v("compareType", self.compareType);
    v("count", self.count);
  }
};

// Counts the agents overlapping the region that pass `filter`; false when the
// region fails, whatever the comparison. Shares one scratch list across all
// instances: a check finishes before the next begins.
struct AgentCountInRegionCondition : IActionCondition {
  RegionSelector region;
  fw::AssetRef<AgentTargetFilter> filter;
  CompareType compareType = CompareType::Equal;
  std::int32_t count = 0;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("region", self.region);
    v("filter", self.filter);
    v("compareType", self.compareType);
    v("count", self.count);
  }

 private:
  static inline std::vector<AgentEntity*> agents;
};

struct TargetAgentActionCondition : IActionCondition {
  AgentSelector target;
  fw::AssetRef<AgentTargetFilter> filter;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("filter", self.filter);
  }
};

struct ArmCategoryActionCondition : IActionCondition {
  AgentSelector target;
  fw::AssetRef<ArmCategoryFilter> filter;
  bool Check(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("filter", self.filter);
  }
};

}  // namespace GameLogic
