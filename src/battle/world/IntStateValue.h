// A guarded integer: additions only of positive amounts, reductions only of
// negative ones (a reduction is passed as a negative number). Plain value.
#pragma once

#include <cstdint>

namespace GameLogic {

struct IntStateValue {
  std::int32_t value = 0;

  std::int32_t Value() const { return value; }
  void SetValue(std::int32_t newValue) { value = newValue; }
  void AddValue(std::int32_t addvalue) {
    if (addvalue > 0) value += addvalue;
  }
  void ReduceValue(std::int32_t reducevalue) {
    if (reducevalue < 0) value += reducevalue;
  }
};

}  // namespace GameLogic
