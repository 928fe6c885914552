// TimerManager: the process-wide table of running framework timers, addressed by
// id, advanced once per frame by the manager component's Update. The table is
// static (one per process); the component only brings the per-frame and
// application-pause callbacks. s_Timers owns the live timers, the pool the idle
// ones; a timer is in exactly one of them. Ids leave s_TimerKeys at the end of the
// frame pass, so callbacks may start, stop and pause timers, their own included.
// A callback that throws is reported and costs only its own call. Init(count)
// must run before the first start. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/containers/ObjectPool.h"
#include "framework/Singleton.h"
#include "framework/events/Timer.h"
#include "framework/detail/FlatIndex.h"

namespace fw {

class TimerManager : public SceneSingleton<TimerManager> {
 public:
  static constexpr int k_InitTimerNum = 8;

  // First call: creates the pool (capacity `count`) and the tables. Later calls
  // stop every live timer without final callbacks. Both un-pause the manager.
  void Init(int count);

  // One-shot: no interval, one repeat, no update callback.
  static std::uint32_t StartTimer(float delay, Timer::FinalAction finalAction);
  static std::uint32_t StartTimer(float delay, float interval, std::uint32_t iterations, Timer::FinalAction finalAction,
                                  Timer::UpdateAction updataAction);
  // Endless: INFINITE repeats, no final callback.
  static std::uint32_t StartLoopableTimer(float delay, float interval, Timer::UpdateAction updataAction);
  static std::uint32_t StartLoopableTimer(float interval, Timer::UpdateAction updataAction);

  // No final callback for a stopped timer; unknown ids do nothing.
  static void StopTimer(std::uint32_t id);
  // The first live timer (in start order) whose final callback equals finalAction.
  static void StopTimer(const Timer::FinalAction& finalAction);
  static void StopAllTimers();

  static void SetPaused(std::uint32_t id, bool bPause);
  static void SetPaused(const Timer::FinalAction& finalAction, bool bPause);
  static bool IsPaused(std::uint32_t id);
  static bool IsPaused(const Timer::FinalAction& finalAction);

  // Live timers; ids whose removal waits for the end of the pass.
  static int TimerCount() { return static_cast<int>(s_Timers ? s_Timers->index.size() : 0); }
  static int KeyCount() { return static_cast<int>(s_TimerKeys.size()); }

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override { m_bPaused = paused; }

 private:
  static std::uint32_t Start(float delay, float interval, std::uint32_t iterations, Timer::FinalAction finalAction,
                             Timer::UpdateAction updateAction);
  static Timer* GetTimerById(std::uint32_t id);
  static Timer* GetTimerByName(const Timer::FinalAction& finalAction);
  static void ClearTimer(Timer* timer);
  static void Release(Timer* timer);
  static void AdvanceTimer(std::uint32_t id);

  static inline std::unique_ptr<ObjectPool<Timer>> s_TimerPool;
  static inline std::vector<std::uint32_t> s_TimerKeys;
  // The live timers by id, owned here: taken out of the pool at start, put back
  // at the end, freed with the table at exit.
  struct LiveTimers {
    detail::FlatIndex<std::uint32_t, Timer*> index{8};
    ~LiveTimers();
  };
  static inline std::unique_ptr<LiveTimers> s_Timers;
  static inline std::unique_ptr<detail::FlatIndex<std::uint32_t, bool>> s_RemoveKeys;
  static inline bool m_bPaused = false;
};

}  // namespace fw

FW_TYPE_KEY(fw::TimerManager, "Vantor.Common.Timer.TimerManager");
