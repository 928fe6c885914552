// Fuzz target of the settings-file reader: any text is read without a crash,
// and what reads without damage writes back to a file that reads the same.
// Built as the libFuzzer target with clang, and run over the seed corpus by
// the regression driver with any compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/settings/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::PlistReadResult first = app::ReadPlist(text);
  if (first.damaged) return 0;
  std::string written;
  try {
    written = app::WritePlist(first.dict);
  } catch (const app::PlistError&) {
    // Text the reader took but XML cannot carry back (a key of control characters).
    return 0;
  }
  const app::PlistReadResult again = app::ReadPlist(written);
  if (again.damaged || app::WritePlist(again.dict) != written) {
    std::fprintf(stderr, "a settings file did not read back the same after writing\n");
    std::abort();
  }
  return 0;
}
