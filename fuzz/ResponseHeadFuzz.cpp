// The reader of HTTP answer heads: the input is split into lines as the
// network hands them, fed to the reader, and its length fields are read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/web/ResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  platform::web::ResponseHeadReader reader;
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end == std::string_view::npos ? input.size() : end + 1);
    input.remove_prefix(line.size());
    if (reader.Feed(line) && reader.status() < 200) reader.Reset();  // an interim answer
  }
  (void)reader.contentLength();
  if (auto range = reader.contentRange()) {
    if (!range->unsatisfied && range->first > range->last) __builtin_trap();
    if (range->total && !range->unsatisfied && range->last >= *range->total) __builtin_trap();
  }
  (void)reader.Get("Content-Type");
  return 0;
}
