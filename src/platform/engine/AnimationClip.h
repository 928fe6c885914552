// An animation asset as the stand-in knows it: a name and a length in seconds.
// Shared by whoever holds it (containers, players); immutable after loading.
#pragma once

#include <string>

namespace platform::engine {

struct AnimationClip {
  std::string name;
  float length = 0;
};

}  // namespace platform::engine
