// DelayUtil<T>: the pending delayed calls of one owner, advanced by the owner
// through Update(dt); each call has an id (1, 2, 3, ... until Clear) by which it
// is cancelled or re-timed. It owns every call record; a record is either pending
// (in m_pending) or free (in m_Caches), never both, and serves one call at a time.
// Callbacks may remove or re-time any call, their own included, schedule new ones
// and clear the list. A failing callback is reported and retried at each later
// Update. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "framework/text/Log.h"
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

    void Set(std::uint32_t id, float time, Callback&& action, const T& arg) {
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

  int Count() const { return static_cast<int>(m_pending.size() - m_first); }
  bool IsPending(std::uint32_t id) const { return Find(id) != kMissing; }

 private:
  struct Pending {
    std::uint32_t id;
    DelayItem* item;
  };
  static constexpr size_t kMissing = static_cast<size_t>(-1);

  // The place of the pending call with this id, or kMissing.
  size_t Find(std::uint32_t id) const;
  // The place of the call that followed it.
  size_t Unlist(size_t at);
  DelayItem* TakeRecord();
  void Free(DelayItem* item);

  bool m_IsActive = false;
  bool m_usable = false;
  std::uint32_t m_IdRoller = 0;
  // Pending calls in scheduling order. Each call takes the next id, so along
  // the list the ids rise (counted from the first one's, which also holds
  // across a wrap of the counter): a call is found by a search, not a hash,
  // and a due call leaves without a link to undo. Ids are dense unless calls
  // left from the middle, so the search usually starts on its answer.
  // The calls before m_first have left from the front, which the oldest
  // call mostly does: they are dropped when the list would grow, not moved
  // out at each leaving.
  std::vector<Pending> m_pending;
  size_t m_first = 0;
  // Free records in FIFO order, as a ring over m_Caches (size = records made).
  std::vector<DelayItem*> m_Caches;
  size_t m_cacheHead = 0;
  size_t m_cacheCount = 0;
  std::vector<std::unique_ptr<DelayItem>> m_records;
  // The call whose callback runs now: it stays listed until the callback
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
  m_usable = true;
  m_pending.reserve(static_cast<size_t>(std::max(capacity, 0)));
  for (std::int32_t i = 0; i < capacity; ++i) {
    m_records.push_back(std::make_unique<DelayItem>());
    m_Caches.push_back(m_records.back().get());
  }
  m_cacheCount = m_Caches.size();
}

template <class T>
size_t DelayUtil<T>::Find(std::uint32_t id) const {
  if (m_first == m_pending.size()) return kMissing;
  const std::uint32_t base = m_pending[m_first].id;
  // The oldest call, which leaves first as a rule.
  if (id == base) return m_first;
  const std::uint32_t want = id - base;
  const std::uint32_t last = m_pending.back().id - base;
  if (want > last) return kMissing;
  // Each place up the list adds at least one to the id: the call lies no
  // further in than `want` and no further from the end than `last - want`.
  const size_t end = m_pending.size() - 1;
  const size_t span = end - m_first;
  size_t lo = end - std::min<size_t>(span, last - want);
  size_t hi = m_first + std::min<size_t>(span, want);
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (m_pending[mid].id - base < want)
      lo = mid + 1;
    else
      hi = mid;
  }
  return m_pending[lo].id == id ? lo : kMissing;
}

template <class T>
size_t DelayUtil<T>::Unlist(size_t at) {
  if (at != m_first) {
    m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    return at;
  }
  if (++m_first == m_pending.size()) {
    m_pending.clear();
    m_first = 0;
  }
  return m_first;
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
std::uint32_t DelayUtil<T>::DelayCall(float delayTime, Callback callback, const T& arg) {
  if (!m_IsActive || !callback || !m_usable) {
    if (auto* log = Log::Error()) log->Put("Delayed call error!! is not valid delay utility");
    return 0;
  }
  const std::uint32_t id = ++m_IdRoller;
  DelayItem* item = TakeRecord();
  item->Set(id, delayTime, std::move(callback), arg);
  if (m_pending.size() == m_pending.capacity() && m_first > 0) {
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(m_first));
    m_first = 0;
  }
  m_pending.push_back(Pending{id, item});
  return id;
}

template <class T>
void DelayUtil<T>::Update(float dt) {
  // A nested Update from a callback would run the call that is running now again.
  if (!m_IsActive || !m_usable || m_running) return;
  m_clearedInWalk = false;
  size_t at = m_first;
  while (at < m_pending.size()) {
    DelayItem* item = m_pending[at].item;
    // Calls scheduled while the last one runs wait for the next Update.
    const bool hasNext = at + 1 < m_pending.size();
    item->Time -= dt;
    if (item->Time > 0) {
      ++at;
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
    if (!hasNext) {
      if (m_runningRemoved || (!failed && !m_runningRetimed)) {
        Unlist(Find(item->ID));
        Free(item);
      }
      return;
    }
    // The call is still listed, but calls before it may have left: the walk
    // goes on from its live successor.
    at = Find(item->ID);
    if (m_runningRemoved || (!failed && !m_runningRetimed)) {
      at = Unlist(at);
      Free(item);
    } else {
      ++at;
    }
  }
}

template <class T>
void DelayUtil<T>::Remove(std::uint32_t id) {
  const size_t at = Find(id);
  if (at == kMissing) return;
  DelayItem* item = m_pending[at].item;
  if (item == m_running) {
    m_runningRemoved = true;
    return;
  }
  Unlist(at);
  Free(item);
}

template <class T>
void DelayUtil<T>::AlterDelayTime(std::uint32_t id, float delayTime) {
  const size_t at = Find(id);
  if (at == kMissing) return;
  DelayItem* item = m_pending[at].item;
  item->Time = delayTime;
  if (item == m_running) m_runningRetimed = true;
}

template <class T>
void DelayUtil<T>::Clear() {
  if (!m_usable) return;
  for (size_t i = m_first; i < m_pending.size(); ++i)
    if (m_pending[i].item != m_running) Free(m_pending[i].item);
  m_pending.clear();
  m_first = 0;
  m_IdRoller = 0;
  if (m_running) m_clearedInWalk = true;
}

}  // namespace fw
