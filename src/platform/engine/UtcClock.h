// The engine's wall clock in UTC, to the millisecond, and the local time
// zone's offset: what dated records (analytics events, stored times) read.
// Tests set a source of their own. Safe from any thread; Set on the main
// thread while nothing reads.
#pragma once

#include <chrono>
#include <functional>

namespace platform::engine {

class UtcClock {
 public:
  using TimePoint = std::chrono::sys_time<std::chrono::milliseconds>;

  static TimePoint Now();
  // Null restores the system's clock.
  static void Set(std::function<TimePoint()> source);
  // The local zone's offset from UTC at this moment, in minutes.
  static int LocalOffsetMinutes();
};

// Which thread is the main one: the one that started the process, unless the
// host names another (before any other thread asks).
class MainThread {
 public:
  static bool IsCurrent();
  static void SetCurrent();
};

}  // namespace platform::engine
