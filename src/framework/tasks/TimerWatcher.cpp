/*
 * Logs the time between construction and disposal, taken from the steady clock, which changes to
 * the system time do not move.
 */
#include "framework/tasks/TimerWatcher.h"

#include "framework/text/Format.h"
#include "platform/engine/Debug.h"

namespace fw {

TimerWatcher::TimerWatcher(std::string tag) : m_Tag(std::move(tag)), m_start(std::chrono::steady_clock::now()) {}

TimerWatcher::~TimerWatcher() { Dispose(); }

void TimerWatcher::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
  platform::engine::Debug::Log(Format("<b>{0}</b> step cost time:<b>{1}(ms)</b>", m_Tag, elapsed));
}

}  // namespace fw
