// The post-processing volume stand-in: the fields a volume carries and its
// enabled flag (a component's own). Nothing renders, so nothing reads them
// but the code that switches volumes. Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace platform::engine {

class Volume : public Component {
 public:
  // A global volume applies everywhere, a local one inside its colliders.
  bool isGlobal = true;
  float weight = 1.0f;
  float priority = 0.0f;
  // How far outside a local volume its effect fades in.
  float blendDistance = 0.0f;
};

}  // namespace platform::engine
