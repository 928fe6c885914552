// The battle timer: delayed and repeating callbacks on a battle clock (a world's
// game time or no-pause time, or an entity's). It never reads the wall clock: its
// owner calls Update() after advancing the clock, so everything it runs is
// deterministic. Tasks run in order of due time rounded to 5 decimals, equal
// times in insertion order (each insertion, re-timing included, goes after every
// task of the same rounded time). Task records live in a pool of fixed chunks
// that the timer and its handles share; the schedule holds (rounded due time,
// insertion number, record) entries over it, one run per due time in insertion
// order, and an entry whose record was re-timed or unscheduled since is dropped
// when it reaches the front. A record is reused only once its task has left the schedule and no
// handle names it, so a handle never dangles: once its task has left (run out,
// cancelled and dropped, cleared, or its timer destroyed) it reads as invalid
// and its operations do nothing. Main thread only; a timer must outlive each of
// its own Update() calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "battle/world/GameTime.h"

namespace GameLogic {

namespace timer_detail {
struct Record;
struct Schedule;
struct TaskStore;
}

class Timer {
 public:
  static constexpr std::int32_t Time_Precision = 5;

  using Action = std::function<void()>;

  struct Task {
    Task(float actionTime_, Action action_);

    float actionTime = 0.0f;
    float circleTime = 0.0f;
    Action action;
    std::int32_t countLimit = 0;
    std::int32_t runedCount = 0;
    bool toDestroy = false;

    void SetActionTime(float t) { actionTime = t; }
    void SetCountLimit(std::int32_t n) { countLimit = n; }
    void Cancel() { toDestroy = true; }
    // Above 0 rounded to 5 decimals, other values as given.
    void SetCircleTime(float c);
    void CheckCountLimit();
    // Runs the callback unless destroyed; a failure is logged, and the run counts.
    void Invoke();
  };

  // Names one task record; copies name the same one.
  class TaskHandle {
   public:
    TaskHandle() = default;
    TaskHandle(const TaskHandle& other);
    TaskHandle(TaskHandle&& other) noexcept;
    TaskHandle& operator=(TaskHandle other) noexcept;
    ~TaskHandle();

    bool IsValid() const;
    // Copies of one handle, and handles of one task, are equal.
    bool operator==(const TaskHandle& other) const { return m_store == other.m_store && m_slot == other.m_slot; }
    float GetLeftTime() const;
    float GetActionTime() const;
    // Marks the task to be dropped when due and forgets it.
    void Cancel();
    void SetCircleTime(float c);
    void ResetTime(float delayTime);
    void SetCountLimit(std::int32_t limit);
    // The task, or null for an empty or cancelled handle. Good until this
    // handle changes.
    const Task* task() const;

   private:
    friend class Timer;
    TaskHandle(timer_detail::TaskStore* store, std::uint32_t slot);
    Task* Get() const;
    void Release() noexcept;

    timer_detail::TaskStore* m_store = nullptr;
    std::uint32_t m_slot = 0;
  };

  explicit Timer(std::shared_ptr<GameTime> gameTime);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Schedules `action` at now + delayTime; a missing action gives an empty handle.
  TaskHandle AddDelayAction(float delayTime, float circleTime, Action action);
  // Schedules `action` at `time` as given, one-shot, ordered among the tasks of
  // its time as the task whose callback is running now is ordered: as if both
  // had been scheduled together. For one task standing for a series of tasks
  // scheduled at once, each scheduling the next. Outside a callback it goes
  // after every task of its time, as any insertion.
  TaskHandle AddFollowingAction(float time, Action action);
  // Runs, in schedule order, every task due at the clock's current time, including
  // tasks scheduled for now by a running task. A task runs at most once per
  // update: one whose next due time does not move past now (a repeat interval
  // below the clock's float resolution, or a callback re-timing its own task into
  // the past) waits for the next update instead of running again at once.
  void Update() {
    if (HasDue()) RunDue();
  }
  // False only when Update would run nothing now.
  bool HasDue() const { return m_scheduled != 0 && MayRun(); }
  // Takes the handle's task out, sets its due time to `time` as given, inserts
  // it again. Nothing for a task of another timer or of none.
  void ResetTime(const TaskHandle& handle, float time);
  // Removes every task; every handle becomes invalid.
  void Clear();
  // Debug walk: logs "Check Faild" at the first task due before its predecessor.
  void Check() const;

  // The scheduled tasks in schedule order, one handle each (for the scripts).
  std::vector<TaskHandle> Tasks() const;
  // Takes the handle's task out of the schedule at once: every handle of it
  // reads as invalid. Nothing for a task of another timer or of none.
  void Remove(const TaskHandle& handle);
  // True for a valid handle of one of this timer's tasks.
  bool Holds(const TaskHandle& handle) const { return handle.m_store == m_store && handle.IsValid(); }

  GameTime& gameTime() const { return *m_gameTime; }
  std::size_t Count() const { return m_scheduled; }

 private:
  // 16 bytes, so that a large schedule's runs touch few cache lines.
  struct Entry {
    double dueKey;
    // The insertion number above the record's slot: ordering by it orders by
    // insertion, as insertion numbers are unique.
    std::uint64_t order;
    std::uint32_t slot() const { return static_cast<std::uint32_t>(order); }
    std::uint64_t sequence() const { return order >> 32; }
  };
  static constexpr std::uint32_t kNone = ~0u;
  friend struct timer_detail::Schedule;
  // Schedule order: the earliest rounded due time first, then the earliest
  // insertion. Branch-free, as the schedule meets it at random.
  static bool Earlier(const Entry& a, const Entry& b) {
    return (a.dueKey < b.dueKey) | (!(b.dueKey < a.dueKey) & (a.order < b.order));
  }

  void SchedulePush(const Entry& entry);
  void SchedulePopFront();
  void Renumber();
  // False only when RunDue would run nothing: no entry of the schedule, stale or
  // not, due by now (the top is the earliest of them all), and no task set
  // aside by an enclosing update. A time below the quiet bound answers at
  // once, as the bound is -inf while a task is set aside: most updates make
  // no key and read only the timer's first line.
  bool MayRun() const {
    const float now = m_gameTime->currentTime;
    if (now < m_quietBelow) return false;
    return !(m_topKey > NowKey(now)) || !m_deferred.empty();
  }
  // The due time as every comparison of the schedule sees it.
  static double DueKey(float time);
  // A task's due key: DueKey, with a time that is not a number due at once,
  // before every other, so that the schedule's order stays total.
  static double TaskKey(float time);
  // The key of the clock's time now. Every entity's timer reads the same time
  // in a tick, so the last time keyed is kept for all of them: a pure
  // function's last result, whichever timer asks.
  static double NowKey(float now) {
    thread_local float keyedTime = 0.0f;
    thread_local double keyedNow = 0.0;
    if (!(now == keyedTime)) {
      keyedTime = now;
      keyedNow = DueKey(now);
    }
    return keyedNow;
  }
  // Keeps m_topKey the top's due key after each change of the schedule or of the
  // set-aside list, and m_quietBelow a time below which every time keys
  // before it while nothing is set aside, -inf while something is.
  void TopChanged();
  // A float whose due key, and so (the rounding never decreases) the key of
  // every time below it, is below `key`; -inf when none is found at once.
  static float QuietBelow(double key);
  void RunDue();
  void Insert(std::uint32_t slot);
  void ResetTime(std::uint32_t slot, float time);
  void Unschedule(std::uint32_t slot);
  timer_detail::Record& RecordAt(std::uint32_t slot) const;
  bool Current(const Entry& entry) const;
  std::uint32_t FirstRunnable();
  // Every update asks twice, and the list is nearly always empty.
  void RestoreDeferred() {
    if (!m_deferred.empty()) RestoreDeferredEntries();
  }
  void RestoreDeferredEntries();
  std::vector<Entry> ScheduleInOrder() const;

  // What the test of every update reads comes first, in four words side by
  // side (an entity's timer shares its entity's third line with the entity's
  // own pass fields); the rest only once something may be due.
  // Below the top's due time, +inf for an empty schedule, -inf while a task is
  // set aside (see TopChanged).
  float m_quietBelow = std::numeric_limits<float>::infinity();
  std::uint32_t m_updateSerial = 0;
  std::size_t m_scheduled = 0;
  // The store's clock, which the store keeps alive.
  GameTime* m_gameTime;
  // The top entry's due key, +inf for an empty schedule; read only once the
  // clock has come near it.
  double m_topKey = std::numeric_limits<double>::infinity();
  // Due entries whose task already ran in the update in progress, out of the
  // schedule until it ends so that they never hide the tasks due after them.
  std::vector<Entry> m_deferred;
  timer_detail::TaskStore* m_store;
  // The store's first chunk of records, once it has one: nearly every timer
  // keeps all its tasks there, and reaching a record through it skips the
  // store and its chunk list, two loads that each may miss.
  timer_detail::Record* m_firstRecords = nullptr;
  // The store's schedule.
  timer_detail::Schedule* m_schedule;
  std::uint64_t m_nextSequence = 0;
  // Updates of this timer in progress (one runs inside another's callback).
  std::uint32_t m_updatesRunning = 0;
  // The record whose callback an update is running, kNone between callbacks.
  std::uint32_t m_runningSlot = kNone;
};

}  // namespace GameLogic
