// The memory of one Lua state. Blocks of up to kMaxPooled bytes come from a
// free list per 16-byte size class, carved from slabs that the heap keeps
// until it is reset; larger blocks come from malloc. The interpreter gives
// the size of every block it frees or resizes, so a block carries no header.
// A failed allocation ends the process (see Allocate). Reset only once the
// state is closed. Used by its state's thread alone.
#pragma once

#include <cstddef>
#include <vector>

namespace platform::lua::detail {

class Heap {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kMaxPooled = 1024;
  static constexpr std::size_t kSlabSize = 64 * 1024;

  Heap() = default;
  ~Heap() { Reset(); }
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // The state's allocation function (lua_Alloc), `heap` being a Heap.
  static void* Allocate(void* heap, void* block, std::size_t oldSize, std::size_t newSize);

  // Gives every slab back; blocks handed out before are gone.
  void Reset();
  // Slabs held now, for tests.
  std::size_t slabs() const { return slabs_.size(); }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kClasses = kMaxPooled / kGranule;
  static std::size_t ClassOf(std::size_t size) { return (size - 1) / kGranule; }

  void* Take(std::size_t cls);
  void Give(void* block, std::size_t cls);
  void* Carve(std::size_t bytes);

  FreeBlock* free_[kClasses] = {};
  char* next_ = nullptr;  // the unused end of the newest slab
  char* end_ = nullptr;
  std::vector<void*> slabs_;
};

}  // namespace platform::lua::detail
