/*
 * Moves timers between an idle pool and a table of live ones. Start takes a timer out of the pool
 * and registers its id; Update advances the ids in start order, and a timer that ends or is
 * stopped goes back to the pool at once. Its id is only marked in s_RemoveKeys, and the end of the
 * next completed pass drops marked ids from s_TimerKeys. An id in s_TimerKeys may therefore have
 * no timer, which is why lookups go through GetTimerById.
 */
#include "framework/events/TimerManager.h"

#include <algorithm>
#include <exception>

#include "framework/VT_Exceptions.h"

namespace fw {

// The index holds raw pointers, so timers still running at exit have to be deleted by hand; ids
// whose timer has already ended find nothing.
TimerManager::LiveTimers::~LiveTimers() {
  // s_TimerKeys is declared first, so it is still alive here; it holds every live id.
  for (std::uint32_t id : s_TimerKeys)
    if (Timer* const* timer = index.Find(id)) delete *timer;
}

void TimerManager::Init(int count) {
  // The pool marks the first call; later calls ignore count and keep the existing tables.
  if (!s_TimerPool) {
    s_TimerPool = std::make_unique<ObjectPool<Timer>>(count);
    s_TimerKeys.reserve(8);
    s_Timers = std::make_unique<LiveTimers>();
    s_RemoveKeys = std::make_unique<detail::FlatIndex<std::uint32_t, bool>>(8);
  } else {
    StopAllTimers();
  }
  m_bPaused = false;
}

std::uint32_t TimerManager::StartTimer(float delay, Timer::FinalAction finalAction) {
  return Start(delay, 0, 1, std::move(finalAction), nullptr);
}

std::uint32_t TimerManager::StartTimer(float delay, float interval, std::uint32_t iterations,
                                       Timer::FinalAction finalAction, Timer::UpdateAction updataAction) {
  return Start(delay, interval, iterations, std::move(finalAction), std::move(updataAction));
}

std::uint32_t TimerManager::StartLoopableTimer(float delay, float interval, Timer::UpdateAction updataAction) {
  return Start(delay, interval, Timer::INFINITE, nullptr, std::move(updataAction));
}

std::uint32_t TimerManager::StartLoopableTimer(float interval, Timer::UpdateAction updataAction) {
  return Start(interval, interval, Timer::INFINITE, nullptr, std::move(updataAction));
}

std::uint32_t TimerManager::Start(float delay, float interval, std::uint32_t iterations, Timer::FinalAction finalAction,
                                  Timer::UpdateAction updateAction) {
  if (!s_TimerPool) VT_Exceptions::Throw("TimerManager: Init must run before a timer starts");
  // Ownership passes from the smart pointer to the table here, and Release wraps the pointer again
  // on the way back.
  Timer* timer = s_TimerPool->New().release();
  timer->SetTimer(delay, interval, iterations, std::move(finalAction), std::move(updateAction));
  s_TimerKeys.push_back(timer->Id());
  s_Timers->index.Insert(timer->Id(), timer);
  return timer->Id();
}

Timer* TimerManager::GetTimerById(std::uint32_t id) {
  if (!s_Timers) return nullptr;
  Timer* const* found = s_Timers->index.Find(id);
  return found ? *found : nullptr;
}

Timer* TimerManager::GetTimerByName(const Timer::FinalAction& finalAction) {
  // Ids of ended timers may still be listed; they give null and are passed over.
  for (std::uint32_t id : s_TimerKeys)
    if (Timer* timer = GetTimerById(id); timer && timer->FinalDelegate() == finalAction) return timer;
  return nullptr;
}

void TimerManager::Release(Timer* timer) { s_TimerPool->Store(std::unique_ptr<Timer>(timer)); }

void TimerManager::ClearTimer(Timer* timer) {
  if (!timer) return;
  // Read before Reset, which sets the timer's id to 0.
  const std::uint32_t id = timer->Id();
  s_Timers->index.Erase(id);
  // A marked id has already had its timer returned, and storing the same pointer twice would give
  // it two owners.
  if (s_RemoveKeys->Find(id)) return;
  s_RemoveKeys->Insert(id, true);
  timer->Reset();
  Release(timer);
}

void TimerManager::StopTimer(std::uint32_t id) { ClearTimer(GetTimerById(id)); }

void TimerManager::StopTimer(const Timer::FinalAction& finalAction) {
  // Loopable timers have no final callback, so an empty action must not reach the search.
  if (!finalAction) return;
  ClearTimer(GetTimerByName(finalAction));
}

void TimerManager::StopAllTimers() {
  // By index: a final callback elsewhere in the pass may be running this.
  for (size_t i = 0; i < s_TimerKeys.size(); ++i) ClearTimer(GetTimerById(s_TimerKeys[i]));
}

void TimerManager::SetPaused(std::uint32_t id, bool bPause) {
  if (Timer* timer = GetTimerById(id)) timer->SetPaused(bPause);
}

void TimerManager::SetPaused(const Timer::FinalAction& finalAction, bool bPause) {
  if (Timer* timer = GetTimerByName(finalAction)) timer->SetPaused(bPause);
}

bool TimerManager::IsPaused(std::uint32_t id) {
  Timer* timer = GetTimerById(id);
  return timer && timer->IsPaused();
}

bool TimerManager::IsPaused(const Timer::FinalAction& finalAction) {
  Timer* timer = GetTimerByName(finalAction);
  return timer && timer->IsPaused();
}

void TimerManager::AdvanceTimer(std::uint32_t id) {
  Timer* timer = GetTimerById(id);
  if (!timer) return;
  try {
    timer->UpdateTimer();
  } catch (const std::exception& e) {
    VT_Exceptions::Process(e);
  }
  // The update callback may have stopped this timer (and a start may even have
  // taken it out of the pool again under a new id).
  if (GetTimerById(id) != timer || !timer->ShouldClear()) return;
  // Unregistered before the final callback, so stopping its own id in there finds nothing. The
  // timer is not yet in the pool either, so a start made by the callback cannot be handed this
  // same object.
  s_Timers->index.Erase(id);
  try {
    timer->FinalCallback();
  } catch (const std::exception& e) {
    // The timer has ended all the same; it must not stay registered.
    VT_Exceptions::Process(e);
  }
  if (s_RemoveKeys->Find(id)) return;
  s_RemoveKeys->Insert(id, true);
  // Needs no Reset first: SetTimer assigns every field when the timer is used again.
  Release(timer);
}

void TimerManager::Update() {
  // A paused manager adds no time to its timers, so they resume where they stood.
  if (m_bPaused || !s_TimerPool) return;
  // Timers started by callbacks are appended behind n and first advance next frame.
  const size_t n = s_TimerKeys.size();
  // Walks by index because a start inside a callback may reallocate the vector. Stopping never
  // shortens it during the pass, so n stays in range.
  for (size_t i = 0; i < n; ++i) AdvanceTimer(s_TimerKeys[i]);
  if (s_RemoveKeys->size() == 0) return;
  // Keeps the remaining ids in start order. The marks are cleared only afterwards, because the
  // predicate reads them.
  std::erase_if(s_TimerKeys, [](std::uint32_t id) { return s_RemoveKeys->Find(id) != nullptr; });
  s_RemoveKeys->Clear();
}

}  // namespace fw
