// The comparison operator authored in conditions and triggers (`compareType`).
// Exact comparisons, no tolerance. Pure functions.
#pragma once

#include <cstdint>

namespace GameLogic {

struct ValueComparator {
  enum class ValueCompareType : std::uint8_t { Equal = 0, Greater = 1, Less = 2, GreaterOrEqual = 3, LessOrEqual = 4 };

  template <class T>
  static bool ComparatorMatch(T value1, T value2, ValueCompareType type) {
    switch (type) {
      case ValueCompareType::Equal:
        return value1 == value2;
      case ValueCompareType::Greater:
        return value1 > value2;
      case ValueCompareType::Less:
        return value1 < value2;
      case ValueCompareType::GreaterOrEqual:
        return value1 >= value2;
      case ValueCompareType::LessOrEqual:
        return value1 <= value2;
    }
    return false;
  }
};

}  // namespace GameLogic
