// The battle timer: delayed and repeating callbacks on a battle clock (a world's
// game time or no-pause time, or an entity's). It never reads the wall clock: its
// owner calls Update() after advancing the clock, so everything it runs is
// deterministic. Tasks sit in one schedule ordered by due time rounded to 5
// decimals, equal times in insertion order (each insertion, re-timing included,
// goes after every task of the same rounded time). The schedule is an ordered
// index, so an insertion costs log n wherever its time falls. A node is in at
// most one timer's schedule, and `owner` names that timer exactly while it is.
// Handles share their task's node, so a handle never dangles: once the task has
// left the schedule (run out, cancelled and dropped, cleared, or its timer destroyed)
// the handle reads as invalid and its operations do nothing.
// Main thread only; a timer must outlive each of its own Update() calls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "battle/world/GameTime.h"

namespace GameLogic {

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

  struct Node {
    explicit Node(Task t) : task(std::move(t)) {}
    Task task;
    Timer* owner = nullptr;
    // Insertion order among tasks of the same rounded due time.
    std::uint64_t sequence = 0;
    std::shared_ptr<GameTime> clock;
    // The schedule's own reference while scheduled; dropped when the node leaves.
    std::shared_ptr<Node> self;
    // Counts re-timings, so that Update sees a callback re-time its own task.
    std::uint32_t timeResets = 0;
    std::uint32_t ranInUpdate = 0;
  };

  class TaskHandle {
   public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<Node> n) : node(std::move(n)) {}

    bool IsValid() const { return node && node->owner != nullptr; }
    float GetLeftTime() const;
    float GetActionTime() const { return node ? node->task.actionTime : 0.0f; }
    void Cancel();
    void SetCircleTime(float c);
    void ResetTime(float delayTime);
    void SetCountLimit(std::int32_t limit);

    std::shared_ptr<Node> node;
  };

  explicit Timer(std::shared_ptr<GameTime> gameTime);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Schedules `action` at now + delayTime; a missing action gives an empty handle.
  TaskHandle AddDelayAction(float delayTime, float circleTime, Action action);
  // Runs, in schedule order, every task due at the clock's current time, including
  // tasks scheduled for now by a running task. A task runs at most once per
  // update: one whose next due time does not move past now (a repeat interval
  // below the clock's float resolution, or a callback re-timing its own task into
  // the past) waits for the next update instead of running again at once.
  void Update();
  // Takes the node out, sets its due time to `time` as given, inserts it again.
  // Nothing for a node of another timer or of none.
  void ResetTime(Node& node, float time);
  // Removes every task; every handle becomes invalid.
  void Clear();
  // Debug walk: logs "Check Faild" at the first task due before its predecessor.
  void Check() const;

  GameTime& gameTime() const { return *m_gameTime; }
  std::size_t Count() const { return sortedList.size(); }

 private:
  // The due time and sequence are copied into the entry so that ordering the
  // schedule never has to reach into the nodes.
  struct Entry {
    float actionTime;
    std::uint64_t sequence;
    Node* node;
  };
  struct DueOrder {
    bool operator()(const Entry& a, const Entry& b) const;
  };

  void Insert(Node& node);
  void Unlink(Node& node);
  Node* FirstRunnable() const;

  std::shared_ptr<GameTime> m_gameTime;
  // A node's due time and sequence never change while it is in here.
  std::set<Entry, DueOrder> sortedList;
  std::uint64_t m_nextSequence = 0;
  std::uint32_t m_updateSerial = 0;
};

}  // namespace GameLogic
