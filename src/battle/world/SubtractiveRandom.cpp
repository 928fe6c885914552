#include "battle/world/SubtractiveRandom.h"

#include <limits>

namespace GameLogic {

namespace {
constexpr std::int32_t kBig = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSeed = 161803398;

// Two's-complement wrap-around: a large seed makes the first table entry
// negative, and the warm-up then subtracts past the int range. The draws are
// defined by that wrapped arithmetic.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
  const std::int32_t subtraction = seed == std::numeric_limits<std::int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
  std::int32_t mj = Sub(kSeed, subtraction);
  m_seedArray[55] = mj;
  std::int32_t mk = 1;
  // Fill the table in the scattered order 21, 42, 8, ... so that neighbouring
  // entries are far apart in the initial sequence.
  for (std::int32_t i = 1; i < 55; ++i) {
    const std::int32_t ii = (21 * i) % 55;
    m_seedArray[ii] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk += kBig;
    mj = m_seedArray[ii];
  }
  // Warm the table up four rounds.
  for (int k = 1; k < 5; ++k) {
    for (std::int32_t i = 1; i < 56; ++i) {
      m_seedArray[i] = Sub(m_seedArray[i], m_seedArray[1 + (i + 30) % 55]);
      if (m_seedArray[i] < 0) m_seedArray[i] += kBig;
    }
  }
}

std::int32_t SubtractiveRandom::InternalSample() {
  if (++m_inext >= 56) m_inext = 1;
  if (++m_inextp >= 56) m_inextp = 1;
  std::int32_t value = Sub(m_seedArray[m_inext], m_seedArray[m_inextp]);
  if (value == kBig) --value;
  if (value < 0) value += kBig;
  m_seedArray[m_inext] = value;
  return value;
}

double SubtractiveRandom::NextDouble() { return InternalSample() * (1.0 / kBig); }

double SubtractiveRandom::SampleForLargeRange() {
  // One sample gives only 31 bits; a range wider than that takes a second draw
  // for the sign, spreading the result over twice the span.
  std::int32_t result = InternalSample();
  if (InternalSample() % 2 == 0) result = -result;
  double d = result;
  d += kBig - 1;
  d /= 2.0 * kBig - 1;
  return d;
}

std::int32_t SubtractiveRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
  const std::int64_t range = static_cast<std::int64_t>(maxValue) - minValue;
  if (range <= kBig) return static_cast<std::int32_t>(NextDouble() * static_cast<double>(range)) + minValue;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(SampleForLargeRange() * static_cast<double>(range)) +
                                   minValue);
}

}  // namespace GameLogic
