// TypeIndexer: a store holding at most one value per type, keyed and ordered by the
// type's TypeKey. A record is stored as a copy under the key of its static type; a
// shared object is stored by reference under the key of its dynamic type, so it is
// found by GetObject of that type, not of a base. The store owns its copies and
// shares ownership of stored objects until they are removed or replaced. Copies
// and map nodes come from the block pool, since contexts fill fresh stores with
// the same few records all through a battle. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/BlockPool.h"
#include "framework/TypeKey.h"

namespace fw {

class TypeIndexer {
 public:
  struct StoredObject {
    TypeKey type;
    const void* object;
  };

  // A record, copied, under the key of T; replaces what was there. A record of
  // T that no one else holds is overwritten in place, so that a store written
  // again and again does not allocate.
  template <class T>
  void SetObject(const T& value) {
    const TypeKey key = TypeKey::Of<T>();
    if (auto it = m_typeIndexer.find(key.Key());
        it != m_typeIndexer.end() && it->second.type == key && it->second.object.use_count() == 1) {
      *static_cast<T*>(it->second.object.get()) = value;
      return;
    }
    Put(key, MakePooled<T>(value));
  }
  // An object, shared, under the key of its dynamic type, which must be registered
  // (std::logic_error otherwise). Null is ignored.
  template <class T>
  void SetObject(std::shared_ptr<T> obj) {
    if (!obj) return;
    TypeKey key = TypeKey::OfObject(*obj);
    if (!key.IsValid()) throw std::logic_error("TypeIndexer: the object's type has no registered key");
    Put(key, std::shared_ptr<void>(std::const_pointer_cast<std::remove_const_t<T>>(std::move(obj))));
  }

  // A copy of the value stored under T, or T's default and false.
  template <class T>
  bool GetObject(T& result) const {
    const Slot* slot = Find(TypeKey::Of<T>());
    result = slot ? *static_cast<const T*>(slot->object.get()) : T{};
    return slot != nullptr;
  }
  // The stored object itself, or null and false.
  template <class T>
  bool GetObject(std::shared_ptr<T>& result) const {
    const Slot* slot = Find(TypeKey::Of<T>());
    result = slot ? std::static_pointer_cast<T>(slot->object) : nullptr;
    return slot != nullptr;
  }

  template <class T>
  bool HasObject() const {
    return Find(TypeKey::Of<T>()) != nullptr;
  }
  template <class T>
  void RemoveObject() {
    m_typeIndexer.erase(TypeKey::Of<T>().Key());
  }
  // Removes what is stored under the key of the object's dynamic type.
  template <class T>
  void RemoveObject(const T& obj) {
    if (TypeKey key = TypeKey::OfObject(obj); key.IsValid()) m_typeIndexer.erase(key.Key());
  }
  void Clear() { m_typeIndexer.clear(); }

  // The stored values in ascending key order.
  std::vector<StoredObject> allObjects() const {
    std::vector<StoredObject> out;
    out.reserve(m_typeIndexer.size());
    for (const auto& [key, slot] : m_typeIndexer) out.push_back({slot.type, slot.object.get()});
    return out;
  }

 private:
  struct Slot {
    TypeKey type;
    std::shared_ptr<void> object;
  };

  void Put(TypeKey key, std::shared_ptr<void> object) { m_typeIndexer[key.Key()] = Slot{key, std::move(object)}; }
  const Slot* Find(TypeKey key) const {
    auto it = m_typeIndexer.find(key.Key());
    return it == m_typeIndexer.end() ? nullptr : &it->second;
  }

  std::map<std::int32_t, Slot, std::less<std::int32_t>, PoolAllocator<std::pair<const std::int32_t, Slot>>> m_typeIndexer;
};

}  // namespace fw
