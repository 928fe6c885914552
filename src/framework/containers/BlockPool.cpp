#include "framework/containers/BlockPool.h"

#include <new>

namespace fw::detail {

namespace {

// A list that runs dry takes as many blocks again as it has taken so far, in
// one piece: a need that grows (a battle's peak of live records rising long
// after its start) meets blocks set aside at an earlier, smaller peak instead
// of the heap, and the heap is reached a logarithmic number of times. The
// pieces are never handed back, as single blocks never were.
constexpr std::size_t kFirstRefill = 8;
constexpr std::size_t kMaxRefillBytes = std::size_t{256} * 1024;

}  // namespace

void* PoolRefill(std::size_t index) {
  const std::size_t size = (index + 1) * kPoolGrain;
  std::size_t count = t_poolLists.taken[index] < kFirstRefill ? kFirstRefill : t_poolLists.taken[index];
  if (count * size > kMaxRefillBytes) count = kMaxRefillBytes / size;
  auto* piece = static_cast<char*>(::operator new(count * size));
  t_poolLists.taken[index] += count;
  // The first block serves this request; the others go on the list in
  // address order, so that blocks taken in turn lie side by side.
  for (std::size_t i = count; i-- > 1;) {
    auto* block = reinterpret_cast<PoolFreeBlock*>(piece + i * size);
    block->next = t_poolLists.heads[index];
    t_poolLists.heads[index] = block;
  }
  return piece;
}

bool PoolingEnabled() { return kPooling; }

}  // namespace fw::detail
