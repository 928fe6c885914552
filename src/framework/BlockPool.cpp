#include "framework/BlockPool.h"

#include <new>

namespace fw::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

// Sizes are rounded up to the heap's alignment, one list per rounded size.
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kClasses = kPoolMaxBlock / kGrain;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible on purpose: objects freed while the program exits,
// after this thread's storage would have gone, still find their list.
struct FreeLists {
  FreeBlock* heads[kClasses];
};
thread_local FreeLists t_lists{};

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

bool PoolingEnabled() { return kPooling; }

void* PoolAllocate(std::size_t bytes) {
  if (!kPooling || bytes == 0 || bytes > kPoolMaxBlock) return ::operator new(bytes);
  const std::size_t index = ClassOf(bytes);
  if (FreeBlock* block = t_lists.heads[index]) {
    t_lists.heads[index] = block->next;
    return block;
  }
  return ::operator new((index + 1) * kGrain);
}

void PoolFree(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!kPooling || bytes == 0 || bytes > kPoolMaxBlock) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  FreeBlock*& head = t_lists.heads[ClassOf(bytes)];
  freed->next = head;
  head = freed;
}

}  // namespace fw::detail
