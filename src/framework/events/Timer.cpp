/*
 * SetTimer arms the object, UpdateTimer adds up frame time and makes the update calls, and
 * ShouldClear tells the owner when to finish with FinalCallback. Elapsed time includes the delay,
 * so repeat n falls due at delay + n x interval.
 */
#include "framework/events/Timer.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Time.h"

namespace fw {

void Timer::SetTimer(float delay, float interval, std::uint32_t iterations, FinalAction finalAction,
                     UpdateAction updateAction) {
  m_Id = GenTimerId();
  m_Delay = delay;
  m_Interval = interval > 0 ? interval : 0;
  // A count of 0 still gives one repeat.
  m_InvokeCount = std::max(iterations, 1u);
  m_FinalDelegate = std::move(finalAction);
  m_UpdateDelegate = std::move(updateAction);
  // A pooled timer carries the state of its last use, and Reset does not touch the fields from
  // here on.
  m_bIsPaused = false;
  m_bIsEnd = false;
  m_ElapsedTime = 0;
  m_CurrentCycleElapsedTime = 0;
  m_CurrentInvokeCount = 0;
}

void Timer::UpdateTimer() {
  if (m_bIsPaused || m_bIsEnd) return;
  if (!m_FinalDelegate && !m_UpdateDelegate) {
    m_Interval = 0;
    return;
  }
  m_ElapsedTime += platform::engine::Time::deltaTime();
  if (m_ElapsedTime < m_Delay) return;
  // A copy: the callback may stop this timer, which forgets its callbacks.
  const UpdateAction update = m_UpdateDelegate;
  // Without an interval the update callback gets the delay as its seconds.
  if (m_CurrentInvokeCount == 0 && m_Interval < 0.00001f) {
    m_CurrentInvokeCount = 1;
    if (update) update(m_Delay);
    return;
  }
  if (m_CurrentInvokeCount >= m_InvokeCount) return;
  // With delay 1, interval 0.5 and one call made, an elapsed time of 2.1 gives 2.1 - 0.5 - 1 =
  // 0.6, so the second call is made and 0.1 stays in the cycle.
  const float cycle = m_ElapsedTime - m_Interval * static_cast<float>(m_CurrentInvokeCount) - m_Delay;
  m_CurrentCycleElapsedTime = cycle;
  if (cycle < m_Interval) return;
  m_CurrentCycleElapsedTime -= m_Interval;
  ++m_CurrentInvokeCount;
  if (update) update(m_Interval);
}

bool Timer::ShouldClear() const {
  if (!m_FinalDelegate && !m_UpdateDelegate) return true;
  if (m_InvokeCount == INFINITE && m_Interval > 0) return false;
  // Delay 1 with 3 repeats of 0.5 is over once 2.5 seconds have elapsed.
  return std::max(m_Interval * static_cast<float>(m_InvokeCount) + m_Delay - m_ElapsedTime, 0.0f) == 0.0f;
}

void Timer::FinalCallback() {
  const FinalAction final = std::exchange(m_FinalDelegate, FinalAction());
  m_bIsEnd = true;
  if (final) final(m_Id);
}

void Timer::Reset() {
  m_Interval = 0;
  m_Id = 0;
  m_Delay = 0;
  m_FinalDelegate = FinalAction();
  m_UpdateDelegate = UpdateAction();
}

float Timer::RemainingTime() const {
  if (m_InvokeCount == INFINITE && m_Interval > 0) return 4294967296.0f;
  return std::max(m_Delay + m_Interval * static_cast<float>(m_InvokeCount) - m_ElapsedTime, 0.0f);
}

}  // namespace fw
