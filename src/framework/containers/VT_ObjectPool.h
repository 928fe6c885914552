// VT_ObjectPool: the process-wide registry of idle objects, one stack per type
// key. Objects implement IPoolable and are told when they are created (once),
// handed out and returned. The pool owns idle objects only; New hands ownership
// to the caller and Delete takes it back, so an object cannot be returned twice.
// Safe from any thread. Each thread keeps its own idle objects of each type in
// front of the type's shared stack (ObjectPoolEntity): handing out and taking
// back on one thread, through a type argument, takes no lock and no map look-up.
// A thread's idle objects move to the shared stack when the thread ends, and a
// thread hands out from the shared stack once its own is empty. A type keeps at
// most MAX_OBJECT_COUNT idle objects per thread and as many in its shared stack.
// Clear() drops the calling thread's idle objects at once and every other
// thread's at that thread's next use of the pool.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "framework/data/TypeKey.h"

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

namespace pool_detail {

// The calling thread's idle objects of one type, bound to the type's shared
// stack as the registry was at `epoch`.
struct ThreadStack {
  struct Idle {
    std::unique_ptr<IPoolable> object;
    // The object as the stack's own type, when it came back through it; null
    // when it came back under a type key only.
    void* typed;
  };
  TypeKey type;
  std::vector<Idle> idle;
  std::shared_ptr<ObjectPoolEntity> entity;
  std::uint64_t epoch = 0;
};

// Counts Clear() calls; a thread's stack bound at another count is stale.
inline std::atomic<std::uint64_t> g_epoch{1};
// Set on a thread once its stacks are gone (it is ending).
inline thread_local bool t_stacksGone = false;

// The calling thread's stack of the type, or null once the thread is ending.
ThreadStack* StackOf(TypeKey type);
// True when the stack is bound to its type's shared stack of the current
// registry, binding it first (creating the type's stack when asked) and
// dropping idle objects of a cleared registry.
bool Bind(ThreadStack& stack, bool create);
inline bool Bound(ThreadStack& stack, bool create) {
  return (stack.entity && stack.epoch == g_epoch.load(std::memory_order_acquire)) || Bind(stack, create);
}

template <class T>
ThreadStack* StackOf() {
  static thread_local ThreadStack* stack = nullptr;
  if (t_stacksGone) return nullptr;
  if (!stack) stack = StackOf(TypeKey::Of<T>());
  return stack;
}

}  // namespace pool_detail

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
  static void Delete(std::unique_ptr<T> obj);
  // Returns the object to the stack of `objType`: IsCached set, OnDelete, pushed.
  // Without a stack for that type the object is dropped untouched.
  static void Delete(std::unique_ptr<IPoolable> obj, TypeKey objType);

  // Whether the calling thread's or the shared stack of the type holds the object.
  static bool Contains(const IPoolable* obj, TypeKey objType);
  // Idle objects of the type on the calling thread and in its shared stack; 0
  // when it has no stack.
  static int Count(TypeKey objType);
  // Drops every idle object (without callbacks) and every stack.
  static void Clear();

 private:
  friend bool pool_detail::Bind(pool_detail::ThreadStack&, bool);
  static std::shared_ptr<ObjectPoolEntity> Find(TypeKey type);
  static std::shared_ptr<ObjectPoolEntity> EntityOf(TypeKey type, int capacity);
  // The object returned to the calling thread's stack, or, off the common
  // path, to where Push takes it. `typed` is the object as the type's own class.
  static void Give(pool_detail::ThreadStack* stack, TypeKey type, std::unique_ptr<IPoolable> obj, void* typed);
  // Off the common path: an idle object from the type's shared stack.
  static std::unique_ptr<IPoolable> Pop(pool_detail::ThreadStack* stack, TypeKey type);
  // Off the common path: the type has no stack (dropped untouched), the
  // thread's stack is full (dropped with an error), or the thread is ending
  // (to the shared stack).
  static void Push(pool_detail::ThreadStack* stack, TypeKey type, std::unique_ptr<IPoolable> obj);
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
  void* typed = nullptr;
  std::unique_ptr<IPoolable> obj;
  pool_detail::ThreadStack* stack = pool_detail::StackOf<T>();
  if (stack && pool_detail::Bound(*stack, true) && !stack->idle.empty()) {
    pool_detail::ThreadStack::Idle& top = stack->idle.back();
    obj = std::move(top.object);
    typed = top.typed;
    stack->idle.pop_back();
  } else {
    obj = Pop(stack, TypeKey::Of<T>());
  }
  if (!obj) {
    auto made = std::make_unique<T>();
    typed = made.get();
    obj = std::move(made);
    obj->OnCreate();
  }
  obj->SetIsCached(false);
  obj->OnNew();
  T* result = typed ? static_cast<T*>(typed) : dynamic_cast<T*>(obj.get());
  if (!result) return nullptr;
  obj.release();
  return std::unique_ptr<T>(result);
}

template <class T>
void VT_ObjectPool::Delete(std::unique_ptr<T> obj) {
  if (!obj) return;
  T* typed = obj.get();
  Give(pool_detail::StackOf<T>(), TypeKey::Of<T>(), std::move(obj), typed);
}

inline void VT_ObjectPool::Give(pool_detail::ThreadStack* stack, TypeKey type, std::unique_ptr<IPoolable> obj,
                                void* typed) {
  if (stack && pool_detail::Bound(*stack, false) &&
      stack->idle.size() < static_cast<std::size_t>(ObjectPoolEntity::MAX_OBJECT_COUNT)) {
    obj->SetIsCached(true);
    obj->OnDelete();
    stack->idle.push_back({std::move(obj), typed});
    return;
  }
  Push(stack, type, std::move(obj));
}

}  // namespace fw
