// Enumeration values and their 32-bit codes, as offered to the scripts. A
// value whose underlying type is not a 32-bit integer does not compile.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <type_traits>

namespace fw {

class TypeUtil {
 public:
  template <class E>
  static std::int32_t ToInt(E e) {
    if constexpr (std::is_enum_v<E>) {
      static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>, "ToInt needs a 32-bit code");
      return static_cast<std::int32_t>(e);
    } else {
      static_assert(std::is_same_v<E, std::int32_t>, "ToInt needs a 32-bit code");
      return e;
    }
  }
  // Any code is accepted, also one that names no member.
  template <class E>
  static E ToEnum(std::int32_t value) {
    static_assert(std::is_enum_v<E>);
    return static_cast<E>(value);
  }
};

}  // namespace fw
