// CoroutinePool: the iterator tasks of one owner: a queue of tasks waiting to
// start, the running tasks (at most MaxCount) and those that finished in the
// current pass. It steps its tasks itself and reads what they yield: waits for
// seconds of game time, conditions, asynchronous operations and nested routines.
// It owns its task wrappers; the wrappers own their routines. Pools and wrappers
// are recycled through VT_ObjectPool. CoroutinePoolAlloc drives the passes.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "framework/tasks/Routine.h"
#include "framework/containers/VT_ObjectPool.h"

namespace fw {

// Holds while the game time (the engine's scaled time at the start of the frame)
// is at most endTime.
class CoroutineWaitForSecond {
 public:
  explicit CoroutineWaitForSecond(float end) : endTime(end) {}
  bool keepWaiting() const;
  float endTime;
};

class CoroutineWaitWhile {
 public:
  explicit CoroutineWaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
  // Without a condition: std::invalid_argument "predicate is null".
  bool keepWaiting() const;
  std::function<bool()> predicate;
};

class CoroutineWaitUntil {
 public:
  explicit CoroutineWaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool keepWaiting() const;
  std::function<bool()> predicate;
};

class CoroutineWrap : public IPoolable {
 public:
  using Wait = std::variant<std::monostate, CoroutineWaitForSecond, CoroutineWaitWhile, CoroutineWaitUntil>;

  void OnCreate() override {}
  void OnNew() override {}
  void OnDelete() override {}
  void Init(Routine routine) {
    enumerator = std::move(routine);
    yieldInstruction = std::monostate{};
    asyncOperation = nullptr;
  }

  Routine enumerator;
  Wait yieldInstruction;
  std::shared_ptr<AsyncOperation> asyncOperation;
};

class CoroutinePool : public IPoolable {
 public:
  void OnCreate() override {}
  void OnNew() override;
  void OnDelete() override {}

  // Queues the routine; it takes its first step in the next pass, not at once.
  void StartOne(Routine routine);
  void Init(std::int32_t id, std::int32_t maxCount) {
    m_id = id;
    m_maxCount = maxCount;
  }
  // Affects only later moves from the queue.
  void Resize(std::int32_t maxCount) { m_maxCount = maxCount; }
  void UnInit() {}
  bool HasIdle() const { return static_cast<std::int32_t>(runningList.size()) < m_maxCount; }
  bool IsAllFinish() const { return executeQueue.empty() && runningList.empty() && deadList.empty(); }

  std::int32_t MaxCount() const { return m_maxCount; }
  std::int32_t Id() const { return m_id; }
  int RunningCount() const { return static_cast<int>(runningList.size()); }
  int QueuedCount() const { return static_cast<int>(executeQueue.size()); }

  // The steps of one pass, in the order CoroutinePoolAlloc runs them over all pools.
  void Admit();
  void StepAll();
  void CleanUp();

 private:
  void Step(CoroutineWrap& task);
  void Interpret(CoroutineWrap& task, YieldInstruction value);

  std::deque<std::unique_ptr<CoroutineWrap>> executeQueue;
  std::vector<std::unique_ptr<CoroutineWrap>> runningList;
  std::vector<CoroutineWrap*> deadList;  // members of runningList
  std::int32_t m_maxCount = 0;
  std::int32_t m_id = 0;
};

}  // namespace fw

FW_TYPE_KEY(fw::CoroutineWrap, "Vantor.Common.Coroutine.CoroutineWrap");
FW_TYPE_KEY(fw::CoroutinePool, "Vantor.Common.Coroutine.CoroutinePool");
