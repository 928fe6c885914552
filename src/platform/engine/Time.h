// The current engine's time values, as components read them during a frame.
// Frame values change once per frame at the start of Engine::RunFrame;
// realtimeSinceStartup reads the engine's clock live. Without an engine every
// value is its default. Main thread only.
#pragma once

namespace platform::engine {

class Time {
 public:
  // The frame's duration multiplied by timeScale, in seconds.
  static float deltaTime();
  // The frame's duration as given to RunFrame, in seconds.
  static float unscaledDeltaTime();
  // Scaled seconds since the first frame, and the unscaled counterpart.
  static float time();
  static float unscaledTime();
  // 1 by default; 0 stands game time (and fixed steps) still; negative values are refused.
  static float timeScale();
  static void SetTimeScale(float scale);
  // Scaled seconds per fixed step; 0.02 by default. Values of 0 or below are refused.
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  // Frames begun so far; 1 during the first frame.
  static int frameCount();
  // Real seconds since the engine was created, from its clock.
  static float realtimeSinceStartup();
};

}  // namespace platform::engine
