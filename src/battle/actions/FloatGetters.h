// The number sources of the action language: constants, arithmetic over two
// numbers, values stored in the invoke context, the ability release's data,
// agents' properties, hp and counters, agent counts, distances and the world time. Each
// implements IFloatGetter::GetFloat and keeps no state; missing data gives 0.
#pragma once

#include <string>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/FightPropertyBehavior.h"

namespace GameLogic {

struct ConstFloatGetter : IFloatGetter {
  float value = 0.0f;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value", self.value);
  }
};

// With `round` the combined value drops its fraction toward zero.
struct ExpressionFloatGetter : IFloatGetter {
  FloatValueSelector value1;
  ExpressionType expressionType = ExpressionType::Add;
  FloatValueSelector value2;
  bool round = false;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value1", self.value1);
    v("expressionType", self.expressionType);
    v("value2", self.value2);
    v("round", self.round);
  }
};

struct GetMinFloatValue : IFloatGetter {
  FloatValueSelector v1;
  FloatValueSelector v2;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("v1", self.v1);
    v("v2", self.v2);
  }
};

struct GetMaxFloatValue : IFloatGetter {
  FloatValueSelector v1;
  FloatValueSelector v2;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("v1", self.v1);
    v("v2", self.v2);
  }
};

struct ContextVariableFloatGetter : IFloatGetter {
  std::string variable;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("variable", self.variable);
  }
};

// `index` is 1-based.
struct CoefficientVariableFloatGetter : IFloatGetter {
  std::int32_t index = 0;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("index", self.index);
  }
};

struct ReleseArgRadisFloatGetter : IFloatGetter {
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct GetFloatValueFromChargingValue : IFloatGetter {
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct AoeTargetCountFloatGetter : IFloatGetter {
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct GetFloatValueFromAgentProperty : IFloatGetter {
  AgentSelector targetAgent;
  AgentPropertyType propertyType = AgentPropertyType::None;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetAgent", self.targetAgent);
    v("propertyType", self.propertyType);
  }
};

struct GetFloatValueFromCurrentHp : IFloatGetter {
  AgentSelector targetAgent;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetAgent", self.targetAgent);
  }
};

struct GetFloatValueFromLostHp : IFloatGetter {
  AgentSelector targetAgent;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetAgent", self.targetAgent);
  }
};

struct GetFloatValueFromCurrentHpPercent : IFloatGetter {
  AgentSelector targetAgent;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetAgent", self.targetAgent);
  }
};

struct AgentCounterFloatGetter : IFloatGetter {
  AgentSelector agent;
  std::string counterId;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agent", self.agent);
    v("counterId", self.counterId);
  }
};

// The agents inside the scene that pass `agentFilter`, divided by `div` when it
// is above 0, then truncated toward zero.
struct AgentCountFloatGetter : IFloatGetter {
  fw::AssetRef<AgentTargetFilter> agentFilter;
  float div = 0.0f;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilter", self.agentFilter);
    v("div", self.div);
  }
};

// The exact distance, not rounded; `p2` is evaluated only when `p1` succeeded.
struct GetFloatValueFromDistance : IFloatGetter {
  PositionSelector p1;
  PositionSelector p2;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("p1", self.p1);
    v("p2", self.p2);
  }
};

struct GetFloatValueFromWorldTime : IFloatGetter {
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// The context's last damage, or with `totalDamage` the sum dealt in it.
struct DamageContextFloatGetter : IFloatGetter {
  bool totalDamage = false;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("totalDamage", self.totalDamage);
  }
};

// The context's last heal, or with `realValue` the HP it actually gained.
struct TreatmentContextFloatGetter : IFloatGetter {
  bool realValue = false;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("realValue", self.realValue);
  }
};

struct DamageCoefficientFloatGetter : IFloatGetter {
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace GameLogic
