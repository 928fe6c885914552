/*
 * Wraps a script function in a keyed delegate that calls it through CallScript, then hands the
 * delegate to TimerManager. The script keeps the returned id, which is what StopTimer and
 * PauseTimer take.
 */
#include "framework/events/TimerForLua.h"

#include <atomic>

#include "framework/text/Log.h"
#include "framework/events/TimerManager.h"

namespace fw {
namespace {

using platform::lua::LuaFunction;

// Each script callback is its own keyed delegate, so stopping by id never
// confuses two timers that run the same script function.
DelegateKey NextKey() {
  static std::atomic<std::uint64_t> counter{0};
  static const char owner = 0;
  // The address of this static cannot equal that of another live object, and the counter sets
  // apart the keys made here; the first one gets 1.
  return {&owner, ++counter};
}

template <class... A>
void CallScript(const LuaFunction& function, const char* what, A... args) {
  if (!function) return;
  auto r = function.Call(args...);
  if (!r.ok()) {
    // The failure ends here as a log line, or silently when Log::Error() gives null.
    if (auto* log = Log::Error()) log->Put("TimerForLua {0} failed: {1}\n{2}", what, r.error().message, r.error().traceback);
  }
}

Timer::FinalAction Final(const LuaFunction& function) {
  // Returns an empty delegate, not one around an empty function: Timer tests its delegates and
  // counts a timer with neither callback as finished.
  if (!function) return nullptr;
  // Captured by copy, since the caller's reference may be gone when the timer fires.
  return Timer::FinalAction::Keyed(NextKey(), [function](std::uint32_t id) { CallScript(function, "final", id); });
}

Timer::UpdateAction Update(const LuaFunction& function) {
  if (!function) return nullptr;
  return Timer::UpdateAction::Keyed(NextKey(), [function](float seconds) { CallScript(function, "update", seconds); });
}

}  // namespace

std::uint32_t TimerForLua::StartTimer(float delay, float interval, const LuaFunction& updataAction) {
  return TimerManager::StartLoopableTimer(delay, interval, Update(updataAction));
}

std::uint32_t TimerForLua::StartTimer(float delay, const LuaFunction& finalAction) {
  return TimerManager::StartTimer(delay, Final(finalAction));
}

std::uint32_t TimerForLua::StartTimerWithNumber(float delay, float interval, std::uint32_t intervalCount,
                                                const LuaFunction& finalAction, const LuaFunction& updataAction) {
  // Timer runs a count of 0 as 1, and repeats 4294967295 without end when the interval is above 0.
  return TimerManager::StartTimer(delay, interval, intervalCount, Final(finalAction), Update(updataAction));
}

void TimerForLua::StopTimer(std::uint32_t id) { TimerManager::StopTimer(id); }

void TimerForLua::PauseTimer(std::uint32_t id, bool paused) { TimerManager::SetPaused(id, paused); }

void TimerForLua::Bind(platform::lua::LuaEnv& env) {
  // StartTimer is overloaded, so the casts pick the function for each registration: with an
  // interval the callback is the repeating update, without one it is the final call.
  env.Class<TimerForLua>("fw.TimerForLua")
      .Function("StartTimer", static_cast<std::uint32_t (*)(float, float, const LuaFunction&)>(&TimerForLua::StartTimer))
      .Function("StartTimer", static_cast<std::uint32_t (*)(float, const LuaFunction&)>(&TimerForLua::StartTimer))
      .Function("StartTimerWithNumber", &TimerForLua::StartTimerWithNumber)
      .Function("StopTimer", &TimerForLua::StopTimer)
      .Function("PauseTimer", &TimerForLua::PauseTimer);
}

}  // namespace fw
