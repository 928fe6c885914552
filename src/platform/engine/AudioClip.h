// A sound asset as the stand-in knows it: a name and a length in seconds.
// Shared by whoever holds it (sound maps, players); immutable after loading.
#pragma once

#include <string>

namespace platform::engine {

struct AudioClip {
  std::string name;
  float length = 0;
};

}  // namespace platform::engine
