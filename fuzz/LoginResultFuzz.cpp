// The reader of the login SDK's raw result: any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/AccountManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)Vantor::Common::ReadLoginResult(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
