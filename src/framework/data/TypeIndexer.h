// TypeIndexer: a store holding at most one value per type, keyed and ordered by the
// type's TypeKey. A record is stored as a copy under the key of its static type; a
// shared object is stored by reference under the key of its dynamic type, so it is
// found by GetObject of that type, not of a base. The store owns its copies and
// shares ownership of stored objects until they are removed or replaced.
//
// Contexts fill fresh stores with one or two small records and drop them soon
// after, all through a battle. So the first slots and the records that fit
// live in the store itself: making, reading and dropping such a store touches
// its own block alone. A record moves to a counted block of its own only when
// it is handed out as a shared pointer; a longer slot list and larger records
// take blocks from the pool. The slots are one list kept in key order: a store
// holds a handful of types, so a walk over adjacent slots answers faster than a
// tree of nodes. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/containers/BlockPool.h"
#include "framework/data/TypeKey.h"

namespace fw {

class TypeIndexer {
 public:
  struct StoredObject {
    TypeKey type;
    const void* object;
  };

  // Provided, so that a store made value-initialised (as a shared block makes
  // it) sets its counts alone, not its slots and its room.
  TypeIndexer() noexcept {}
  // Records in the room are not relocatable by the store, which does not know
  // their types once they are placed.
  TypeIndexer(const TypeIndexer&) = delete;
  TypeIndexer& operator=(const TypeIndexer&) = delete;
  ~TypeIndexer() { Clear(); }

  // A record, copied, under the key of T; replaces what was there. A record of
  // T that no one else holds is overwritten in place, so that a store written
  // again and again does not allocate.
  template <class T>
  void SetObject(const T& value) {
    const TypeKey key = TypeKey::Of<T>();
    const Place place = Locate(key.Key());
    if (place.slot && (!place.slot->shared || place.slot->shared.use_count() == 1)) {
      *static_cast<T*>(place.slot->object) = value;
      return;
    }
    // The record is made before its slot changes, so that a failed copy leaves
    // the store as it was.
    if (void* placed = PlaceInRoom(value)) {
      Put(place, key, placed, DestroyerOf<T>(), std::shared_ptr<void>());
      return;
    }
    std::shared_ptr<T> copy = MakePooled<T>(value);
    T* object = copy.get();
    Put(place, key, object, nullptr, std::move(copy));
  }
  // An object, shared, under the key of its dynamic type, which must be registered
  // (std::logic_error otherwise). Null is ignored.
  template <class T>
  void SetObject(std::shared_ptr<T> obj) {
    if (!obj) return;
    TypeKey key = TypeKey::OfObject(*obj);
    if (!key.IsValid()) throw std::logic_error("TypeIndexer: the object's type has no registered key");
    std::shared_ptr<void> shared(std::const_pointer_cast<std::remove_const_t<T>>(std::move(obj)));
    void* object = shared.get();
    Put(Locate(key.Key()), key, object, nullptr, std::move(shared));
  }

  // A copy of the value stored under T, or T's default and false.
  template <class T>
  bool GetObject(T& result) const {
    const T* found = FindObject<T>();
    result = found ? *found : T{};
    return found != nullptr;
  }
  // The stored object itself, or null and false. A record kept in the store's
  // room moves to a counted block first, so that the pointer may outlive the
  // store or the record's replacement.
  template <class T>
  bool GetObject(std::shared_ptr<T>& result) const {
    // The move is unseen by every reader: the record keeps its value and stays
    // found under its key. Only a store made const is const in itself, and
    // such a store is empty, so no record of one is ever moved.
    Slot* slot = const_cast<TypeIndexer*>(this)->Find(TypeKey::Of<T>().Key());
    if (slot == nullptr) {
      result = nullptr;
      return false;
    }
    if (!slot->shared) {
      std::shared_ptr<T> moved = MakePooled<T>(std::move(*static_cast<T*>(slot->object)));
      DestroyValue(*slot);
      slot->object = moved.get();
      slot->destroy = nullptr;
      slot->shared = std::move(moved);
    }
    result = std::static_pointer_cast<T>(slot->shared);
    return true;
  }

  // The value stored under T, read in place; null when there is none. Valid
  // until the store is next written.
  template <class T>
  const T* FindObject() const {
    const Slot* slot = Find(TypeKey::Of<T>().Key());
    return slot ? static_cast<const T*>(slot->object) : nullptr;
  }

  template <class T>
  bool HasObject() const {
    return Find(TypeKey::Of<T>().Key()) != nullptr;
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
  void Clear() {
    for (Slot& slot : Slots()) DestroyValue(slot);
    std::destroy_n(m_inline, m_inlineCount);
    m_inlineCount = 0;
    m_spilled.clear();
    m_listSpilled = false;
    m_roomUsed = 0;
  }

  // The stored values in ascending key order.
  std::vector<StoredObject> allObjects() const {
    std::vector<StoredObject> out;
    const std::span<const Slot> slots = Slots();
    out.reserve(slots.size());
    for (const Slot& slot : slots) out.push_back({slot.type, slot.object});
    return out;
  }

 private:
  static constexpr std::uint32_t kInlineSlots = 4;
  static constexpr std::uint32_t kRoomBytes = 96;
  using Destroy = void (*)(void*);

  // A value kept in the room has no count and, unless trivially destroyed, a
  // destroyer; any other value is held by its count.
  struct Slot {
    std::int32_t key;
    TypeKey type;
    void* object;
    Destroy destroy;
    std::shared_ptr<void> shared;
  };

  template <class T>
  static void DestroyInPlace(void* object) {
    static_cast<T*>(object)->~T();
  }
  template <class T>
  static constexpr Destroy DestroyerOf() {
    if constexpr (std::is_trivially_destructible_v<T>) {
      return nullptr;
    } else {
      return &DestroyInPlace<T>;
    }
  }
  // Ends a value kept in the room. Its bytes stay taken until the store is
  // cleared: stores live briefly and hold few records, and a record that no
  // longer fits goes to the pool.
  static void DestroyValue(Slot& slot) noexcept {
    if (!slot.shared && slot.destroy) slot.destroy(slot.object);
  }

  // A copy of `value` in the store's room; null when it does not fit.
  template <class T>
  void* PlaceInRoom(const T& value) {
    if constexpr (sizeof(T) > kRoomBytes || alignof(T) > alignof(std::max_align_t)) {
      return nullptr;
    } else {
      const std::uint32_t at = (m_roomUsed + alignof(T) - 1) / alignof(T) * alignof(T);
      if (at + sizeof(T) > kRoomBytes) return nullptr;
      void* object = ::new (m_room + at) T(value);
      m_roomUsed = at + static_cast<std::uint32_t>(sizeof(T));
      return object;
    }
  }

  // The list lives in the inline slots until it outgrows them; then all of it
  // is in the spilled list, and the inline slots are empty, until it is empty.
  std::span<Slot> Slots() {
    return m_listSpilled ? std::span<Slot>(m_spilled) : std::span<Slot>(m_inline, m_inlineCount);
  }
  std::span<const Slot> Slots() const { return const_cast<TypeIndexer*>(this)->Slots(); }

  // Where a key's slot is, or where it would go in key order.
  struct Place {
    Slot* slot;  // the key's own, or null
    std::size_t at;
  };
  Place Locate(std::int32_t key) {
    const std::span<Slot> slots = Slots();
    std::size_t at = 0;
    while (at < slots.size() && slots[at].key < key) ++at;
    return {at < slots.size() && slots[at].key == key ? &slots[at] : nullptr, at};
  }
  Slot* Find(std::int32_t key) { return Locate(key).slot; }
  const Slot* Find(std::int32_t key) const { return const_cast<TypeIndexer*>(this)->Find(key); }

  // Stores a value made for `key` at its place: over the key's slot, or in a new
  // one. A value kept in the room is ended if the new slot cannot be made.
  void Put(Place place, TypeKey key, void* object, Destroy destroy, std::shared_ptr<void>&& shared) {
    if (place.slot) {
      DestroyValue(*place.slot);
      place.slot->object = object;
      place.slot->destroy = destroy;
      place.slot->shared = std::move(shared);
      return;
    }
    // The common case: a fresh store's next record, made where it stays.
    if (!m_listSpilled && m_inlineCount < kInlineSlots && place.at == m_inlineCount) {
      ::new (&m_inline[m_inlineCount]) Slot{key.Key(), key, object, destroy, std::move(shared)};
      ++m_inlineCount;
      return;
    }
    Slot made{key.Key(), key, object, destroy, std::move(shared)};
    try {
      Insert(place.at, std::move(made));
    } catch (...) {
      DestroyValue(made);
      throw;
    }
  }
  void Insert(std::size_t at, Slot&& made) {
    if (m_listSpilled) {
      m_spilled.insert(m_spilled.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
      return;
    }
    if (m_inlineCount == kInlineSlots) {
      m_spilled.reserve(2 * kInlineSlots);
      std::move(m_inline, m_inline + at, std::back_inserter(m_spilled));
      m_spilled.push_back(std::move(made));
      std::move(m_inline + at, m_inline + m_inlineCount, std::back_inserter(m_spilled));
      std::destroy_n(m_inline, m_inlineCount);
      m_inlineCount = 0;
      m_listSpilled = true;
      return;
    }
    // Put made the slot at the end itself, so `at` is inside the list here.
    ::new (&m_inline[m_inlineCount]) Slot(std::move(m_inline[m_inlineCount - 1]));
    std::move_backward(m_inline + at, m_inline + m_inlineCount - 1, m_inline + m_inlineCount);
    m_inline[at] = std::move(made);
    ++m_inlineCount;
  }
  void Erase(std::int32_t key) {
    Slot* slot = Find(key);
    if (slot == nullptr) return;
    DestroyValue(*slot);
    if (m_listSpilled) {
      m_spilled.erase(m_spilled.begin() + (slot - m_spilled.data()));
      m_listSpilled = !m_spilled.empty();
      return;
    }
    std::move(slot + 1, m_inline + m_inlineCount, slot);
    std::destroy_at(&m_inline[--m_inlineCount]);
  }

  // Counts first: a look-up reads them and the first slot, next to the count
  // of the block that holds the store.
  std::uint32_t m_inlineCount = 0;
  std::uint32_t m_roomUsed = 0;
  bool m_listSpilled = false;
  union {
    Slot m_inline[kInlineSlots];
  };
  std::vector<Slot, PoolAllocator<Slot>> m_spilled;
  alignas(std::max_align_t) unsigned char m_room[kRoomBytes];
};

}  // namespace fw
