// The library's private square roots: a fixed-point Newton iteration, integer
// roots from seed tables and by decades, and the bit-trick reciprocal root.
// They trade accuracy for speed with fixed step counts. The tables are built
// at compile time and never written; everything here is pure.
#pragma once

#include <array>
#include <cstdint>

#include "fixedmath/VT_Real.h"

namespace VT_MathI {

struct NormalizeMap {
  // Entry i is the root of i rounded to the nearest integer: r with
  // (2r - 1)^2 <= 4i < (2r + 1)^2 (4i is even, so never on a half).
  static constexpr std::array<std::uint8_t, 257> Sqrt256 = [] {
    std::array<std::uint8_t, 257> table{};
    std::uint64_t r = 0;
    for (std::uint64_t i = 0; i < table.size(); ++i) {
      while ((2 * r + 1) * (2 * r + 1) <= 4 * i) ++r;
      table[i] = static_cast<std::uint8_t>(r);
    }
    return table;
  }();
};

struct ECMM {
  // Entry i is floor(100 x root of i): the root with two decimals, scaled by 100.
  static constexpr std::array<std::uint64_t, 1001> Sqrt = [] {
    std::array<std::uint64_t, 1001> table{};
    std::uint64_t r = 0;
    for (std::uint64_t i = 0; i < table.size(); ++i) {
      while ((r + 1) * (r + 1) <= 10000 * i) ++r;
      table[i] = r;
    }
    return table;
  }();
};

namespace detail {

VT_Real SqrtByNewton(VT_Real a);
// Raises std::out_of_range for a negative x, before any table is read.
std::int64_t SqrtByMagicNewton(std::int64_t x);
std::uint64_t SqrtByTable(std::uint64_t dd);
float FastRsqrt(float number);

}  // namespace detail
}  // namespace VT_MathI
