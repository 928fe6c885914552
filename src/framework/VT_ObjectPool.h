// VT_ObjectPool: the process-wide registry of idle objects, one stack
// (ObjectPoolEntity) per type key. Objects implement IPoolable and are told when
// they are created (once), handed out and returned. The pool owns idle objects
// only; New hands ownership to the caller and Delete takes it back, so an object
// cannot be returned twice. A type keeps at most MAX_OBJECT_COUNT idle objects.
// Safe from any thread: the registry map is guarded by a reader-writer lock and
// each stack by its own lock (the map's lock is always taken first).
#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "framework/TypeKey.h"

namespace fw {

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  // Once, right after the pool created the object.
  virtual void OnCreate() = 0;
  // Each time the object is handed out.
  virtual void OnNew() = 0;
  // Each time the object is returned.
  virtual void OnDelete() = 0;
  // True while the object lies idle in its pool; the pool sets it.
  bool IsCached() const { return m_isCached; }
  void SetIsCached(bool value) { m_isCached = value; }

 private:
  bool m_isCached = false;
};

class ObjectPoolEntity {
 public:
  static constexpr int MAX_OBJECT_COUNT = 1024;

  ObjectPoolEntity(int capacity, TypeKey type);
  // A null object raises std::invalid_argument "Items added to a Pool cannot be
  // null". With the stack full the object is dropped (freed) and an error logged.
  void Push(std::unique_ptr<IPoolable> obj);
  // The most recently pushed object, or null.
  std::unique_ptr<IPoolable> Pop();
  bool Contains(const IPoolable* obj) const;
  void Clear();
  int Count() const;

 private:
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<IPoolable>> pool;
  TypeKey m_type;
};

class VT_ObjectPool {
 public:
  // Creates the type's stack with that initial capacity when it has none.
  template <class T>
  static void Register(int capacity) {
    EntityOf(TypeKey::Of<T>(), capacity);
  }

  // An idle T (the most recently returned) or a new one (OnCreate first); then
  // OnNew. Null when the stack of T held an object that is not a T (which is
  // then dropped).
  template <class T>
  static std::unique_ptr<T> New();

  // Returns the object to the stack of T, the type argument, whatever its dynamic
  // type. Null is ignored.
  template <class T>
  static void Delete(std::unique_ptr<T> obj) {
    if (obj) Delete(std::unique_ptr<IPoolable>(std::move(obj)), TypeKey::Of<T>());
  }
  // Returns the object to the stack of `objType`: IsCached set, OnDelete, pushed.
  // Without a stack for that type the object is dropped untouched.
  static void Delete(std::unique_ptr<IPoolable> obj, TypeKey objType);

  static bool Contains(const IPoolable* obj, TypeKey objType);
  // Idle objects of the type; 0 when it has no stack.
  static int Count(TypeKey objType);
  // Drops every idle object (without callbacks) and every stack.
  static void Clear();

 private:
  static std::shared_ptr<ObjectPoolEntity> Find(TypeKey type);
  static std::shared_ptr<ObjectPoolEntity> EntityOf(TypeKey type, int capacity);
};

// An object with the type under which it is pooled.
template <class T>
struct PoolObjectWrap {
  PoolObjectWrap() = default;
  PoolObjectWrap(T obj, TypeKey t) : Object(std::move(obj)), ObjectType(t) {}
  T Object{};
  TypeKey ObjectType;
};

template <class T>
std::unique_ptr<T> VT_ObjectPool::New() {
  static_assert(std::is_base_of_v<IPoolable, T>, "pooled types implement IPoolable");
  std::unique_ptr<IPoolable> obj = EntityOf(TypeKey::Of<T>(), 16)->Pop();
  if (!obj) {
    obj = std::make_unique<T>();
    obj->OnCreate();
  }
  obj->SetIsCached(false);
  obj->OnNew();
  T* typed = dynamic_cast<T*>(obj.get());
  if (!typed) return nullptr;
  obj.release();
  return std::unique_ptr<T>(typed);
}

}  // namespace fw
