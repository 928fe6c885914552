// The kinds of releasable ability an agent carries, by which commands and the
// release behaviour pick an ability. A byte: records write it as its code.
#pragma once

#include <cstdint>

namespace GameLogic {

enum class ReleasableAbilityType : std::uint8_t {
  None = 0,
  Normal = 1,
  Little = 2,
  Ultimate = 3,
};

}  // namespace GameLogic
