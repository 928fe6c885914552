// The creation arguments of a battle world, built by levels and by the scripts.
#pragma once

#include <cstdint>
#include <string>

namespace GameLogic {

struct CreateWorldArg {
  // Seed of the world's generator; 0 is replaced by 1.
  std::int32_t randomSeed = 0;
  bool disableAudio = false;
  bool disableDamageNumber = false;
  // The world runs without any presentation.
  bool noRepresent = false;
  // A recorded input-command record to replay; empty for none.
  std::string inputComds;
  // Ticks per second; 0 (or less) means 30.
  std::int32_t tickRate = 0;
  // Real seconds to wait before the first tick; 0 or less means none.
  float waitCleanTime = 0.0f;
};

}  // namespace GameLogic
