// CoroutinePoolAlloc: the framework's own runner of iterator tasks, grouped by
// owner id into CoroutinePools, each limited in how many tasks run at once. It
// owns the live and the staged pools; a pool made during a pass joins at the start
// of the next one, so the registry never changes while a pass walks it. It runs
// updateCount passes per frame (10 while the application boots). A task that
// throws is reported and ended; the others go on. Main thread only.
//
// CoroutineBehaviour: a component base whose StartCoroutine runs on this
// scheduler, in the pool of the component's instance id.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/tasks/CoroutinePool.h"
#include "framework/Singleton.h"

namespace fw {

// Passes per frame.
enum class CoroutineLevel : std::int32_t { Ultimate = 10, High = 5, Normal = 2, Default = 1, Low = 1, Stop = 0 };

class CoroutinePoolAlloc : public ComponentSingleton<CoroutinePoolAlloc> {
 public:
  static constexpr std::int32_t DEFAULE_SIZE = 64;

  // The live pool of id, or New(id, DEFAULE_SIZE). The pointer is valid until the
  // pool leaves the registry (at the end of a pass in which it holds no task).
  CoroutinePool* Get(std::int32_t id);
  // A live pool of id raises "has this CoroutinePool:<id>"; a staged one is
  // returned as it is; otherwise a pool from VT_ObjectPool is staged.
  CoroutinePool* New(std::int32_t id, std::int32_t maxCount);
  // The pool leaves at the end of the pass in progress, or of the next one.
  void Delete(std::int32_t id) { removeList.push_back(id); }
  void SetLevel(CoroutineLevel level) { updateCount = static_cast<std::int32_t>(level); }
  std::int32_t UpdateCount() const { return updateCount; }
  bool HasPool(std::int32_t id) const { return pools.contains(id); }

  // One pass: staging, admission, stepping, clean-up, removal.
  void RunPass();

 protected:
  void Update() override;

 private:
  // Ordered by owner id, so that passes visit pools the same way every run.
  std::map<std::int32_t, std::unique_ptr<CoroutinePool>> pools;
  std::map<std::int32_t, std::unique_ptr<CoroutinePool>> addTempPools;
  std::vector<std::int32_t> removeList;
  std::int32_t updateCount = 1;
};

class CoroutineBehaviour : public platform::engine::Component {
 public:
  // Queued in this component's pool; it cannot be stopped on its own.
  void StartCoroutine(Routine routine);
  void StartCoroutine_Auto(Routine routine) { StartCoroutine(std::move(routine)); }
};

}  // namespace fw

FW_TYPE_KEY(fw::CoroutinePoolAlloc, "Vantor.Common.Coroutine.CoroutinePoolAlloc");
