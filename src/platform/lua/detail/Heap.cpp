#include "platform/lua/detail/Heap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A block on a free list stays poisoned, so that a use after free is caught
// as it would be with malloc.
#define LUA_HEAP_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define LUA_HEAP_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define LUA_HEAP_POISON(block, size) ((void)(block), (void)(size))
#define LUA_HEAP_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace platform::lua::detail {

namespace {

// Lua raises a memory error as a longjmp from whatever API call allocated,
// and many of those run inside C++ frames with destructors. Ending the
// process at once is the only outcome that cannot corrupt anything.
[[noreturn]] void OutOfMemory() {
  std::fputs("Lua: out of memory\n", stderr);
  std::abort();
}

}  // namespace

void* Heap::Take(std::size_t cls) {
  const std::size_t bytes = (cls + 1) * kGranule;
  if (FreeBlock* block = free_[cls]) [[likely]] {
    LUA_HEAP_UNPOISON(block, bytes);
    free_[cls] = block->next;
    return block;
  }
  return Carve(bytes);
}

void Heap::Give(void* block, std::size_t cls) {
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = free_[cls];
  free_[cls] = freed;
  LUA_HEAP_POISON(block, (cls + 1) * kGranule);
}

void* Heap::Allocate(void* heap, void* block, std::size_t oldSize, std::size_t newSize) {
  Heap& self = *static_cast<Heap*>(heap);
  // For a new block the interpreter passes the kind of object as oldSize;
  // for one it had, the very size it asked for.
  if (block == nullptr) {
    if (newSize - 1 < kMaxPooled) return self.Take(ClassOf(newSize));
    if (newSize == 0) return nullptr;
    void* fresh = std::malloc(newSize);
    if (fresh == nullptr) OutOfMemory();
    return fresh;
  }
  if (newSize == 0) {
    if (oldSize <= kMaxPooled) {
      self.Give(block, ClassOf(oldSize));
    } else {
      std::free(block);
    }
    return nullptr;
  }
  const bool wasPooled = oldSize <= kMaxPooled;
  if (newSize <= kMaxPooled) {
    const std::size_t cls = ClassOf(newSize);
    if (wasPooled && ClassOf(oldSize) == cls) return block;
    void* moved = self.Take(cls);
    std::memcpy(moved, block, std::min(oldSize, newSize));
    if (wasPooled) {
      self.Give(block, ClassOf(oldSize));
    } else {
      std::free(block);
    }
    return moved;
  }
  if (wasPooled) {
    void* moved = std::malloc(newSize);
    if (moved == nullptr) OutOfMemory();
    std::memcpy(moved, block, oldSize);
    self.Give(block, ClassOf(oldSize));
    return moved;
  }
  void* grown = std::realloc(block, newSize);
  if (grown == nullptr) OutOfMemory();
  return grown;
}

[[gnu::noinline]] void* Heap::Carve(std::size_t bytes) {
  if (static_cast<std::size_t>(end_ - next_) < bytes) {
    // malloc aligns to 16, and every block is a multiple of 16 bytes, so
    // every block is aligned as malloc's would be. The rest of the old slab
    // (less than one block) stays unused.
    void* slab = std::malloc(kSlabSize);
    if (slab == nullptr) OutOfMemory();
    try {
      slabs_.push_back(slab);
    } catch (...) {
      OutOfMemory();
    }
    next_ = static_cast<char*>(slab);
    end_ = next_ + kSlabSize;
    LUA_HEAP_POISON(next_, kSlabSize);
  }
  void* block = next_;
  next_ += bytes;
  LUA_HEAP_UNPOISON(block, bytes);
  return block;
}

void Heap::Reset() {
  for (void* slab : slabs_) {
    LUA_HEAP_UNPOISON(slab, kSlabSize);
    std::free(slab);
  }
  slabs_.clear();
  std::fill(std::begin(free_), std::end(free_), nullptr);
  next_ = end_ = nullptr;
}

}  // namespace platform::lua::detail
