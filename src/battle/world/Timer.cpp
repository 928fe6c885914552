#include "battle/world/Timer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "battle/world/GameDebug.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {
using fw::FloatUtil;
constexpr std::int32_t kPrecision = Timer::Time_Precision;
constexpr std::uint64_t kLastSequence = 0xFFFFFFFFu;
// A large schedule's records are misses: the next few due are fetched ahead.
constexpr std::size_t kRecordsAhead = 8;

}  // namespace

double Timer::DueKey(float time) { return FloatUtil::RoundToDouble(time, kPrecision); }

double Timer::TaskKey(float time) {
  const double key = DueKey(time);
  return std::isnan(key) ? -std::numeric_limits<double>::infinity() : key;
}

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

// The schedule: one run of entries per due key, each in schedule order, and a
// heap of the keys that have one. Tasks share few due times (the ticks they
// fall on), so an entry finds its run by a hash of its key and nearly always
// appends to it, and the front leaves by a step along its run; only a new or
// used-up run moves the small heap of keys. The order of the entries is total
// (keys that are numbers, insertion numbers unique), so they leave in the one
// order any priority queue of them gives. New entries wait in a list of their
// own, with the earliest entry kept as they come, and join their runs when an
// entry is to leave: placed together, away from the records that scheduling
// writes, the runs' ends stay in cache.
struct Schedule {
  using Entry = Timer::Entry;
  static constexpr std::uint32_t kNone = Timer::kNone;

  struct Run {
    double key = 0.0;
    // Entries before it have left.
    std::uint32_t head = 0;
    std::vector<Entry> entries;
  };
  struct Key {
    double key;
    std::uint32_t run;
  };
  // A place of the hash table from keys to runs; kNone for an empty one.
  struct Place {
    double key = 0.0;
    std::uint32_t run = kNone;
  };

  bool Empty() const { return keys.empty() && waiting.empty(); }
  const Entry& Front() const { return front; }
  // How far the front lies into its run.
  std::size_t FrontPlace() {
    Settle();
    return runs[keys.front().run].head;
  }
  // The entries due after the front in its run, nearest first: `ahead`
  // places on, or null past its end.
  const Entry* Ahead(std::size_t ahead) {
    Settle();
    const Run& r = runs[keys.front().run];
    const std::size_t at = r.head + ahead;
    return at < r.entries.size() ? &r.entries[at] : nullptr;
  }

  void Push(const Entry& entry) {
    if (Empty() || Timer::Earlier(entry, front)) front = entry;
    waiting.push_back(entry);
  }

  void PopFront() {
    Settle();
    const std::uint32_t first = keys.front().run;
    Run& r = runs[first];
    if (++r.head == r.entries.size()) {
      std::pop_heap(keys.begin(), keys.end(), LaterKey);
      keys.pop_back();
      ErasePlace(r.key);
      FreeRun(first);
    }
    if (!keys.empty()) {
      const Run& next = runs[keys.front().run];
      front = next.entries[next.head];
    }
  }

  // Every entry, stale or not, in no particular order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (const Key& k : keys) {
      const Run& r = runs[k.run];
      for (std::size_t i = r.head; i < r.entries.size(); ++i) visit(r.entries[i]);
    }
    for (const Entry& e : waiting) visit(e);
  }

  void Clear() {
    for (const Key& k : keys) FreeRun(k.run);
    keys.clear();
    waiting.clear();
    std::fill(table.begin(), table.end(), Place{});
  }

 private:
  void Settle() {
    if (waiting.empty()) return;
    for (const Entry& e : waiting) Join(e);
    waiting.clear();
  }

  void Join(const Entry& entry) {
    // -0 and +0 are one due time.
    const double key = entry.dueKey + 0.0;
    Run& r = runs[FindOrAddRun(key)];
    std::vector<Entry>& list = r.entries;
    if (list.size() == r.head || list.back().order < entry.order) {
      list.push_back(entry);
    } else if (r.head > 0 && entry.order < list[r.head].order) {
      // Before every entry left in the run: into the room the front left.
      list[--r.head] = entry;
    } else {
      // A following task takes the place of the task scheduling it.
      const auto at = std::upper_bound(list.begin() + r.head, list.end(), entry,
                                       [](const Entry& a, const Entry& b) { return a.order < b.order; });
      list.insert(at, entry);
    }
  }

  static bool LaterKey(const Key& a, const Key& b) { return b.key < a.key; }

  static std::size_t Hash(double key) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(key);
    bits ^= bits >> 31;
    bits *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(bits ^ (bits >> 29));
  }

  std::uint32_t FindOrAddRun(double key) {
    if (2 * (keys.size() + 1) > table.size()) Grow();
    const std::size_t mask = table.size() - 1;
    std::size_t i = Hash(key) & mask;
    for (; table[i].run != kNone; i = (i + 1) & mask) {
      if (table[i].key == key) return table[i].run;
    }
    std::uint32_t run;
    if (!freeRuns.empty()) {
      run = freeRuns.back();
      freeRuns.pop_back();
    } else {
      run = static_cast<std::uint32_t>(runs.size());
      runs.emplace_back();
    }
    runs[run].key = key;
    table[i] = Place{key, run};
    keys.push_back(Key{key, run});
    std::push_heap(keys.begin(), keys.end(), LaterKey);
    return run;
  }

  void Grow() {
    const std::size_t size = table.empty() ? 16 : table.size() * 2;
    table.assign(size, Place{});
    const std::size_t mask = size - 1;
    for (const Key& k : keys) {
      std::size_t i = Hash(k.key) & mask;
      while (table[i].run != kNone) i = (i + 1) & mask;
      table[i] = Place{k.key, k.run};
    }
  }

  // Linear probing's removal: each later place of the cluster whose home
  // lies outside the stretch from the hole on moves back into the hole.
  void ErasePlace(double key) {
    const std::size_t mask = table.size() - 1;
    std::size_t hole = Hash(key) & mask;
    while (!(table[hole].key == key && table[hole].run != kNone)) hole = (hole + 1) & mask;
    for (std::size_t next = (hole + 1) & mask; table[next].run != kNone; next = (next + 1) & mask) {
      const std::size_t home = Hash(table[next].key) & mask;
      const bool homeBetween = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (homeBetween) continue;
      table[hole] = table[next];
      hole = next;
    }
    table[hole] = Place{};
  }

  // A run keeps its room for the next key it takes.
  void FreeRun(std::uint32_t run) {
    runs[run].entries.clear();
    runs[run].head = 0;
    freeRuns.push_back(run);
  }

  // The earliest entry, placed or waiting; meaningless while empty.
  Entry front{};
  std::vector<Entry> waiting;
  std::vector<Key> keys;
  std::vector<Run> runs;
  std::vector<std::uint32_t> freeRuns;
  // A power of two places, at most half of them taken.
  std::vector<Place> table;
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
    for (std::size_t s = firstFree; s < freeSummary.size(); ++s) {
      if (freeSummary[s] == 0) continue;
      firstFree = s;
      const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(freeSummary[s]));
      const auto bit = static_cast<std::uint32_t>(std::countr_zero(freeBits[word]));
      const auto slot = static_cast<std::uint32_t>(word * 64 + bit);
      freeBits[word] &= freeBits[word] - 1;
      if (freeBits[word] == 0) freeSummary[s] &= ~(std::uint64_t{1} << (word % 64));
      return slot;
    }
    firstFree = freeSummary.size();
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
    firstFree = std::min<std::size_t>(firstFree, slot / (64 * 64));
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
  // No word of the summary below it has a free record.
  std::size_t firstFree = 0;
  // The timer's and each handle's.
  std::uint32_t refs = 1;
  Schedule schedule;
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
    : m_gameTime(gameTime.get()),
      m_store(new timer_detail::TaskStore(this, std::move(gameTime))),
      m_schedule(&m_store->schedule) {}

Timer::~Timer() {
  Clear();
  // Handles may keep the store a while: its schedule's room goes now.
  m_store->schedule = timer_detail::Schedule{};
  m_store->timer = nullptr;
  m_store->Unref();
}

Timer::TaskHandle Timer::AddDelayAction(float delayTime, float circleTime, Action action) {
  if (!action) return {};
  if (delayTime < 0.0f) GameDebug::ErrorLog("Timer: Add a action with nagetive delayTime");
  const std::uint32_t slot = m_store->Allocate();
  if (m_firstRecords == nullptr) m_firstRecords = m_store->chunks.front().get();
  Record& r = RecordAt(slot);
  // A new task's state, set in place: a free record holds no callback.
  Task& task = r.task;
  task.actionTime = FloatUtil::Round(m_gameTime->currentTime + delayTime, kPrecision);
  task.circleTime = 0.0f;
  task.SetCircleTime(circleTime);
  task.action = std::move(action);
  task.countLimit = 0;
  task.runedCount = 0;
  task.toDestroy = false;
  r.dueKey = TaskKey(r.task.actionTime);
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
  r.dueKey = TaskKey(time);
  r.timeResets = 0;
  r.ranInUpdate = 0;
  r.scheduled = true;
  ++m_scheduled;
  if (running == kNone || !RecordAt(running).scheduled) {
    Insert(slot);
  } else {
    // The running task's insertion number: renumbering keeps it current.
    r.sequence = RecordAt(running).sequence;
    SchedulePush(Entry{r.dueKey, (r.sequence << 32) | slot});
  }
  return TaskHandle(m_store, slot);
}

void Timer::TopChanged() {
  m_topKey = m_schedule->Empty() ? std::numeric_limits<double>::infinity() : m_schedule->Front().dueKey;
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
  while (!m_schedule->Empty()) {
    const Entry& front = m_schedule->Front();
    if (!Current(front)) {
      SchedulePopFront();
      continue;
    }
    if (front.dueKey > now) break;
    const Record& r = RecordAt(front.slot());
    if (r.ranInUpdate == m_updateSerial && !r.task.toDestroy) {
      m_deferred.push_back(front);
      SchedulePopFront();
      continue;
    }
    top = &front;
    // The next tasks to run are most likely the next ones of the front's
    // run: their records are fetched while earlier ones run, the first few
    // of a run as it starts and then one more at each step.
    for (std::size_t ahead = m_schedule->FrontPlace() == 0 ? 1 : kRecordsAhead; ahead <= kRecordsAhead; ++ahead) {
      const Entry* next = m_schedule->Ahead(ahead);
      if (!next) break;
      const auto* record = reinterpret_cast<const char*>(&RecordAt(next->slot()));
      __builtin_prefetch(record);
      __builtin_prefetch(record + sizeof(Record) - 1);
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
    SchedulePush(e);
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
  r.dueKey = TaskKey(time);
  r.timeResets += 1;
  Insert(slot);
}

void Timer::Insert(std::uint32_t slot) {
  Record& r = RecordAt(slot);
  if (m_nextSequence > kLastSequence) Renumber();
  r.sequence = m_nextSequence++;
  const Entry entry{r.dueKey, (r.sequence << 32) | slot};
  // A stale front, most often the old entry of the repeating task that is
  // being re-timed as it runs, gives way to the new entry at once: dropping a
  // stale entry changes no order, and the next look at the front need not
  // drop it.
  if (!m_schedule->Empty() && !Current(m_schedule->Front())) {
    m_schedule->PopFront();
    m_schedule->Push(entry);
    TopChanged();
    return;
  }
  SchedulePush(entry);
}

// Insertion numbers are 32 bits in an entry; once they run out, the scheduled
// tasks are numbered again from 0 in schedule order, which keeps every order.
void Timer::Renumber() {
  const auto stale = [this](const Entry& e) { return !Current(e); };
  std::vector<Entry> scheduled;
  m_schedule->ForEach([&](const Entry& e) {
    if (!stale(e)) scheduled.push_back(e);
  });
  std::erase_if(m_deferred, stale);
  std::uint64_t next = 0;
  for (const Entry& e : ScheduleInOrder()) RecordAt(e.slot()).sequence = next++;
  m_nextSequence = next;
  for (auto* list : {&scheduled, &m_deferred}) {
    for (Entry& e : *list) e.order = (RecordAt(e.slot()).sequence << 32) | e.slot();
  }
  // In order, each run is built by appending.
  std::sort(scheduled.begin(), scheduled.end(), Earlier);
  m_schedule->Clear();
  for (const Entry& e : scheduled) m_schedule->Push(e);
  TopChanged();
}

void Timer::SchedulePush(const Entry& entry) {
  // Only an entry that goes to the front changes what TopChanged keeps.
  const bool mayTop = m_schedule->Empty() || Earlier(entry, m_schedule->Front());
  m_schedule->Push(entry);
  if (mayTop) TopChanged();
}

void Timer::SchedulePopFront() {
  m_schedule->PopFront();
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
  m_schedule->ForEach([&](const Entry& e) {
    if (Current(e)) entries.push_back(e);
  });
  for (const Entry& e : m_deferred) {
    if (Current(e)) entries.push_back(e);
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
  // Its entry stays in the schedule and is dropped as stale when it reaches the front.
  if (Holds(handle)) Unschedule(handle.m_slot);
}

void Timer::Clear() {
  // In schedule order, each callback dropped as its task leaves.
  const std::vector<Entry> entries = ScheduleInOrder();
  m_schedule->Clear();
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
