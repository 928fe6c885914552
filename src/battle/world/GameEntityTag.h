// Kinds of battle entity and camp relations. The tag values are single bits,
// but every test compares them for equality.
#pragma once

#include <cstdint>

namespace GameLogic {

enum class GameEntityTag : std::int32_t {
  Agent = 1,
  Bullet = 2,
  Collision = 4,
  Virtual = 8,
};

enum class CampRalation : std::int32_t {
  None = 0,
  Self = 1,
  Hostile = 2,
};

}  // namespace GameLogic
