/*
 * Answers from the system clock unless a replacement function is set, and compares the calling
 * thread with one remembered id.
 */
#include "platform/engine/UtcClock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace platform::engine {
namespace {

std::function<UtcClock::TimePoint()>& Source() {
  static std::function<UtcClock::TimePoint()> source;
  return source;
}

// Built on first use, so another file's static initialiser may ask before this file's own have
// run.
std::atomic<std::thread::id>& MainId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}

// Static initialisation runs on the thread that starts the process.
[[maybe_unused]] const bool g_mainIdTaken = (MainId(), true);

}  // namespace

UtcClock::TimePoint UtcClock::Now() {
  if (const auto& source = Source()) return source();
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

void UtcClock::Set(std::function<TimePoint()> source) { Source() = std::move(source); }

int UtcClock::LocalOffsetMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC, daylight saving included: 19800 gives 330, -12600 gives
  // -210.
  return static_cast<int>(local.tm_gmtoff / 60);
}

bool MainThread::IsCurrent() { return MainId().load(std::memory_order_relaxed) == std::this_thread::get_id(); }
void MainThread::SetCurrent() { MainId().store(std::this_thread::get_id(), std::memory_order_relaxed); }

}  // namespace platform::engine
