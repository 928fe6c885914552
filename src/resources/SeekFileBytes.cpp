#include "resources/SeekFileBytes.h"

#include "platform/native/NativeLibrary.h"

namespace res {

std::optional<std::span<const std::uint8_t>> SeekFileBytes(std::span<const std::uint8_t> buffer, int size,
                                                           int offset) {
  if (size < 0 || static_cast<size_t>(size) > buffer.size() || offset < 0 || offset > size) return std::nullopt;
  // Looked up at each call, so that a library swapped in (by a test) is the one asked.
  auto seek = reinterpret_cast<void* (*)(void*, int, int)>(platform::native::FindEntry("Game", "SeekFileBytes"));
  auto* base = const_cast<std::uint8_t*>(buffer.data());
  auto* address = static_cast<const std::uint8_t*>(seek(base, size, offset));
  // Compare as integers: the library's address need not point into the buffer at all.
  auto at = reinterpret_cast<std::uintptr_t>(address);
  auto begin = reinterpret_cast<std::uintptr_t>(base);
  if (address == nullptr || at < begin || at > begin + static_cast<std::uintptr_t>(size)) return std::nullopt;
  return buffer.subspan(at - begin, static_cast<size_t>(size) - (at - begin));
}

}  // namespace res
