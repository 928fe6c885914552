// The native library "Game"'s address of a byte inside a buffer, checked: the
// program never reads through an address the library gives unless it lies in
// the buffer. Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace res {

// The bytes of `buffer` from `offset` on, at the address the library gives.
// None when `size` does not fit the buffer, `offset` lies outside it, or the
// address the library returns lies outside it. Raises
// platform::native::LoadError when the library or its entry is missing.
std::optional<std::span<const std::uint8_t>> SeekFileBytes(std::span<const std::uint8_t> buffer, int size,
                                                           int offset);

}  // namespace res
