// The language file reader's JSON form: any text gives a table or a refusal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/LanguageService.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)ui::LanguageService::DecodeJson(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
