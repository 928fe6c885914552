// Small pools that one owner keeps for its own objects, on one thread, without
// locks or caps. ObjectPool<T> is a plain stack with optional spawn and despawn
// callbacks; ObjectPoolWithReset<T> resets an object when it is taken out again;
// ObjectPoolWithCollectiveReset<T> owns every object it made, hands them out by
// index and makes all of them available again at once. None checks where a
// returned object came from.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fw {

template <class T>
class ObjectPool {
 public:
  using Callback = std::function<void(T&)>;

  explicit ObjectPool(int capacity) { m_objectStack.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0); }

  // The most recently stored object, or a new one.
  std::unique_ptr<T> New() {
    if (m_objectStack.empty()) return std::make_unique<T>();
    std::unique_ptr<T> obj = std::move(m_objectStack.back());
    m_objectStack.pop_back();
    return obj;
  }
  std::unique_ptr<T> New(const Callback& onSpawn) {
    std::unique_ptr<T> obj = New();
    if (onSpawn) onSpawn(*obj);
    return obj;
  }
  // Null is ignored.
  void Store(std::unique_ptr<T> instance) {
    if (instance) m_objectStack.push_back(std::move(instance));
  }
  // Null is ignored; an empty onDespawn with an object raises std::invalid_argument.
  void Store(std::unique_ptr<T> instance, const Callback& onDespawn) {
    if (!instance) return;
    if (!onDespawn) throw std::invalid_argument("ObjectPool.Store: onDespawn is null");
    onDespawn(*instance);
    Store(std::move(instance));
  }
  int Count() const { return static_cast<int>(m_objectStack.size()); }

 private:
  std::vector<std::unique_ptr<T>> m_objectStack;
};

class IResetable {
 public:
  virtual ~IResetable() = default;
  virtual void Reset() = 0;
};

template <class T>
class ObjectPoolWithReset {
 public:
  explicit ObjectPoolWithReset(int capacity) {
    m_objectStack.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
  }

  // An idle object, reset; or a fresh one, which is not reset.
  std::unique_ptr<T> New() {
    if (m_objectStack.empty()) return std::make_unique<T>();
    std::unique_ptr<T> obj = std::move(m_objectStack.back());
    m_objectStack.pop_back();
    obj->Reset();
    return obj;
  }
  // A null object raises std::invalid_argument.
  void Store(std::unique_ptr<T> obj) {
    if (!obj) throw std::invalid_argument("ObjectPoolWithReset.Store: the object is null");
    m_objectStack.push_back(std::move(obj));
  }
  int Count() const { return static_cast<int>(m_objectStack.size()); }

 private:
  std::vector<std::unique_ptr<T>> m_objectStack;
};

template <class T>
class ObjectPoolWithCollectiveReset {
 public:
  using Callback = std::function<void(T&)>;

  explicit ObjectPoolWithCollectiveReset(int initialBufferSize, Callback ResetAction = nullptr,
                                         Callback OnetimeInitAction = nullptr)
      : m_resetAction(std::move(ResetAction)), m_onetimeInitAction(std::move(OnetimeInitAction)) {
    m_objectList.reserve(initialBufferSize > 0 ? static_cast<size_t>(initialBufferSize) : 0);
  }

  // The next object in creation order (reset again), or a new one (initialised
  // once). The pool keeps ownership; the pointer lives as long as the pool.
  T* New() {
    T* obj;
    const Callback* chosen;
    if (m_nextAvailableIndex < m_objectList.size()) {
      obj = m_objectList[m_nextAvailableIndex].get();
      chosen = &m_resetAction;
    } else {
      m_objectList.push_back(std::make_unique<T>());
      obj = m_objectList.back().get();
      chosen = &m_onetimeInitAction;
    }
    ++m_nextAvailableIndex;
    if (*chosen) (*chosen)(*obj);
    return obj;
  }
  // Every object made so far is available again, in creation order.
  void ResetAll() { m_nextAvailableIndex = 0; }

 private:
  std::vector<std::unique_ptr<T>> m_objectList;
  size_t m_nextAvailableIndex = 0;
  Callback m_resetAction;
  Callback m_onetimeInitAction;
};

}  // namespace fw
