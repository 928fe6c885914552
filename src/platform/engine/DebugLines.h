// The engine's debug lines (the development view's DrawLine): recorded,
// never drawn. A line stays `duration` seconds of game time (0: the frame it
// was drawn in); lines past their time are dropped when the list is read,
// and the scene dump lists those left. Process-wide; main thread only.
#pragma once

#include <vector>

#include "platform/engine/EngineMath.h"

namespace platform::engine {

class DebugLines {
 public:
  struct Line {
    Vector3 start;
    Vector3 end;
    Color color;
    float until = 0.0f;
    bool depthTest = true;
  };
  static void DrawLine(Vector3 start, Vector3 end, Color color, float duration = 0.0f, bool depthTest = true);
  static const std::vector<Line>& Lines();
  static void Clear();
};

}  // namespace platform::engine
