// The camera stand-in and the screen it draws on: an orthographic camera keeps
// only its size (half the visible height in world units), as nothing renders;
// the screen's pixel size is a process-wide setting the host may change.
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace platform::engine {

class Screen {
 public:
  static int width() { return s_width; }
  static int height() { return s_height; }
  static void SetResolution(int width, int height) {
    s_width = width;
    s_height = height;
  }

 private:
  static inline int s_width = 1920;
  static inline int s_height = 1080;
};

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5.0f;
};

}  // namespace platform::engine
