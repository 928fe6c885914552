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
  // Blocks of each size taken from the heap so far.
  std::size_t taken[kClasses];
};
thread_local FreeLists t_lists{};

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

// A list that runs dry takes as many blocks again as it has taken so far, in
// one piece: a need that grows (a battle's peak of live records rising long
// after its start) meets blocks set aside at an earlier, smaller peak instead
// of the heap, and the heap is reached a logarithmic number of times. The
// pieces are never handed back, as single blocks never were.
constexpr std::size_t kFirstRefill = 8;
constexpr std::size_t kMaxRefillBytes = std::size_t{256} * 1024;

void* Refill(std::size_t index) {
  const std::size_t size = (index + 1) * kGrain;
  std::size_t count = t_lists.taken[index] < kFirstRefill ? kFirstRefill : t_lists.taken[index];
  if (count * size > kMaxRefillBytes) count = kMaxRefillBytes / size;
  auto* piece = static_cast<char*>(::operator new(count * size));
  t_lists.taken[index] += count;
  // The first block serves this request; the others go on the list in
  // address order, so that blocks taken in turn lie side by side.
  for (std::size_t i = count; i-- > 1;) {
    auto* block = reinterpret_cast<FreeBlock*>(piece + i * size);
    block->next = t_lists.heads[index];
    t_lists.heads[index] = block;
  }
  return piece;
}

}  // namespace

bool PoolingEnabled() { return kPooling; }

void* PoolAllocate(std::size_t bytes) {
  if (!kPooling || bytes == 0 || bytes > kPoolMaxBlock) return ::operator new(bytes);
  const std::size_t index = ClassOf(bytes);
  if (FreeBlock* block = t_lists.heads[index]) {
    t_lists.heads[index] = block->next;
    return block;
  }
  return Refill(index);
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
