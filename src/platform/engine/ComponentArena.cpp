#include "platform/engine/ComponentArena.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace platform::engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlacing = false;
#else
constexpr bool kPlacing = true;
#endif

// Right before every component, on the heap too: where its room came from.
struct SlotHeader {
  std::uint32_t bytes;
  std::uint32_t align;
  ComponentArena* owner;
};
static_assert(sizeof(SlotHeader) == alignof(std::max_align_t));

// A multiple of the alignment, so that the object after it keeps it.
std::size_t HeaderBytes(std::size_t align) { return std::max(sizeof(SlotHeader), align); }

SlotHeader& HeaderOf(void* object) { return *(static_cast<SlotHeader*>(object) - 1); }

// An agent's parts fit in the first two blocks; an object of one small
// component leaves most of its first block unused, which scene objects afford.
constexpr std::size_t kFirstBlock = 4096;
constexpr std::size_t kLargestBlock = 16384;

thread_local ComponentArena* t_placing = nullptr;

}  // namespace

struct alignas(64) ComponentArena::Block {
  Block* next;
  std::size_t bytes;
};

struct ComponentArena::FreeSlot {
  FreeSlot* next;
};

ComponentArena::~ComponentArena() {
  while (Block* block = blocks_) {
    blocks_ = block->next;
    const std::size_t bytes = block->bytes;
    block->~Block();
    ::operator delete(block, sizeof(Block) + bytes, std::align_val_t{alignof(Block)});
  }
}

bool ComponentArena::PlacesComponents() { return kPlacing; }

ComponentArena::Placing::Placing(ComponentArena& arena) : outer_(t_placing) { t_placing = &arena; }
ComponentArena::Placing::~Placing() { t_placing = outer_; }

void* ComponentArena::AllocateComponent(std::size_t bytes, std::size_t align) {
  // Taken once: whatever the component's own construction allocates is not its object's.
  ComponentArena* arena = std::exchange(t_placing, nullptr);
  if (kPlacing && arena) return arena->Allocate(bytes, align);
  const std::size_t header = HeaderBytes(align);
  char* base = static_cast<char*>(align > alignof(std::max_align_t)
                                      ? ::operator new(header + bytes, std::align_val_t{align})
                                      : ::operator new(header + bytes));
  void* object = base + header;
  HeaderOf(object) = {static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(align), nullptr};
  return object;
}

void ComponentArena::FreeComponent(void* object, std::size_t align) noexcept {
  if (object == nullptr) return;
  const SlotHeader& header = HeaderOf(object);
  if (header.owner) {
    header.owner->Free(object);
    return;
  }
  char* base = static_cast<char*>(object) - HeaderBytes(align);
  if (align > alignof(std::max_align_t)) {
    ::operator delete(base, std::align_val_t{align});
  } else {
    ::operator delete(base);
  }
}

void* ComponentArena::Allocate(std::size_t bytes, std::size_t align) {
  // The latest room freed of this size and alignment first.
  for (FreeSlot** link = &free_; *link; link = &(*link)->next) {
    FreeSlot* slot = *link;
    const SlotHeader& header = HeaderOf(slot);
    if (header.bytes != bytes || header.align != align) continue;
    *link = slot->next;
    slot->~FreeSlot();
    return slot;
  }
  const std::size_t headerBytes = HeaderBytes(align);
  char* base = static_cast<char*>(Bump(headerBytes + bytes, align));
  void* object = base + headerBytes;
  HeaderOf(object) = {static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(align), this};
  return object;
}

void ComponentArena::Free(void* object) noexcept {
  free_ = new (object) FreeSlot{free_};
}

void* ComponentArena::Bump(std::size_t slotBytes, std::size_t align) {
  const auto aligned = [align](char* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<char*>((at + align - 1) & ~(std::uintptr_t{align} - 1));
  };
  if (cursor_ == nullptr || aligned(cursor_) + slotBytes > end_) {
    // What is left of the current block stays unused.
    const std::size_t grown = blocks_ ? std::min(blocks_->bytes * 2, kLargestBlock) : kFirstBlock;
    const std::size_t bytes = std::max(grown, slotBytes + align);
    void* raw = ::operator new(sizeof(Block) + bytes, std::align_val_t{alignof(Block)});
    Block* block = new (raw) Block{blocks_, bytes};
    blocks_ = block;
    cursor_ = reinterpret_cast<char*>(block + 1);
    end_ = cursor_ + bytes;
  }
  char* slot = aligned(cursor_);
  cursor_ = slot + slotBytes;
  return slot;
}

}  // namespace platform::engine
