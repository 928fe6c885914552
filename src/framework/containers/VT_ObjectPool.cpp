#include "framework/containers/VT_ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "framework/text/Log.h"

namespace fw {
namespace {

struct Registry {
  std::shared_mutex lock;
  // Looked up and cleared, never walked in an order that matters.
  std::unordered_map<TypeKey, std::shared_ptr<ObjectPoolEntity>> pools;
  Registry() { pools.reserve(50); }
};

Registry& Pools() {
  static Registry registry;
  return registry;
}

void LogFull(const IPoolable& obj, TypeKey type) {
  auto* log = Log::Error();
  if (!log) return;
  const TypeKey runtime = TypeKey::OfObject(obj);
  log->Put("ObjectPoolEntity's MAX_OBJECT_COUNT is full type:{0}", (runtime.IsValid() ? runtime : type).Name());
}

// The calling thread's stacks, by type; looked up, never walked in an order
// that matters.
struct ThreadStacks {
  std::unordered_map<TypeKey, std::unique_ptr<pool_detail::ThreadStack>> byType;

  // A thread's idle objects stay in the pool for the others, oldest first so
  // that the last returned stays on top.
  ~ThreadStacks() {
    pool_detail::t_stacksGone = true;
    const std::uint64_t epoch = pool_detail::g_epoch.load(std::memory_order_acquire);
    for (auto& [type, stack] : byType) {
      if (!stack->entity || stack->epoch != epoch) continue;
      for (auto& idle : stack->idle) stack->entity->Push(std::move(idle.object));
    }
  }
};

ThreadStacks& Stacks() {
  thread_local ThreadStacks stacks;
  return stacks;
}

}  // namespace

namespace pool_detail {

ThreadStack* StackOf(TypeKey type) {
  if (t_stacksGone) return nullptr;
  std::unique_ptr<ThreadStack>& stack = Stacks().byType[type];
  if (!stack) {
    stack = std::make_unique<ThreadStack>();
    stack->type = type;
  }
  return stack.get();
}

bool Bind(ThreadStack& stack, bool create) {
  // Idle objects of a cleared registry go without callbacks, after the stack
  // is bound again (their destructors may use the pool).
  const std::vector<ThreadStack::Idle> stale = std::move(stack.idle);
  stack.idle.clear();
  const std::uint64_t epoch = g_epoch.load(std::memory_order_acquire);
  stack.entity = create ? VT_ObjectPool::EntityOf(stack.type, 16) : VT_ObjectPool::Find(stack.type);
  stack.epoch = epoch;
  return stack.entity != nullptr;
}

}  // namespace pool_detail

ObjectPoolEntity::ObjectPoolEntity(int capacity, TypeKey type) : m_type(type) {
  pool.reserve(static_cast<size_t>(std::clamp(capacity, 0, MAX_OBJECT_COUNT)));
}

void ObjectPoolEntity::Push(std::unique_ptr<IPoolable> obj) {
  if (!obj) throw std::invalid_argument("Items added to a Pool cannot be null");
  {
    std::lock_guard guard(m_lock);
    if (static_cast<int>(pool.size()) < MAX_OBJECT_COUNT) {
      pool.push_back(std::move(obj));
      return;
    }
  }
  LogFull(*obj, m_type);
}

std::unique_ptr<IPoolable> ObjectPoolEntity::Pop() {
  std::lock_guard guard(m_lock);
  if (pool.empty()) return nullptr;
  std::unique_ptr<IPoolable> obj = std::move(pool.back());
  pool.pop_back();
  return obj;
}

bool ObjectPoolEntity::Contains(const IPoolable* obj) const {
  std::lock_guard guard(m_lock);
  return std::any_of(pool.begin(), pool.end(), [obj](const auto& p) { return p.get() == obj; });
}

void ObjectPoolEntity::Clear() {
  std::lock_guard guard(m_lock);
  pool.clear();
}

int ObjectPoolEntity::Count() const {
  std::lock_guard guard(m_lock);
  return static_cast<int>(pool.size());
}

std::shared_ptr<ObjectPoolEntity> VT_ObjectPool::Find(TypeKey type) {
  Registry& r = Pools();
  std::shared_lock guard(r.lock);
  auto it = r.pools.find(type);
  return it == r.pools.end() ? nullptr : it->second;
}

std::shared_ptr<ObjectPoolEntity> VT_ObjectPool::EntityOf(TypeKey type, int capacity) {
  if (auto found = Find(type)) return found;
  Registry& r = Pools();
  std::unique_lock guard(r.lock);
  // Another thread may have created it since the look-up; keep that one, so that
  // no idle object is lost with a replaced stack.
  auto [it, created] = r.pools.try_emplace(type, nullptr);
  if (created) it->second = std::make_shared<ObjectPoolEntity>(capacity, type);
  return it->second;
}

std::unique_ptr<IPoolable> VT_ObjectPool::Pop(pool_detail::ThreadStack* stack, TypeKey type) {
  const std::shared_ptr<ObjectPoolEntity> entity = stack && stack->entity ? stack->entity : EntityOf(type, 16);
  return entity->Pop();
}

void VT_ObjectPool::Push(pool_detail::ThreadStack* stack, TypeKey type, std::unique_ptr<IPoolable> obj) {
  const std::shared_ptr<ObjectPoolEntity> entity = stack ? stack->entity : Find(type);
  if (!entity) return;
  obj->SetIsCached(true);
  obj->OnDelete();
  if (stack) {
    LogFull(*obj, type);
    return;
  }
  entity->Push(std::move(obj));
}

void VT_ObjectPool::Delete(std::unique_ptr<IPoolable> obj, TypeKey objType) {
  if (obj) Give(pool_detail::StackOf(objType), objType, std::move(obj), nullptr);
}

bool VT_ObjectPool::Contains(const IPoolable* obj, TypeKey objType) {
  pool_detail::ThreadStack* stack = pool_detail::StackOf(objType);
  if (stack && pool_detail::Bound(*stack, false) &&
      std::any_of(stack->idle.begin(), stack->idle.end(), [obj](const auto& idle) { return idle.object.get() == obj; })) {
    return true;
  }
  auto entity = Find(objType);
  return entity && entity->Contains(obj);
}

int VT_ObjectPool::Count(TypeKey objType) {
  auto entity = Find(objType);
  if (!entity) return 0;
  pool_detail::ThreadStack* stack = pool_detail::StackOf(objType);
  const bool own = stack && pool_detail::Bound(*stack, false);
  return entity->Count() + (own ? static_cast<int>(stack->idle.size()) : 0);
}

void VT_ObjectPool::Clear() {
  {
    Registry& r = Pools();
    std::unique_lock guard(r.lock);
    pool_detail::g_epoch.fetch_add(1, std::memory_order_acq_rel);
    for (auto& [type, entity] : r.pools) entity->Clear();
    r.pools.clear();
  }
  // The calling thread's idle objects go now, once out of the walk: their
  // destructors may use the pool.
  std::vector<std::vector<pool_detail::ThreadStack::Idle>> dropped;
  if (!pool_detail::t_stacksGone) {
    for (auto& [type, stack] : Stacks().byType) {
      dropped.push_back(std::move(stack->idle));
      stack->idle.clear();
      stack->entity.reset();
    }
  }
}

}  // namespace fw
