/*
 * Measures seconds on the steady clock from the moment of construction and blocks the calling
 * thread until a chosen second on that scale.
 */
#include "platform/engine/Clock.h"

#include <chrono>
#include <thread>

namespace platform::engine {
namespace {

long long SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SystemClock::SystemClock() : originNanos_(SteadyNanos()) {}

// Subtracts as integers first, so the double carries only the elapsed part.
double SystemClock::Now() { return static_cast<double>(SteadyNanos() - originNanos_) * 1e-9; }

void SystemClock::SleepUntil(double seconds) {
  double wait = seconds - Now();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace platform::engine
