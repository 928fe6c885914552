// A traversal stack that starts on a buffer supplied by the caller (a block on
// the caller's stack frame) and moves to the heap only when it outgrows it.
// Owns, and frees, only the heap blocks it allocated itself. Not copyable.
#pragma once

#include <algorithm>
#include <memory>
#include <span>

namespace physics {

template <typename T>
class GrowableStack {
 public:
  explicit GrowableStack(std::span<T> stackSpace)
      : _stack(stackSpace.data()), _capacity(static_cast<int>(stackSpace.size())) {}
  GrowableStack(const GrowableStack&) = delete;
  GrowableStack& operator=(const GrowableStack&) = delete;
  ~GrowableStack() { Dispose(); }

  void Push(const T& element) {
    if (_count == _capacity) [[unlikely]] Grow();
    _stack[_count++] = element;
  }

  // The callers never pop an empty stack.
  T Pop() { return _stack[--_count]; }

  void Dispose() {
    if (_wasReallocated) {
      delete[] _stack;
      _wasReallocated = false;
      _stack = nullptr;
      _capacity = 0;
      _count = 0;
    }
  }

  int Count() const { return _count; }
  int Capacity() const { return _capacity; }
  bool WasReallocated() const { return _wasReallocated; }
  const T& operator[](int i) const { return _stack[i]; }

 private:
  // Out of line, so that the push itself stays small enough to inline into
  // the tree walks.
  [[gnu::noinline]] void Grow() {
    const int newCapacity = std::max(1, _capacity * 2);
    T* block = new T[newCapacity];
    std::copy(_stack, _stack + _count, block);
    if (_wasReallocated) delete[] _stack;
    _stack = block;
    _capacity = newCapacity;
    _wasReallocated = true;
  }

  T* _stack;
  bool _wasReallocated = false;
  int _count = 0;
  int _capacity;
};

}  // namespace physics
