// Every authored number: a constant extended by a left-to-right chain of
// arithmetic steps, each taking its operand from a number source. Each step and
// the result are rounded to 3 decimals, so 1 / 3 * 3 gives 0.999. An inline
// record of the config that carries it; evaluating it changes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/context/ActionInterfaces.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {

enum class ExpressionType : std::int16_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3 };

struct ExpressionData {
  ExpressionType expressionType = ExpressionType::Add;
  // A step without a source is skipped.
  fw::AssetRef<IFloatGetter> value;

  float GetFloat(const InvokeContext& context) const { return value->GetFloat(context); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("expressionType", self.expressionType);
    v("value", self.value);
  }
};

struct FloatValueSelector {
  float value = 0.0f;
  std::vector<ExpressionData> expressions;

  // Sources are evaluated one at a time in list order, so their random draws
  // happen in that order.
  float GetFloat(const InvokeContext& context) const;
  bool IsZero() const { return value == 0.0f && expressions.empty(); }
  // One step, rounded: a divisor of 0 leaves `a`; an unknown type gives 0.
  static float GetFloatFromExpression(float a, float b, ExpressionType expressionType);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value", self.value);
    v("expressions", self.expressions);
  }
};

}  // namespace GameLogic
