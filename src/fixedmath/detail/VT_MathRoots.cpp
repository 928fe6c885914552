#include "fixedmath/detail/VT_MathRoots.h"

#include <bit>
#include <stdexcept>

namespace VT_MathI::detail {
namespace {

struct SeedBand {
  std::int64_t upTo;  // inclusive upper end of the band
  std::int64_t seed;
  int steps;
};

// Each band's seed lies near the roots of its range, so two or three Newton
// steps reach the integer root.
constexpr SeedBand kSeedBands[] = {
    {1024, 24, 2},          {4096, 48, 2},          {16384, 96, 2},       {85246, 192, 2},
    {285714, 384, 2},       {1061110, 768, 2},      {2176630, 1152, 2},   {8467286, 2304, 2},
    {34234020, 3072, 3},    {125906700, 6144, 3},
};

struct Decade {
  std::uint64_t below;    // the decade holds dd < below
  std::uint64_t divisor;  // dd / divisor indexes the table
  std::uint64_t factor;
  std::uint64_t quotient;
};

// The root of dd x 10^k is the table's root of dd times 10^(k/2); odd k
// takes the root of 10 as 3.16 or 3.162.
constexpr Decade kDecades[] = {
    {1001, 1, 1, 100},
    {10000, 10, 316, 10000},
    {100000, 100, 1, 10},
    {1000000, 1000, 316, 1000},
    {10000000, 10000, 1, 1},
    {100000000, 100000, 3162, 1000},
    {1000000000, 1000000, 10, 1},
    {10000000000, 10000000, 3162, 100},
    {100000000000, 100000000, 100, 1},
};

}  // namespace

VT_Real SqrtByNewton(VT_Real a) {
  if (a == VT_Real::Precision) return VT_Real::SqrtPrecision;
  VT_Real prev = VT_Real::ZERO;
  VT_Real cur = a / 2;
  for (int round = 0; round < 11 && prev != cur; ++round) {
    const VT_Real next = (cur + a / cur) / 2;
    prev = cur;
    cur = next;
  }
  return prev;
}

std::int64_t SqrtByMagicNewton(std::int64_t x) {
  if (x < 0) throw std::out_of_range("SqrtByMagicNewton: negative argument");
  if (x < static_cast<std::int64_t>(NormalizeMap::Sqrt256.size())) return NormalizeMap::Sqrt256[x];
  for (const SeedBand& band : kSeedBands) {
    if (x > band.upTo) continue;
    std::int64_t g = band.seed;
    for (int i = 0; i < band.steps; ++i) g = (g + x / g) >> 1;
    return g;
  }
  return 0;
}

std::uint64_t SqrtByTable(std::uint64_t dd) {
  if (dd == 0) return ECMM::Sqrt[0] / 1000;
  for (const Decade& decade : kDecades) {
    if (dd < decade.below) return ECMM::Sqrt[dd / decade.divisor] * decade.factor / decade.quotient;
  }
  return 0;
}

float FastRsqrt(float number) {
  if (number == 1.0f) return 1.0f;
  if (number == 0.0f) return 0.0f;
  const std::uint32_t i = 0x5F3759DFu - (std::bit_cast<std::uint32_t>(number) >> 1);
  float y = std::bit_cast<float>(i);
  const float h = number * 0.5f;
  for (int step = 0; step < 4; ++step) y = y * (1.5f - h * y * y);
  return y;
}

}  // namespace VT_MathI::detail
