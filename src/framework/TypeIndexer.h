// TypeIndexer: a store holding at most one value per type, keyed and ordered by the
// type's TypeKey. A record is stored as a copy under the key of its static type; a
// shared object is stored by reference under the key of its dynamic type, so it is
// found by GetObject of that type, not of a base. The store owns its copies and
// shares ownership of stored objects until they are removed or replaced. Copies
// and the slot list come from the block pool, since contexts fill fresh stores
// with the same few records all through a battle. The slots are one list kept
// in key order: a store holds a handful of types, so a walk over adjacent
// slots answers faster than a tree of nodes. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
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
    if (const Slot* slot = Find(key); slot && slot->type == key && slot->object.use_count() == 1) {
      *static_cast<T*>(slot->object.get()) = value;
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

  // The value stored under T, read in place; null when there is none. Valid
  // until the store is next written.
  template <class T>
  const T* FindObject() const {
    const Slot* slot = Find(TypeKey::Of<T>());
    return slot ? static_cast<const T*>(slot->object.get()) : nullptr;
  }

  template <class T>
  bool HasObject() const {
    return Find(TypeKey::Of<T>()) != nullptr;
  }
  template <class T>
  void RemoveObject() {
    Erase(TypeKey::Of<T>().Key());
  }
  // Removes what is stored under the key of the object's dynamic type.
  template <class T>
  void RemoveObject(const T& obj) {
    if (TypeKey key = TypeKey::OfObject(obj); key.IsValid()) Erase(key.Key());
  }
  void Clear() { m_slots.clear(); }

  // The stored values in ascending key order.
  std::vector<StoredObject> allObjects() const {
    std::vector<StoredObject> out;
    out.reserve(m_slots.size());
    for (const Slot& slot : m_slots) out.push_back({slot.type, slot.object.get()});
    return out;
  }

 private:
  struct Slot {
    std::int32_t key;
    TypeKey type;
    std::shared_ptr<void> object;
  };
  using Slots = std::vector<Slot, PoolAllocator<Slot>>;

  // The first slot whose key is not below `key`.
  template <class List>
  static auto LowerBound(List& slots, std::int32_t key) {
    return std::find_if(slots.begin(), slots.end(), [key](const Slot& slot) { return !(slot.key < key); });
  }
  void Put(TypeKey key, std::shared_ptr<void> object) {
    const auto it = LowerBound(m_slots, key.Key());
    if (it != m_slots.end() && it->key == key.Key()) {
      it->type = key;
      it->object = std::move(object);
      return;
    }
    m_slots.insert(it, Slot{key.Key(), key, std::move(object)});
  }
  void Erase(std::int32_t key) {
    const auto it = LowerBound(m_slots, key);
    if (it != m_slots.end() && it->key == key) m_slots.erase(it);
  }
  const Slot* Find(TypeKey type) const {
    const auto it = LowerBound(m_slots, type.Key());
    return it != m_slots.end() && it->key == type.Key() ? &*it : nullptr;
  }

  Slots m_slots;
};

}  // namespace fw
