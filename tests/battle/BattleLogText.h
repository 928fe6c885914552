#pragma once
// Reading back what a battle wrote, for the tests that compare whole runs.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace GameLogic::test {

// The file's bytes as they stand; empty when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How often `what` stands in `text`, overlapping places included.
inline std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace GameLogic::test
