// Fuzz target of the built-in file list reader: every line either gives a
// cell, none (too few pieces) or is refused with std::invalid_argument; a
// cell's written line reads back to the same cell, and no path it accepts
// leaves the folder it is copied into. Built as the libFuzzer target with
// clang, and run over the seed corpus by the regression driver with any
// compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "resources/ResourceUnzip.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

void CheckLine(std::string_view line) {
  res::ResourceCell cell;
  try {
    cell = res::ResourceUnzip::__createCell(line);
  } catch (const std::invalid_argument&) {
    return;
  }
  if (cell.path.empty()) return;
  if (cell.path.front() == '/' || cell.path.front() == '\\') Fail("an absolute path was accepted\n");
  std::string_view rest = cell.path;
  while (true) {
    const auto end = rest.find_first_of("/\\");
    if (rest.substr(0, end) == "..") Fail("a path climbing out of the folder was accepted\n");
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  const res::ResourceCell again =
      res::ResourceUnzip::__createCell(res::ResourceUnzip::__createStringInfo(cell.path, cell));
  if (again.path != cell.path || again.md5 != cell.md5 || again.size != cell.size || again.crc != cell.crc)
    Fail("a written line read back different\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    CheckLine(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
