// The fixed-point hot paths: one product and one quotient of VT_Real, the
// sine, a quaternion turning a vector and a 4x4 matrix product, over spreads
// of battle-sized values. Each reports its allocations per iteration (0 is
// the goal: the library works on plain values).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "AllocationCounter.h"
#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Matrix4.h"
#include "fixedmath/VT_Quaternion.h"

namespace {

using VT_MathI::VT_Matrix4;
using VT_MathI::VT_Quaternion;
using VT_MathI::VT_Real;
using VT_MathI::VT_Vector3;

// The size of the operand tables. The scalar and rotation loops wrap their index at it, so however
// many iterations run, they reuse inputs built before the measurement.
constexpr int kCount = 1024;

// Raw values within +-bound, never 0.
std::vector<VT_Real> Values(std::int64_t bound) {
  std::vector<VT_Real> values(kCount);
  // An xorshift generator with a fixed seed, so runs see the same operands. The seed must not be
  // 0, since shifts and xors of 0 stay 0.
  std::uint64_t state = 88172645463325252ull;
  for (VT_Real& v : values) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The remainder lies in 0 to 2 * bound - 1, so raw lies in -bound to bound - 1. With a bound
    // of 20000, a remainder of 0 gives -20000 and 39999 gives 19999.
    std::int64_t raw = static_cast<std::int64_t>(state % static_cast<std::uint64_t>(2 * bound)) - bound;
    // A raw 0 becomes 1, which keeps the quotient benchmark from dividing by zero.
    v.Deserialize(raw == 0 ? 1 : raw);
  }
  return values;
}

void BM_RealProduct(benchmark::State& state) {
  const std::vector<VT_Real> a = Values(1000000000), b = Values(100000000);
  // Read after the tables are built, so their allocations stay out of the reported figure.
  const long long before = bench::t_allocations;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a[i] * b[i]);
    i = (i + 1) % kCount;
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_RealProduct);

void BM_RealQuotient(benchmark::State& state) {
  const std::vector<VT_Real> a = Values(1000000000), b = Values(100000000);
  const long long before = bench::t_allocations;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a[i] / b[i]);
    i = (i + 1) % kCount;
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_RealQuotient);

void BM_Sin(benchmark::State& state) {
  const std::vector<VT_Real> x = Values(200000);  // +-20 radians
  const long long before = bench::t_allocations;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(VT_MathI::VT_MathLib::Sin(x[i]));
    i = (i + 1) % kCount;
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_Sin);

void BM_RotateVec3(benchmark::State& state) {
  // At the scale of the sine's inputs (raw 200000 for 20), these are angles within +-360 and
  // coordinates within +-100.
  const std::vector<VT_Real> angles = Values(3600000), coords = Values(1000000);
  std::vector<VT_Quaternion> rotations(kCount);
  std::vector<VT_Vector3> points(kCount);
  for (int i = 0; i < kCount; ++i) {
    // Neighbouring table entries serve as the three angles. The remainder wraps the end: i = 1023
    // takes entries 1023, 0 and 1.
    rotations[i].FromEulerAngle(angles[i], angles[(i + 1) % kCount], angles[(i + 2) % kCount]);
    points[i] = VT_Vector3(coords[i], coords[(i + 7) % kCount], coords[(i + 13) % kCount]);
  }
  const long long before = bench::t_allocations;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rotations[i].RotateVec3(points[i]));
    i = (i + 1) % kCount;
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_RotateVec3);

void BM_Matrix4Product(benchmark::State& state) {
  const std::vector<VT_Real> values = Values(20000);  // entries within +-2
  std::vector<VT_Matrix4> matrices(64);
  for (std::size_t k = 0; k < matrices.size(); ++k) {
    for (int r = 0; r < 4; ++r) {
      // 64 matrices of 16 entries use the 1024 values exactly once: k = 63, r = 3, c = 3 reads
      // 1008 + 12 + 3 = 1023.
      for (int c = 0; c < 4; ++c) matrices[k].m[r][c] = values[(k * 16 + r * 4 + c) % kCount];
    }
  }
  const long long before = bench::t_allocations;
  std::size_t i = 0;
  for (auto _ : state) {
    // Multiplies a matrix by its successor; the last one pairs with the first.
    benchmark::DoNotOptimize(matrices[i] * matrices[(i + 1) % matrices.size()]);
    i = (i + 1) % matrices.size();
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_Matrix4Product);

}  // namespace

BENCHMARK_MAIN();
