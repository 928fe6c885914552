/*
 * Keeps idle objects for reuse, one stack per type, in a process-wide registry. EntityOf creates a
 * type's stack, while Delete only looks one up, so an object whose type has no stack is destroyed
 * instead of kept. The registry's lock guards the map and each entity's m_lock its own list; Clear
 * takes them in that order, so nothing may take the registry's lock while holding an entity's.
 */
#include "framework/VT_ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "framework/Log.h"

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

}  // namespace

ObjectPoolEntity::ObjectPoolEntity(int capacity, TypeKey type) : m_type(type) {
  // Capacity only sizes the first allocation: -5 reserves nothing, and the stack can still grow to
  // MAX_OBJECT_COUNT.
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
  // The stack was full, so obj was not moved from: it can still name its type here and is
  // destroyed on return. The lock is already released while logging.
  if (auto* log = Log::Error()) {
    TypeKey runtime = TypeKey::OfObject(*obj);
    log->Put("ObjectPoolEntity's MAX_OBJECT_COUNT is full type:{0}", (runtime.IsValid() ? runtime : m_type).Name());
  }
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
  // The shared_ptr is copied under the lock, so the entity outlives a concurrent Clear.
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

void VT_ObjectPool::Delete(std::unique_ptr<IPoolable> obj, TypeKey objType) {
  if (!obj) return;
  auto entity = Find(objType);
  if (!entity) return;
  // Both calls come before Push, because once pushed the object can be popped by another thread.
  obj->SetIsCached(true);
  obj->OnDelete();
  entity->Push(std::move(obj));
}

bool VT_ObjectPool::Contains(const IPoolable* obj, TypeKey objType) {
  auto entity = Find(objType);
  return entity && entity->Contains(obj);
}

int VT_ObjectPool::Count(TypeKey objType) {
  auto entity = Find(objType);
  return entity ? entity->Count() : 0;
}

void VT_ObjectPool::Clear() {
  Registry& r = Pools();
  std::unique_lock guard(r.lock);
  // Pooled objects are destroyed here with both locks held, so their destructors must not call
  // back into the pool.
  for (auto& [type, entity] : r.pools) entity->Clear();
  r.pools.clear();
}

}  // namespace fw
