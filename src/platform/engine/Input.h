// The input stand-in: nothing reads a device here, so the host or a test
// scripts what the components see: mouse buttons that went down this frame,
// the mouse position, the values of named input axes, the content cache's
// readiness and the hit of a ray cast from the screen into the scene (with the
// name of the layer of the collider hit). Scripted values hold until changed.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/EngineMath.h"

namespace platform::engine {

class Input {
 public:
  static bool GetMouseButtonDown(int button) { return button >= 0 && button < 3 && s_down[button]; }
  static Vector3 mousePosition() { return s_mouse; }
  // 0 for an axis never set.
  static float GetAxis(std::string_view axisName) {
    auto found = s_axes.find(axisName);
    return found == s_axes.end() ? 0.0f : found->second;
  }

  static void SetMouseButtonDown(int button, bool down) {
    if (button >= 0 && button < 3) s_down[button] = down;
  }
  static void SetMousePosition(Vector3 position) { s_mouse = position; }
  static void SetAxis(std::string axisName, float value) { s_axes[std::move(axisName)] = value; }
  static void Reset() {
    s_down[0] = s_down[1] = s_down[2] = false;
    s_mouse = {};
    s_axes.clear();
  }

 private:
  static inline bool s_down[3] = {false, false, false};
  static inline Vector3 s_mouse;
  static inline std::map<std::string, float, std::less<>> s_axes;
};

struct RaycastHit {
  Vector3 point;
  std::string layer;
};

class Physics {
 public:
  // The scripted hit of a ray from the screen point into the scene, if any.
  static std::optional<RaycastHit> RaycastFromScreen(Vector3 /*screenPoint*/) { return s_hit; }
  static void SetScriptedHit(std::optional<RaycastHit> hit) { s_hit = std::move(hit); }

 private:
  static inline std::optional<RaycastHit> s_hit;
};

// Whether the engine's content cache can be used; ready unless a test says otherwise.
class Caching {
 public:
  static bool ready() { return s_ready; }
  static void SetReady(bool ready) { s_ready = ready; }

 private:
  static inline bool s_ready = true;
};

}  // namespace platform::engine
