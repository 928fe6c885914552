/*
 * Computes an authored number by folding its steps into the constant: the rounded result of one
 * step is the left operand of the next, so 2, Add 3, Multiply 4 gives 20, with no operator
 * precedence.
 */
#include "battle/actions/FloatValueSelector.h"

#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {
constexpr std::int32_t kDigits = 3;
}

float FloatValueSelector::GetFloatFromExpression(float a, float b, ExpressionType expressionType) {
  float result = 0.0f;
  switch (expressionType) {
    case ExpressionType::Add:
      result = a + b;
      break;
    case ExpressionType::Subtract:
      result = a - b;
      break;
    case ExpressionType::Multiply:
      result = a * b;
      break;
    case ExpressionType::Divide:
      result = b != 0.0f ? a / b : a;
      break;
  }
  return fw::FloatUtil::Round(result, kDigits);
}

float FloatValueSelector::GetFloat(const InvokeContext& context) const {
  float acc = value;
  for (const ExpressionData& step : expressions) {
    if (!step.value) continue;
    acc = GetFloatFromExpression(acc, step.GetFloat(context), step.expressionType);
  }
  // With no step run, this is the only rounding: a constant of 0.12345 comes out as 0.123.
  return fw::FloatUtil::Round(acc, kDigits);
}

}  // namespace GameLogic
