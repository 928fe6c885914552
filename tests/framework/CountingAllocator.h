// An allocator that counts the allocations made through it, for tests that pin
// "nothing allocates once warmed up".
#pragma once

#include <cstddef>
#include <memory>

namespace fw::test {

struct AllocationCount {
  static inline int value = 0;
};

template <class T>
struct CountingAllocator {
  using value_type = T;
  CountingAllocator() = default;
  template <class U>
  CountingAllocator(const CountingAllocator<U>&) {}
  T* allocate(std::size_t n) {
    ++AllocationCount::value;
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
  template <class U>
  bool operator==(const CountingAllocator<U>&) const {
    return true;
  }
};

// Allocations made while `f` runs.
template <class F>
int AllocationsDuring(F&& f) {
  int before = AllocationCount::value;
  f();
  return AllocationCount::value - before;
}

}  // namespace fw::test
