// The language file reader: any bytes give a table or a refusal, never a
// fault, and a table never holds more entries than the file has bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/LanguageService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto table = ui::LanguageService::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (table && table->size() * 4 > size) std::abort();
  return 0;
}
