// The memory of one scene object's components: a short chain of blocks that
// the object owns, so that the parts of one object lie side by side instead of
// wherever the heap had room when each was attached. Per-frame walks over an
// object's components then touch a few neighbouring lines and pages.
// Nothing of a component's life changes: it is built, run, destroyed and freed
// exactly when it would be on the heap; only its address differs. A freed
// component's room is taken again by a later component of the same size and
// alignment on the same object; the blocks go with the object, after every
// component in them. Sanitizer builds take every component from the heap, so
// that they still see each lifetime. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::engine {

class ComponentArena {
 public:
  ComponentArena() = default;
  // Every component placed here has been freed by then.
  ~ComponentArena();
  ComponentArena(const ComponentArena&) = delete;
  ComponentArena& operator=(const ComponentArena&) = delete;

  // While one stands, the next component allocated on this thread (and only
  // that one) is placed in `arena`: GameObject::AddComponent holds one around
  // the component's construction, whose allocation comes first.
  class Placing {
   public:
    explicit Placing(ComponentArena& arena);
    ~Placing();
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

   private:
    ComponentArena* outer_;
  };

  // False in sanitizer builds, which take every component from the heap.
  static bool PlacesComponents();

  // Component's allocation functions: in the arena a Placing names, else on the heap.
  static void* AllocateComponent(std::size_t bytes, std::size_t align);
  static void FreeComponent(void* object, std::size_t align) noexcept;

 private:
  struct Block;
  struct FreeSlot;
  void* Allocate(std::size_t bytes, std::size_t align);
  void Free(void* object) noexcept;
  void* Bump(std::size_t slotBytes, std::size_t align);

  Block* blocks_ = nullptr;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  // Freed rooms, the latest first; few on any object, so a walk finds a fit.
  FreeSlot* free_ = nullptr;
};

}  // namespace platform::engine
