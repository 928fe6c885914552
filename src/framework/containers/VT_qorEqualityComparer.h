// Equality comparers for hash maps keyed by 32- and 64-bit integers. Each serves
// as both the map's hash and its key equality; the hash is the value's low 32 bits
// read as a signed integer. Each is available as one shared instance through its
// holder (IntEqualityComparer::Instance(), ...). Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/Singleton.h"

namespace fw {

class VT_qorEqualityComparer {
 public:
  template <class V>
  struct Comparer {
    bool Equals(V x, V y) const { return x == y; }
    std::int32_t GetHashCode(V obj) const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(obj)); }
    bool operator()(V x, V y) const { return Equals(x, y); }
    size_t operator()(V obj) const { return static_cast<size_t>(static_cast<std::uint32_t>(GetHashCode(obj))); }
  };
  using _intEqualityComparer = Comparer<std::int32_t>;
  using _uintEqualityComparer = Comparer<std::uint32_t>;
  using _longEqualityComparer = Comparer<std::int64_t>;
  using _ulongEqualityComparer = Comparer<std::uint64_t>;
};

class IntEqualityComparer : public Singleton<VT_qorEqualityComparer::_intEqualityComparer> {};
class UIntEqualityComparer : public Singleton<VT_qorEqualityComparer::_uintEqualityComparer> {};
class LongEqualityComparer : public Singleton<VT_qorEqualityComparer::_longEqualityComparer> {};
class ULongEqualityComparer : public Singleton<VT_qorEqualityComparer::_ulongEqualityComparer> {};

}  // namespace fw
