// One entry point of a native library, looked up by name at its first call and
// cached. ForgetAll makes every entry look itself up again (after a test swaps
// a library's table). Get is safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/native/NativeLibrary.h"

namespace app::detail {

std::atomic<std::uint64_t>& NativeEntryGeneration();

template <class Fn>
class NativeEntry {
 public:
  constexpr NativeEntry(std::string_view library, std::string_view name) : library_(library), name_(name) {}

  // Raises platform::native::LoadError when the library or the entry is missing.
  Fn Get() {
    const std::uint64_t generation = NativeEntryGeneration().load(std::memory_order_acquire);
    Fn fn = fn_.load(std::memory_order_acquire);
    if (fn == nullptr || generation_.load(std::memory_order_acquire) != generation) {
      fn = reinterpret_cast<Fn>(platform::native::FindEntry(library_, name_));
      fn_.store(fn, std::memory_order_release);
      generation_.store(generation, std::memory_order_release);
    }
    return fn;
  }

 private:
  std::string_view library_;
  std::string_view name_;
  std::atomic<Fn> fn_{nullptr};
  std::atomic<std::uint64_t> generation_{0};
};

inline void ForgetAllNativeEntries() { NativeEntryGeneration().fetch_add(1, std::memory_order_acq_rel); }

}  // namespace app::detail
