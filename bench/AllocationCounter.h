// Counts the global allocations of each thread of the benchmark process, so that a
// benchmark can report allocations per iteration (0 in steady state is the goal it
// shows). Include in exactly one benchmark source per executable.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline thread_local long long t_allocations = 0;

// Reports the allocations since `before` per iteration; where the path must not
// allocate once warm, an allocation fails the benchmark rather than a figure.
inline void ReportAllocations(benchmark::State& state, long long before, bool mustBeZero = false) {
  const long long allocations = t_allocations - before;
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (mustBeZero && allocations != 0) state.SkipWithError("the steady path allocated");
}
}  // namespace bench

void* operator new(std::size_t size) {
  ++bench::t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC takes malloc and free inside replaced operators for a mismatch; they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// Over-aligned types (a scene object, whose transform keeps to whole cache
// lines) come through the aligned forms, and count the same.
void* operator new(std::size_t size, std::align_val_t align) {
  ++bench::t_allocations;
  const std::size_t alignment = static_cast<std::size_t>(align);
  // aligned_alloc takes whole multiples of the alignment.
  const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
