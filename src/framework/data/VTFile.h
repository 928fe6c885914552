// The program side of the makers' native library "common": whole-file reads
// into arrays we own. Kept in the foundation because the logger reads its
// configuration through it. Entry addresses are looked up by name at first use
// and cached. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class VTFile {
 public:
  static constexpr std::string_view DLLNAME = "common";

  // The file's bytes, or none when the library cannot read it. A missing library
  // or entry point raises platform::native::LoadError.
  static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view szFilePath);
  // The same with one 0 byte appended.
  static std::optional<std::vector<std::uint8_t>> ReadStringBytes(std::string_view szFilePath);

  // Forgets the cached entry addresses, so that a replaced library is looked up anew.
  static void ReloadEntries();
};
