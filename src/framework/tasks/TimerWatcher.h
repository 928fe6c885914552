// A scoped stopwatch: created before a step, disposed (or destroyed) after it,
// it writes how many whole milliseconds the step took to the engine's log.
// Main thread.
#pragma once

#include <chrono>
#include <string>

namespace fw {

class TimerWatcher {
 public:
  explicit TimerWatcher(std::string tag);
  ~TimerWatcher();
  TimerWatcher(const TimerWatcher&) = delete;
  TimerWatcher& operator=(const TimerWatcher&) = delete;

  // Writes "<b>{tag}</b> step cost time:<b>{ms}(ms)</b>" once; later calls do nothing.
  void Dispose();

 private:
  std::string m_Tag;
  std::chrono::steady_clock::time_point m_start;
  bool m_disposed = false;
};

}  // namespace fw
