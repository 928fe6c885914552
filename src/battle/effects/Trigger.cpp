/*
 * Adds in 64 bits, where two int32 values cannot overflow, then clamps: 2147483647 + 1 stays
 * 2147483647 instead of wrapping negative.
 */
#include "battle/effects/Trigger.h"

#include <limits>

namespace GameLogic {

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace GameLogic
