// The name of an enumeration value from a list of its members, for log lines
// and script tables; the number as text for a value that names no member.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace GameLogic {

// Members are (name, value) or (value, name) pairs.
template <class Members, class E>
std::string_view MemberName(const Members& members, E value) {
  for (const auto& [first, second] : members) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(first)>, E>) {
      if (first == value) return second;
    } else {
      if (second == value) return first;
    }
  }
  // Unnamed values are rare and only reach error lines; one text per thread is kept.
  thread_local std::string number;
  number = std::to_string(static_cast<std::int64_t>(value));
  return number;
}

}  // namespace GameLogic
