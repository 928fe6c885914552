// The input stand-in: nothing reads a device here, so the host or a test
// scripts what the components see: mouse buttons that went down this frame,
// the mouse position, the values of named input axes, the content cache's
// readiness and the hit of a ray cast from the screen into the scene (with the
// name of the layer of the collider hit). Scripted values hold until changed.
// Touches are scripted per finger (down, move, up in screen pixels) and read
// per frame: the first read in a frame derives each finger's phase from what
// was scripted since the frame before, as a device would report it.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "platform/engine/EngineMath.h"

namespace platform::engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  float deltaTime = 0.0f;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetMouseButtonDown(int button) { return button >= 0 && button < 3 && s_down[button]; }
  static Vector3 mousePosition() { return s_mouse; }
  // 0 for an axis never set.
  static float GetAxis(std::string_view axisName) {
    auto found = s_axes.find(axisName);
    return found == s_axes.end() ? 0.0f : found->second;
  }

  // Held: down now; up: released this frame.
  static bool GetMouseButton(int button) { return button >= 0 && button < 3 && s_held[button]; }
  static bool GetMouseButtonUp(int button) { return button >= 0 && button < 3 && s_up[button]; }

  static void SetMouseButtonDown(int button, bool down) {
    if (button >= 0 && button < 3) s_down[button] = down;
  }
  static void SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) s_held[button] = held;
  }
  static void SetMouseButtonUp(int button, bool up) {
    if (button >= 0 && button < 3) s_up[button] = up;
  }

  // Whether touches also raise mouse events (read by the UI; nothing here
  // turns one into the other).
  static bool simulateMouseWithTouches() { return s_simulateMouseWithTouches; }
  static void SetSimulateMouseWithTouches(bool on) { s_simulateMouseWithTouches = on; }

  // The touches of this frame, in the order their fingers went down.
  static int touchCount();
  // The touch at the index; a default touch outside the list.
  static Touch GetTouch(int index);
  // A finger that is down already moves there; a finger that is down again
  // before its lift was read keeps its lift for this frame and begins anew.
  static void TouchDown(int fingerId, Vector2 position);
  // Ignored for a finger that is not down.
  static void TouchMove(int fingerId, Vector2 position);
  static void TouchUp(int fingerId, Vector2 position);
  static void TouchCancel(int fingerId);
  static void SetMousePosition(Vector3 position) { s_mouse = position; }
  static void SetAxis(std::string axisName, float value) { s_axes[std::move(axisName)] = value; }
  static void Reset() {
    s_down[0] = s_down[1] = s_down[2] = false;
    s_held[0] = s_held[1] = s_held[2] = false;
    s_up[0] = s_up[1] = s_up[2] = false;
    s_mouse = {};
    s_axes.clear();
    s_fingers.clear();
    s_touches.clear();
    s_derivedFrame = -1;
  }

 private:
  struct Finger {
    int id = 0;
    Vector2 position;
    Vector2 reported;
    bool began = false;  // down since the last read
    bool down = true;
    bool lifted = false;  // up since the last read
    bool canceled = false;
  };
  static void Derive();

  static inline bool s_down[3] = {false, false, false};
  static inline bool s_held[3] = {false, false, false};
  static inline bool s_up[3] = {false, false, false};
  static inline bool s_simulateMouseWithTouches = true;
  static inline std::vector<Finger> s_fingers;
  static inline std::vector<Touch> s_touches;
  static inline int s_derivedFrame = -1;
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
