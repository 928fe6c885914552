#include "battle/world/Timer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <utility>

#include "battle/world/GameDebug.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {
using fw::FloatUtil;
constexpr std::int32_t kPrecision = Timer::Time_Precision;
constexpr std::uint64_t kLastSequence = 0xFFFFFFFFu;

}  // namespace

double Timer::DueKey(float time) { return FloatUtil::RoundToDouble(time, kPrecision); }

namespace timer_detail {

struct Record {
  Record() : task(0.0f, nullptr) {}
  Timer::Task task;
  double dueKey = 0.0;
  // Insertion number of the record's current place in the schedule.
  std::uint64_t sequence = 0;
  // Handles naming the record, and the update running its callback.
  std::uint32_t refs = 0;
  // Counts re-timings, so that an update sees a callback re-time its own task.
  std::uint32_t timeResets = 0;
  std::uint32_t ranInUpdate = 0;
  bool scheduled = false;
};

// The records of one timer, shared with its handles: it goes when the timer and
// the last handle have gone. Chunks never move, so a record stays where it is
// while its callback runs, even when that callback schedules more tasks.
struct TaskStore {
  static constexpr std::uint32_t kChunkBits = 8;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

  TaskStore(Timer* owner, std::shared_ptr<GameTime> gameTime) : timer(owner), clock(std::move(gameTime)) {}

  Record& at(std::uint32_t slot) { return chunks[slot >> kChunkBits][slot & (kChunkSize - 1)]; }

  // The lowest free record, so that a schedule that shrinks and grows again
  // keeps to the front of the pool.
  std::uint32_t Allocate() {
    for (std::size_t s = 0; s < freeSummary.size(); ++s) {
      if (freeSummary[s] == 0) continue;
      const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(freeSummary[s]));
      const auto bit = static_cast<std::uint32_t>(std::countr_zero(freeBits[word]));
      const auto slot = static_cast<std::uint32_t>(word * 64 + bit);
      freeBits[word] &= freeBits[word] - 1;
      if (freeBits[word] == 0) freeSummary[s] &= ~(std::uint64_t{1} << (word % 64));
      return slot;
    }
    if (made == chunks.size() * kChunkSize) chunks.push_back(std::make_unique<Record[]>(kChunkSize));
    if (made % 64 == 0) freeBits.push_back(0);
    if (made % (64 * 64) == 0) freeSummary.push_back(0);
    return made++;
  }
  // The callback goes last, once the record is free: its captures may reach the timer.
  void Free(std::uint32_t slot) {
    Record& r = at(slot);
    const Timer::Action drop = std::move(r.task.action);
    r.task.action = nullptr;
    freeBits[slot / 64] |= std::uint64_t{1} << (slot % 64);
    freeSummary[slot / (64 * 64)] |= std::uint64_t{1} << ((slot / 64) % 64);
  }
  void ReleaseRecord(std::uint32_t slot) {
    Record& r = at(slot);
    if (--r.refs == 0 && !r.scheduled) Free(slot);
  }
  void Unref() {
    if (--refs == 0) delete this;
  }

  // Null once the timer is gone.
  Timer* timer;
  std::shared_ptr<GameTime> clock;
  std::vector<std::unique_ptr<Record[]>> chunks;
  std::uint32_t made = 0;
  // A bit per record made, set while it is free; a bit per word of those, set
  // while the word has a free record.
  std::vector<std::uint64_t> freeBits;
  std::vector<std::uint64_t> freeSummary;
  // The timer's and each handle's.
  std::uint32_t refs = 1;
};

}  // namespace timer_detail

using timer_detail::Record;

Timer::Task::Task(float actionTime_, Action action_)
    : actionTime(FloatUtil::Round(actionTime_, kPrecision)), action(std::move(action_)) {}

void Timer::Task::SetCircleTime(float c) { circleTime = c > 0.0f ? FloatUtil::Round(c, kPrecision) : c; }

void Timer::Task::CheckCountLimit() {
  if (countLimit <= 0) return;
  runedCount += 1;
  if (runedCount >= countLimit) toDestroy = true;
}

void Timer::Task::Invoke() {
  if (toDestroy) return;
  if (action) {
    try {
      action();
    } catch (const std::exception& e) {
      GameDebug::ErrorLog("Timer.Invoke Error :{0}", e.what());
    } catch (...) {
      GameDebug::ErrorLog("Timer.Invoke Error :{0}", "unknown failure");
    }
  }
  CheckCountLimit();
}

Timer::TaskHandle::TaskHandle(timer_detail::TaskStore* store, std::uint32_t slot) : m_store(store), m_slot(slot) {
  ++m_store->refs;
  ++m_store->at(m_slot).refs;
}

Timer::TaskHandle::TaskHandle(const TaskHandle& other) : m_store(other.m_store), m_slot(other.m_slot) {
  if (!m_store) return;
  ++m_store->refs;
  ++m_store->at(m_slot).refs;
}

Timer::TaskHandle::TaskHandle(TaskHandle&& other) noexcept
    : m_store(std::exchange(other.m_store, nullptr)), m_slot(other.m_slot) {}

Timer::TaskHandle& Timer::TaskHandle::operator=(TaskHandle other) noexcept {
  std::swap(m_store, other.m_store);
  std::swap(m_slot, other.m_slot);
  return *this;
}

Timer::TaskHandle::~TaskHandle() { Release(); }

void Timer::TaskHandle::Release() noexcept {
  timer_detail::TaskStore* store = std::exchange(m_store, nullptr);
  if (!store) return;
  store->ReleaseRecord(m_slot);
  store->Unref();
}

Timer::Task* Timer::TaskHandle::Get() const { return m_store ? &m_store->at(m_slot).task : nullptr; }

const Timer::Task* Timer::TaskHandle::task() const { return Get(); }

bool Timer::TaskHandle::IsValid() const { return m_store && m_store->at(m_slot).scheduled; }

float Timer::TaskHandle::GetLeftTime() const {
  if (!m_store) return 0.0f;
  return Get()->actionTime - m_store->clock->currentTime;
}

float Timer::TaskHandle::GetActionTime() const { return m_store ? Get()->actionTime : 0.0f; }

void Timer::TaskHandle::Cancel() {
  if (!m_store) return;
  Get()->Cancel();
  Release();
}

void Timer::TaskHandle::SetCircleTime(float c) {
  if (Task* t = Get()) t->SetCircleTime(c);
}

void Timer::TaskHandle::ResetTime(float delayTime) {
  if (!m_store || !m_store->timer) return;
  m_store->timer->ResetTime(m_slot, m_store->clock->currentTime + delayTime);
}

void Timer::TaskHandle::SetCountLimit(std::int32_t limit) {
  if (Task* t = Get()) t->SetCountLimit(limit);
}


Timer::Timer(std::shared_ptr<GameTime> gameTime)
    : m_gameTime(gameTime.get()), m_store(new timer_detail::TaskStore(this, std::move(gameTime))) {}

Timer::~Timer() {
  Clear();
  m_store->timer = nullptr;
  m_store->Unref();
}

Timer::TaskHandle Timer::AddDelayAction(float delayTime, float circleTime, Action action) {
  if (!action) return {};
  if (delayTime < 0.0f) GameDebug::ErrorLog("Timer: Add a action with nagetive delayTime");
  Task task(m_gameTime->currentTime + delayTime, std::move(action));
  task.SetCircleTime(circleTime);
  const std::uint32_t slot = m_store->Allocate();
  if (m_firstRecords == nullptr) m_firstRecords = m_store->chunks.front().get();
  Record& r = RecordAt(slot);
  r.task = std::move(task);
  r.dueKey = DueKey(r.task.actionTime);
  r.timeResets = 0;
  r.ranInUpdate = 0;
  r.scheduled = true;
  ++m_scheduled;
  Insert(slot);
  return TaskHandle(m_store, slot);
}

Timer::TaskHandle Timer::AddFollowingAction(float time, Action action) {
  if (!action) return {};
  const std::uint32_t running = m_runningSlot;
  const std::uint32_t slot = m_store->Allocate();
  if (m_firstRecords == nullptr) m_firstRecords = m_store->chunks.front().get();
  Record& r = RecordAt(slot);
  r.task = Task(0.0f, std::move(action));
  r.task.actionTime = time;
  r.dueKey = DueKey(time);
  r.timeResets = 0;
  r.ranInUpdate = 0;
  r.scheduled = true;
  ++m_scheduled;
  if (running == kNone || !RecordAt(running).scheduled) {
    Insert(slot);
  } else {
    // The running task's insertion number: renumbering keeps it current.
    r.sequence = RecordAt(running).sequence;
    HeapPush(Entry{r.dueKey, (r.sequence << 32) | slot});
  }
  return TaskHandle(m_store, slot);
}

void Timer::TopChanged() {
  m_topKey = m_heap.empty() ? std::numeric_limits<double>::infinity() : m_heap.front().dueKey;
  // A set-aside task makes every update's test ask further, whatever the
  // clock, and so does an update in progress until it ends: every task
  // leaving the top would look for a new bound, and without one the test
  // asks the top itself, which answers the same.
  m_quietBelow = m_deferred.empty() && m_updatesRunning == 0 ? QuietBelow(m_topKey)
                                                              : -std::numeric_limits<float>::infinity();
}

float Timer::QuietBelow(double key) {
  constexpr float kNoFloat = -std::numeric_limits<float>::infinity();
  // Every finite time keys below +inf; NaN and -inf have nothing below them.
  if (key == std::numeric_limits<double>::infinity()) return std::numeric_limits<float>::infinity();
  if (!(key > -std::numeric_limits<double>::infinity())) return kNoFloat;
  // A step of the rounding below the key, then a few floats lower where the
  // floats there are coarser than the step.
  float below = static_cast<float>(key - 1e-5);
  for (int tries = 0; tries < 4; ++tries) {
    if (DueKey(below) < key) return below;
    below = std::nextafter(below, kNoFloat);
  }
  return kNoFloat;
}

void Timer::RunDue() {
  // The quiet bound is found again once the outermost update ends, however it ends.
  struct Running {
    Timer& timer;
    explicit Running(Timer& t) : timer(t) { ++timer.m_updatesRunning; }
    ~Running() {
      if (--timer.m_updatesRunning == 0) timer.TopChanged();
    }
  } running(*this);
  // Tasks an enclosing update set aside may run again in this one.
  RestoreDeferred();
  const float now = m_gameTime->currentTime;
  const std::uint32_t serial = ++m_updateSerial;
  for (std::uint32_t slot; (slot = FirstRunnable()) != kNone;) {
    Record& r = RecordAt(slot);
    if (r.task.toDestroy) {
      Unschedule(slot);
      continue;
    }
    const std::uint32_t resets = r.timeResets;
    r.ranInUpdate = serial;
    // Held while the callback runs, which may clear the timer, cancel the task
    // or re-time it.
    ++r.refs;
    const std::uint32_t outerRunning = std::exchange(m_runningSlot, slot);
    r.task.Invoke();
    m_runningSlot = outerRunning;
    if (r.scheduled) {
      if (r.task.toDestroy) {
        Unschedule(slot);
      } else if (r.timeResets != resets) {
        // Re-timed by its own callback: stays where that put it.
      } else if (r.task.circleTime > 0.0f) {
        // Re-timed from this update, not from the old due time.
        ResetTime(slot, now + r.task.circleTime);
      } else {
        Unschedule(slot);
      }
    }
    m_store->ReleaseRecord(slot);
  }
  RestoreDeferred();
}

Record& Timer::RecordAt(std::uint32_t slot) const {
  return slot < timer_detail::TaskStore::kChunkSize ? m_firstRecords[slot] : m_store->at(slot);
}

bool Timer::Current(const Entry& entry) const {
  const Record& r = RecordAt(entry.slot());
  return r.scheduled && r.sequence == entry.sequence();
}

std::uint32_t Timer::FirstRunnable() {
  const double now = NowKey(m_gameTime->currentTime);
  const Entry* top = nullptr;
  while (!m_heap.empty()) {
    const Entry& front = m_heap.front();
    if (!Current(front)) {
      HeapPopTop();
      continue;
    }
    if (front.dueKey > now) break;
    const Record& r = RecordAt(front.slot());
    if (r.ranInUpdate == m_updateSerial && !r.task.toDestroy) {
      m_deferred.push_back(front);
      HeapPopTop();
      continue;
    }
    top = &front;
    // The next task to run is one of the top's children: its record is
    // fetched while this one runs.
    for (std::size_t child = 1; child <= kHeapArity && child < m_heap.size(); ++child) {
      __builtin_prefetch(&RecordAt(m_heap[child].slot()));
    }
    break;
  }
  // A task set aside and cancelled since is dropped in its turn.
  const Entry* dropped = nullptr;
  for (const Entry& e : m_deferred) {
    if (!Current(e) || !RecordAt(e.slot()).task.toDestroy || e.dueKey > now) continue;
    if (!dropped || Earlier(e, *dropped)) dropped = &e;
  }
  if (dropped && (!top || Earlier(*dropped, *top))) return dropped->slot();
  return top ? top->slot() : kNone;
}

void Timer::RestoreDeferredEntries() {
  for (const Entry& e : m_deferred) {
    if (!Current(e)) continue;
    HeapPush(e);
  }
  m_deferred.clear();
  TopChanged();
}

void Timer::ResetTime(const TaskHandle& handle, float time) {
  if (handle.m_store == m_store) ResetTime(handle.m_slot, time);
}

void Timer::ResetTime(std::uint32_t slot, float time) {
  Record& r = RecordAt(slot);
  if (!r.scheduled) return;
  // The old entry goes stale with the new insertion number.
  r.task.actionTime = time;
  r.dueKey = DueKey(time);
  r.timeResets += 1;
  Insert(slot);
}

void Timer::Insert(std::uint32_t slot) {
  Record& r = RecordAt(slot);
  if (m_nextSequence > kLastSequence) Renumber();
  r.sequence = m_nextSequence++;
  const Entry entry{r.dueKey, (r.sequence << 32) | slot};
  // A stale top, most often the old entry of the repeating task that is being
  // re-timed as it runs, gives way to the new entry at once: dropping a stale
  // entry changes no order, and the next look at the top need not drop it.
  if (!m_heap.empty() && !Current(m_heap.front())) {
    m_heap.push_back(entry);
    HeapPopTop();
    return;
  }
  HeapPush(entry);
}

// Insertion numbers are 32 bits in an entry; once they run out, the scheduled
// tasks are numbered again from 0 in schedule order, which keeps every order.
void Timer::Renumber() {
  const auto stale = [this](const Entry& e) { return !Current(e); };
  std::erase_if(m_heap, stale);
  std::erase_if(m_deferred, stale);
  std::uint64_t next = 0;
  for (const Entry& e : ScheduleInOrder()) RecordAt(e.slot()).sequence = next++;
  m_nextSequence = next;
  for (auto* list : {&m_heap, &m_deferred}) {
    for (Entry& e : *list) e.order = (RecordAt(e.slot()).sequence << 32) | e.slot();
  }
  // A sorted array is a heap.
  std::sort(m_heap.begin(), m_heap.end(), Earlier);
  TopChanged();
}

void Timer::HeapPush(const Entry& entry) {
  // Only an entry that climbs to the top changes what TopChanged keeps: the
  // climb's last step is this same test.
  const bool mayTop = m_heap.empty() || Earlier(entry, m_heap.front());
  m_heap.push_back(entry);
  HeapClimb(m_heap.size() - 1, entry);
  if (mayTop) TopChanged();
}

// Puts the entry at the hole or above it, moving later parents down.
void Timer::HeapClimb(std::size_t hole, const Entry& entry) {
  while (hole > 0) {
    const std::size_t parent = (hole - 1) / kHeapArity;
    if (!Earlier(entry, m_heap[parent])) break;
    m_heap[hole] = m_heap[parent];
    hole = parent;
  }
  m_heap[hole] = entry;
}

// The hole left at the top goes down the earliest child all the way, and the
// last entry climbs back from there: fewer comparisons than stopping early, as
// the last entry nearly always belongs near the bottom.
void Timer::HeapPopTop() {
  const Entry last = m_heap.back();
  m_heap.pop_back();
  const std::size_t n = m_heap.size();
  if (n == 0) {
    TopChanged();
    return;
  }
  Entry* const heap = m_heap.data();
  std::size_t hole = 0;
  for (std::size_t first = 1; first < n; first = kHeapArity * hole + 1) {
    // Bound by memory in a large schedule: the children's children are
    // fetched before this level is decided.
    const std::size_t grandchildren = kHeapArity * first + 1;
    if (grandchildren + kHeapArity * kHeapArity <= n) {
      for (std::size_t k = 0; k < kHeapArity; ++k) __builtin_prefetch(&heap[grandchildren + k * kHeapArity]);
    }
    std::size_t child = first;
    if (first + kHeapArity <= n) {
      // A full family, compared in pairs and then the pairs' earlier ones.
      const std::size_t a = first + static_cast<std::size_t>(Earlier(heap[first + 1], heap[first]));
      const std::size_t b = first + 2 + static_cast<std::size_t>(Earlier(heap[first + 3], heap[first + 2]));
      child = Earlier(heap[b], heap[a]) ? b : a;
    } else {
      for (std::size_t other = first + 1; other < n; ++other) {
        if (Earlier(heap[other], heap[child])) child = other;
      }
    }
    heap[hole] = heap[child];
    hole = child;
  }
  HeapClimb(hole, last);
  TopChanged();
}

void Timer::Unschedule(std::uint32_t slot) {
  Record& r = RecordAt(slot);
  if (!r.scheduled) return;
  r.scheduled = false;
  --m_scheduled;
  if (r.refs == 0) m_store->Free(slot);
}

std::vector<Timer::Entry> Timer::ScheduleInOrder() const {
  std::vector<Entry> entries;
  for (const auto* list : {&m_heap, &m_deferred}) {
    for (const Entry& e : *list) {
      if (Current(e)) entries.push_back(e);
    }
  }
  std::sort(entries.begin(), entries.end(), Earlier);
  return entries;
}

std::vector<Timer::TaskHandle> Timer::Tasks() const {
  std::vector<TaskHandle> tasks;
  for (const Entry& e : ScheduleInOrder()) {
    TaskHandle handle(m_store, e.slot());
    if (handle.IsValid()) tasks.push_back(std::move(handle));
  }
  return tasks;
}

void Timer::Remove(const TaskHandle& handle) {
  // Its entry stays in the heap and is dropped as stale when it reaches the top.
  if (Holds(handle)) Unschedule(handle.m_slot);
}

void Timer::Clear() {
  // In schedule order, each callback dropped as its task leaves.
  const std::vector<Entry> entries = ScheduleInOrder();
  m_heap.clear();
  m_deferred.clear();
  TopChanged();
  for (const Entry& e : entries) Unschedule(e.slot());
}

void Timer::Check() const {
  float previous = 0.0f;
  for (const Entry& entry : ScheduleInOrder()) {
    const float t = RecordAt(entry.slot()).task.actionTime;
    if (FloatUtil::LessThan(t, previous, kPrecision)) {
      GameDebug::ErrorLog("Check Faild");
      return;
    }
    previous = t;
  }
}

}  // namespace GameLogic
