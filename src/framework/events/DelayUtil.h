// DelayUtil<T>: the pending delayed calls of one owner, advanced by the owner
// through Update(dt); each call has an id (1, 2, 3, ... until Clear) by which it
// is cancelled or re-timed. It owns every call record; a record is either pending
// (in m_Items) or free (in m_Caches), never both, and serves one call at a time.
// Callbacks may remove or re-time any call, their own included, schedule new ones
// and clear the list. A failing callback is reported and retried at each later
// Update. Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/text/Log.h"
#include "framework/containers/OrderDictionary.h"
#include "framework/VT_Exceptions.h"

namespace fw {

template <class T>
class DelayUtil {
 public:
  static constexpr std::int32_t DEF_ACTIONS_CAPACITY = 16;
  static inline const T EMPTY_ARG{};
  using Callback = std::function<void(const T& arg)>;

  struct DelayItem {
    std::uint32_t ID = 0;
    float Time = 0;
    Callback Action;
    T Arg = EMPTY_ARG;

    void Set(std::uint32_t id, float time, Callback action, const T& arg) {
      ID = id;
      Time = time;
      Action = std::move(action);
      Arg = arg;
    }
    void Clear() {
      Action = nullptr;
      ID = 0;
      Time = 0;
      Arg = EMPTY_ARG;
    }
  };

  // With INVALID_FOR_ERROR the instance is unusable: inactive, no list, no cache.
  explicit DelayUtil(std::int32_t capacity = DEF_ACTIONS_CAPACITY, bool INVALID_FOR_ERROR = false);
  DelayUtil(const DelayUtil&) = delete;
  DelayUtil& operator=(const DelayUtil&) = delete;

  void SetActive(bool active) { m_IsActive = active; }
  // The new id, or 0 (with the error "Delayed call error!! is not valid delay
  // utility") when inactive, unusable or without a callback.
  std::uint32_t DelayCall(float delayTime, Callback callback) {
    return DelayCall(delayTime, std::move(callback), EMPTY_ARG);
  }
  std::uint32_t DelayCall(float delayTime, Callback callback, const T& arg);
  void Update(float dt);
  void Remove(std::uint32_t id);
  // The seconds left become delayTime; a call re-timed from its own callback
  // stays pending instead of ending.
  void AlterDelayTime(std::uint32_t id, float delayTime);
  // Drops every pending call; ids start again at 1.
  void Clear();

  int Count() const { return m_Items ? m_Items->Count() : 0; }
  bool IsPending(std::uint32_t id) const { return m_Items && m_Items->Contains(id); }

 private:
  DelayItem* TakeRecord();
  void Free(DelayItem* item);
  void Finish(DelayItem* item);

  bool m_IsActive = false;
  std::uint32_t m_IdRoller = 0;
  std::unique_ptr<OrderDictionary<std::uint32_t, DelayItem*>> m_Items;
  // Free records in FIFO order, as a ring over m_Caches (size = records made).
  std::vector<DelayItem*> m_Caches;
  size_t m_cacheHead = 0;
  size_t m_cacheCount = 0;
  std::vector<std::unique_ptr<DelayItem>> m_records;
  // The call whose callback runs now: its node stays linked until the callback
  // returns, so that the walk can step past it.
  DelayItem* m_running = nullptr;
  bool m_runningRemoved = false;
  bool m_runningRetimed = false;
  bool m_clearedInWalk = false;
};

template <class T>
DelayUtil<T>::DelayUtil(std::int32_t capacity, bool INVALID_FOR_ERROR) {
  if (INVALID_FOR_ERROR) return;
  m_IsActive = true;
  m_Items = std::make_unique<OrderDictionary<std::uint32_t, DelayItem*>>(capacity);
  for (std::int32_t i = 0; i < capacity; ++i) {
    m_records.push_back(std::make_unique<DelayItem>());
    m_Caches.push_back(m_records.back().get());
  }
  m_cacheCount = m_Caches.size();
}

template <class T>
typename DelayUtil<T>::DelayItem* DelayUtil<T>::TakeRecord() {
  if (m_cacheCount == 0) {
    // Grow the ring by one slot; it is empty, so the order is kept trivially.
    m_records.push_back(std::make_unique<DelayItem>());
    m_Caches.push_back(nullptr);
    m_cacheHead = 0;
    return m_records.back().get();
  }
  DelayItem* item = m_Caches[m_cacheHead];
  // The ring wraps by a compare rather than a division: this runs for every call.
  if (++m_cacheHead == m_Caches.size()) m_cacheHead = 0;
  --m_cacheCount;
  return item;
}

template <class T>
void DelayUtil<T>::Free(DelayItem* item) {
  item->Clear();
  size_t tail = m_cacheHead + m_cacheCount;
  if (tail >= m_Caches.size()) tail -= m_Caches.size();
  m_Caches[tail] = item;
  ++m_cacheCount;
}

template <class T>
void DelayUtil<T>::Finish(DelayItem* item) {
  m_Items->Remove(item->ID);
  Free(item);
}

template <class T>
std::uint32_t DelayUtil<T>::DelayCall(float delayTime, Callback callback, const T& arg) {
  if (!m_IsActive || !callback || !m_Items) {
    if (auto* log = Log::Error()) log->Put("Delayed call error!! is not valid delay utility");
    return 0;
  }
  const std::uint32_t id = ++m_IdRoller;
  DelayItem* item = TakeRecord();
  item->Set(id, delayTime, std::move(callback), arg);
  m_Items->Add(id, item);
  return id;
}

template <class T>
void DelayUtil<T>::Update(float dt) {
  // A nested Update from a callback would run the call that is running now again.
  if (!m_IsActive || !m_Items || m_running) return;
  m_clearedInWalk = false;
  auto e = m_Items->GetEnumerator();
  bool more = e.MoveNext();
  while (more) {
    DelayItem* item = e.Current().Value;
    // Calls scheduled while the last one runs wait for the next Update.
    auto peek = e;
    const bool hasNext = peek.MoveNext();
    item->Time -= dt;
    if (item->Time > 0) {
      more = e.MoveNext();
      continue;
    }
    m_running = item;
    m_runningRemoved = m_runningRetimed = false;
    bool failed = false;
    try {
      if (item->Action) item->Action(item->Arg);
    } catch (const std::exception& ex) {
      VT_Exceptions::Process(ex, false);
      failed = true;
    }
    m_running = nullptr;
    if (m_clearedInWalk) {
      Free(item);
      return;
    }
    // Step past the call (still linked) to its live successor before it goes.
    more = hasNext && e.MoveNext();
    if (m_runningRemoved || (!failed && !m_runningRetimed)) Finish(item);
  }
}

template <class T>
void DelayUtil<T>::Remove(std::uint32_t id) {
  if (!m_Items) return;
  DelayItem* item = nullptr;
  if (!m_Items->TryGetValue(id, item)) return;
  if (item == m_running) {
    m_runningRemoved = true;
    return;
  }
  Finish(item);
}

template <class T>
void DelayUtil<T>::AlterDelayTime(std::uint32_t id, float delayTime) {
  if (!m_Items) return;
  DelayItem* item = nullptr;
  if (!m_Items->TryGetValue(id, item)) return;
  item->Time = delayTime;
  if (item == m_running) m_runningRetimed = true;
}

template <class T>
void DelayUtil<T>::Clear() {
  if (!m_Items) return;
  for (auto e = m_Items->GetEnumerator(); e.MoveNext();)
    if (e.Current().Value != m_running) Free(e.Current().Value);
  m_Items->Clear();
  m_IdRoller = 0;
  if (m_running) m_clearedInWalk = true;
}

}  // namespace fw
