// Fuzz target of the skin cache file reader: any bytes are either refused with
// a reason or give a size, an atlas length matching it and regions; nothing
// outside the bytes is read. Built as the libFuzzer target with clang, and run
// over the seed corpus by the regression driver with any compiler.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "body/BodyMergeManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  body::SkinCacheFile file;
  std::string problem;
  if (body::BodyMergeManager::ReadSkinCacheFile(std::span<const std::uint8_t>(data, size), file, &problem)) {
    if (file.width <= 0 || file.height <= 0 || body::BodyMergeManager::TableOffset(file.astcBytes) > size) std::abort();
    std::size_t total = 0;
    for (const auto& item : file.items) total += item.name.size();
    (void)total;
  } else if (problem.empty()) {
    std::abort();
  }
  return 0;
}
