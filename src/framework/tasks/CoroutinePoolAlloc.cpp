/*
 * Finds or stages a pool per owner id and drives all live pools through passes. A new pool waits
 * in addTempPools until RunPass moves it into pools, yet it can already take routines. Pools left
 * without tasks, and ids put in removeList, go at the end of the pass.
 */
#include "framework/tasks/CoroutinePoolAlloc.h"

#include <string>

#include "framework/VT_Exceptions.h"

namespace fw {

CoroutinePool* CoroutinePoolAlloc::Get(std::int32_t id) {
  if (auto found = pools.find(id); found != pools.end()) return found->second.get();
  return New(id, DEFAULE_SIZE);
}

CoroutinePool* CoroutinePoolAlloc::New(std::int32_t id, std::int32_t maxCount) {
  if (pools.contains(id)) VT_Exceptions::Throw("has this CoroutinePool:" + std::to_string(id));
  // The staged pool keeps the limit it was made with; maxCount is ignored here.
  if (auto staged = addTempPools.find(id); staged != addTempPools.end()) return staged->second.get();
  std::unique_ptr<CoroutinePool> pool = VT_ObjectPool::New<CoroutinePool>();
  pool->Init(id, maxCount);
  CoroutinePool* raw = pool.get();
  addTempPools.emplace(id, std::move(pool));
  return raw;
}

void CoroutinePoolAlloc::Update() {
  for (std::int32_t i = 0; i < updateCount; ++i) RunPass();
}

void CoroutinePoolAlloc::RunPass() {
  for (auto& [id, pool] : addTempPools) {
    if (auto& slot = pools[id]) VT_ObjectPool::Delete(std::move(slot));
    pools[id] = std::move(pool);
  }
  addTempPools.clear();
  for (auto& entry : pools) entry.second->Admit();
  // Stepping starts only after every pool has admitted, so a routine that a step queues in a later
  // pool still waits for the next pass.
  for (auto& entry : pools) entry.second->StepAll();
  for (auto& [id, pool] : pools) {
    pool->CleanUp();
    if (pool->IsAllFinish()) removeList.push_back(id);
  }
  for (std::int32_t id : removeList) {
    auto found = pools.find(id);
    // An id can be listed twice, by Delete and by the finish test above; the second finds nothing.
    if (found == pools.end()) continue;
    VT_ObjectPool::Delete(std::move(found->second));
    pools.erase(found);
  }
  removeList.clear();
}

void CoroutineBehaviour::StartCoroutine(Routine routine) {
  if (CoroutinePoolAlloc* alloc = CoroutinePoolAlloc::Instance())
    alloc->Get(GetInstanceID())->StartOne(std::move(routine));
}

}  // namespace fw
