// An open-addressing hash index from keys to small values (linear probing,
// backward-shift removal, power-of-two table at most half full). It allocates only
// when it grows, so a dictionary that stays within its largest size touches no
// memory. It has no enumeration: whoever needs order keeps it elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw::detail {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>,
          class Alloc = std::allocator<K>>
class FlatIndex {
 public:
  explicit FlatIndex(int capacity, const Alloc& alloc = Alloc()) : slots_(SlotAlloc(alloc)) {
    Rehash(TableSizeFor(capacity > 0 ? static_cast<size_t>(capacity) : 0));
  }

  size_t size() const { return size_; }

  const V* Find(const K& key) const {
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (eq_(s.key, key)) return &s.value;
    }
  }
  V* Find(const K& key) { return const_cast<V*>(std::as_const(*this).Find(key)); }

  // False (and nothing changed) when the key is present.
  bool Insert(const K& key, const V& value) {
    if (Find(key)) return false;
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    Place(key, value);
    ++size_;
    return true;
  }

  bool Erase(const K& key) {
    size_t i = Home(key);
    for (;; i = (i + 1) & mask_) {
      if (!slots_[i].used) return false;
      if (eq_(slots_[i].key, key)) break;
    }
    // Pull later members of the probe run back over the hole, so that no
    // tombstones are needed.
    size_t hole = i;
    for (size_t j = (i + 1) & mask_; slots_[j].used; j = (j + 1) & mask_) {
      size_t home = Home(slots_[j].key);
      bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole] = Slot{};
    --size_;
    return true;
  }

  void Clear() {
    for (Slot& s : slots_) s = Slot{};
    size_ = 0;
  }

 private:
  struct Slot {
    K key{};
    V value{};
    bool used = false;
  };
  using SlotAlloc = typename std::allocator_traits<Alloc>::template rebind_alloc<Slot>;

  static size_t TableSizeFor(size_t entries) {
    size_t n = 8;
    while (n < entries * 2) n *= 2;
    return n;
  }

  // Fibonacci hashing spreads keys whose low bits are alike (aligned pointers).
  size_t Home(const K& key) const {
    std::uint64_t h = static_cast<std::uint64_t>(hash_(key)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> shift_);
  }

  void Place(const K& key, const V& value) {
    size_t i = Home(key);
    while (slots_[i].used) i = (i + 1) & mask_;
    slots_[i] = Slot{key, value, true};
  }

  void Rehash(size_t tableSize) {
    std::vector<Slot, SlotAlloc> old(tableSize, slots_.get_allocator());
    old.swap(slots_);
    mask_ = tableSize - 1;
    shift_ = 64;
    for (size_t n = tableSize; n > 1; n >>= 1) --shift_;
    for (const Slot& s : old)
      if (s.used) Place(s.key, s.value);
  }

  std::vector<Slot, SlotAlloc> slots_;
  size_t size_ = 0;
  size_t mask_ = 0;
  int shift_ = 64;
  [[no_unique_address]] Hash hash_;
  [[no_unique_address]] KeyEqual eq_;
};

}  // namespace fw::detail
