// Timer: one framework timer (delay, repeat interval, number of repeats, a final
// callback and an update callback, a pause flag), advanced by TimerManager on the
// engine's scaled frame time. Timers are pooled by TimerManager; ids count from 0
// (0 is a valid timer) and are never reset. Main thread only.
#pragma once

#include <cstdint>

#include "framework/events/Delegate.h"

namespace fw {

class Timer {
 public:
  using FinalAction = Delegate<void(std::uint32_t id)>;
  using UpdateAction = Delegate<void(float seconds)>;

  // As the number of repeats: an endless repeating timer.
  static constexpr std::uint32_t INFINITE = 4294967295u;
  // The next id to give; wraps after 2^32 timers.
  static inline std::uint32_t s_AutoTimerId = 0;

  void SetTimer(float delay, float interval, std::uint32_t iterations, FinalAction finalAction,
                UpdateAction updateAction);
  // Advances by the engine's scaled frame time; at most one update call.
  void UpdateTimer();
  bool ShouldClear() const;
  // Ends the timer: the final callback (forgotten first, so it runs once even when
  // it throws) gets the id.
  void FinalCallback();
  // Interval, id and delay to 0; both callbacks forgotten.
  void Reset();

  const FinalAction& FinalDelegate() const { return m_FinalDelegate; }
  bool IsPaused() const { return m_bIsPaused; }
  void SetPaused(bool bPause) { m_bIsPaused = bPause; }
  bool IsDelayCall() const { return m_Delay > 0; }
  // Delay + interval x repeats - elapsed, at least 0; 4294967296 for an endless
  // repeating timer.
  float RemainingTime() const;
  static std::uint32_t GenTimerId() { return s_AutoTimerId++; }
  std::uint32_t Id() const { return m_Id; }

 private:
  std::uint32_t m_Id = 0;
  float m_Delay = 0;
  float m_Interval = 0;
  std::uint32_t m_InvokeCount = 1;
  FinalAction m_FinalDelegate;
  UpdateAction m_UpdateDelegate;
  bool m_bIsPaused = false;
  bool m_bIsEnd = false;
  std::uint32_t m_CurrentInvokeCount = 0;
  float m_ElapsedTime = 0;
  float m_CurrentCycleElapsedTime = 0;
};

}  // namespace fw
