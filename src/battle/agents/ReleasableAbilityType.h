// The kinds of releasable ability, as abilities, the release behaviour and the
// attack component's per-kind additions name them.
#pragma once

#include <cstdint>

namespace GameLogic {

enum class ReleasableAbilityType : std::uint8_t { None = 0, Normal = 1, Little = 2, Ultimate = 3 };

}  // namespace GameLogic
