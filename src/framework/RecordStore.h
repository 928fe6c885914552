// RecordStore: at most one record (a plain value, copied in) per type, keyed by
// the type's TypeKey; the typed store of an invoke context. It answers every
// look-up as a TypeIndexer holding the same records would. A hit fills a fresh
// store with one or two small records and drops it soon after, so the first few
// slots and the records that fit live in the store itself: making, reading and
// dropping such a store touches one block, with no count to keep per record.
// Later records go to a pooled list and pooled blocks. A record stays where it
// was placed until the store goes, and a write of its type overwrites it there.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "framework/BlockPool.h"
#include "framework/TypeKey.h"

namespace fw {

class RecordStore {
 public:
  // Provided, so that making a store value-initialised (as a shared block
  // does) sets the count and the list alone, not the slots and the room.
  RecordStore() noexcept {}
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;
  ~RecordStore() {
    for (std::uint32_t i = 0; i < m_count; ++i) {
      if (m_destroy[i]) m_destroy[i](m_objects[i]);
    }
    for (const Slot& slot : m_more) {
      if (slot.destroy) slot.destroy(slot.object);
    }
  }

  // A copy of `value` under the key of T; a record of T already held is
  // assigned in place.
  template <class T>
  void SetObject(const T& value) {
    const std::int32_t key = TypeKey::Of<T>().Key();
    if (void* held = Find(key)) {
      *static_cast<T*>(held) = value;
      return;
    }
    Add<T>(key, value);
  }

  // The record stored under T, read in place; null when there is none.
  template <class T>
  const T* FindObject() const {
    return static_cast<const T*>(Find(TypeKey::Of<T>().Key()));
  }

  template <class T>
  bool HasObject() const {
    return Find(TypeKey::Of<T>().Key()) != nullptr;
  }

 private:
  static constexpr std::uint32_t kInlineSlots = 4;
  static constexpr std::size_t kArenaBytes = 96;
  using Destroy = void (*)(void*);

  struct Slot {
    std::int32_t key;
    void* object;
    Destroy destroy;
  };

  template <class T>
  static void DestroyInPlace(void* object) {
    static_cast<T*>(object)->~T();
  }
  template <class T>
  static void DestroyPooled(void* object) {
    static_cast<T*>(object)->~T();
    detail::PoolFree(object, sizeof(T));
  }

  // A copy of `value` in the store's own room; null when it does not fit.
  template <class T>
  void* PlaceInArena(const T& value) {
    if constexpr (sizeof(T) > kArenaBytes) {
      return nullptr;
    } else {
      const std::size_t at = (m_arenaUsed + alignof(T) - 1) / alignof(T) * alignof(T);
      if (at + sizeof(T) > kArenaBytes) return nullptr;
      void* object = new (m_arena + at) T(value);
      m_arenaUsed = at + sizeof(T);
      return object;
    }
  }

  void* Find(std::int32_t key) const {
    for (std::uint32_t i = 0; i < m_count; ++i) {
      if (m_keys[i] == key) return m_objects[i];
    }
    for (const Slot& slot : m_more) {
      if (slot.key == key) return slot.object;
    }
    return nullptr;
  }

  template <class T>
  void Add(std::int32_t key, const T& value) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "records keep the heap's alignment only");
    // The record is made before its slot, so that a failed copy leaves the
    // store as it was.
    Slot slot{key, PlaceInArena(value), nullptr};
    if (slot.object) {
      if constexpr (!std::is_trivially_destructible_v<T>) slot.destroy = &DestroyInPlace<T>;
    } else {
      void* block = detail::PoolAllocate(sizeof(T));
      try {
        slot.object = new (block) T(value);
      } catch (...) {
        detail::PoolFree(block, sizeof(T));
        throw;
      }
      slot.destroy = &DestroyPooled<T>;
    }
    if (m_count < kInlineSlots) {
      m_keys[m_count] = key;
      m_objects[m_count] = slot.object;
      m_destroy[m_count] = slot.destroy;
      ++m_count;
      return;
    }
    try {
      m_more.push_back(slot);
    } catch (...) {
      if (slot.destroy) slot.destroy(slot.object);
      throw;
    }
  }

  // Keys first: a look-up reads the count and the keys, next to the count of
  // the block that holds the store.
  std::uint32_t m_count = 0;
  std::int32_t m_keys[kInlineSlots];
  void* m_objects[kInlineSlots];
  Destroy m_destroy[kInlineSlots];
  std::size_t m_arenaUsed = 0;
  std::vector<Slot, PoolAllocator<Slot>> m_more;
  alignas(std::max_align_t) unsigned char m_arena[kArenaBytes];
};

}  // namespace fw
