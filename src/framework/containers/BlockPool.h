// Small blocks recycled through free lists of this thread, for the objects a
// battle tick makes and lets go again and again (timeline handlers, context
// snapshots, typed records, handler lists): a freed block goes on the list of
// its size and the next request of that size takes it back, so that a warm
// tick reaches the heap for none of them; an empty list takes a run of blocks
// at once, as many as it took before. A block is reused only once its
// owner has freed it, exactly as the heap would; what it held is constructed
// anew each time. Sanitizer builds take every block from the heap, so that
// they still see each lifetime. The lists keep what they took until the thread
// ends; a block may be freed on another thread than the one that took it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace fw {

namespace detail {
// Requests above this many bytes go to the heap directly.
constexpr std::size_t kPoolMaxBlock = 1024;
// Sizes are rounded up to the heap's alignment, one list per rounded size.
constexpr std::size_t kPoolGrain = alignof(std::max_align_t);
constexpr std::size_t kPoolClasses = kPoolMaxBlock / kPoolGrain;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooling = false;
#else
inline constexpr bool kPooling = true;
#endif

struct PoolFreeBlock {
  PoolFreeBlock* next;
};

// Trivially destructible on purpose: objects freed while the program exits,
// after this thread's storage would have gone, still find their list.
struct PoolFreeLists {
  PoolFreeBlock* heads[kPoolClasses];
  // Blocks of each size taken from the heap so far.
  std::size_t taken[kPoolClasses];
};
inline thread_local PoolFreeLists t_poolLists{};

constexpr std::size_t PoolClassOf(std::size_t bytes) { return (bytes + kPoolGrain - 1) / kPoolGrain - 1; }

// Takes a run of blocks of the class from the heap and serves the first.
void* PoolRefill(std::size_t index);

// Inline, with the size mostly known where it is called: a timeline's start
// and end and every context snapshot take and give back several blocks, and
// the list's head is all the common case touches.
inline void* PoolAllocate(std::size_t bytes) {
  if (!kPooling || bytes == 0 || bytes > kPoolMaxBlock) return ::operator new(bytes);
  const std::size_t index = PoolClassOf(bytes);
  if (PoolFreeBlock* block = t_poolLists.heads[index]) {
    t_poolLists.heads[index] = block->next;
    return block;
  }
  return PoolRefill(index);
}

inline void PoolFree(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!kPooling || bytes == 0 || bytes > kPoolMaxBlock) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<PoolFreeBlock*>(block);
  PoolFreeBlock*& head = t_poolLists.heads[PoolClassOf(bytes)];
  freed->next = head;
  head = freed;
}

// False in sanitizer builds, where every block comes from the heap.
bool PoolingEnabled();
}  // namespace detail

// A standard allocator over the block pool: for std::allocate_shared and for
// containers whose nodes come and go.
template <class T>
struct PoolAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "pooled blocks keep the heap's alignment only");

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding, as standard allocators do

  T* allocate(std::size_t count) { return static_cast<T*>(detail::PoolAllocate(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { detail::PoolFree(block, count * sizeof(T)); }

  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) {
    return true;
  }
};

// A base whose derived classes take their blocks from the pool when made with
// `new`: deleting through a virtual destructor hands back the derived size.
struct Pooled {
  static void* operator new(std::size_t bytes) { return detail::PoolAllocate(bytes); }
  static void operator delete(void* block, std::size_t bytes) noexcept { detail::PoolFree(block, bytes); }
};

// std::make_shared with the object and its count in one pooled block.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace fw
