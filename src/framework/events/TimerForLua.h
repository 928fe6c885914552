// The frame timers as the scripts see them: script functions become the timer
// callbacks and ids travel as unsigned numbers. A callback whose script fails
// (or whose interpreter has gone) is logged, never raised into the timer pass.
// Main thread.
#pragma once

#include <cstdint>

#include "platform/lua/LuaEnv.h"

namespace fw {

class TimerForLua {
 public:
  static std::uint32_t StartTimer(float delay, float interval, const platform::lua::LuaFunction& updataAction);
  static std::uint32_t StartTimer(float delay, const platform::lua::LuaFunction& finalAction);
  static std::uint32_t StartTimerWithNumber(float delay, float interval, std::uint32_t intervalCount,
                                            const platform::lua::LuaFunction& finalAction,
                                            const platform::lua::LuaFunction& updataAction);
  static void StopTimer(std::uint32_t id);
  static void PauseTimer(std::uint32_t id, bool paused);

  // Binds the class as "fw.TimerForLua".
  static void Bind(platform::lua::LuaEnv& env);
};

}  // namespace fw
