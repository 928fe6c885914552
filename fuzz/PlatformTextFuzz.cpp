// The platform services' readers of outside text, chosen by the first byte:
// 0 the stored "ab_versions", 1 the stored date-time text, 2 the JSON data of
// an analytics event, 3 the crash-report hook's text path (message, a zero
// byte, stack trace).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/AppServices.h"
#include "net/CrasheyeHelper.h"
#include "net/VIVereziviv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      auto store = std::make_shared<net::MemorySettings>();
      store->SetString("ab_versions", std::string(text));
      net::AppServices services;
      services.Settings = store;
      net::AppServices::Install(services);
      VTG::VIVereziviv::InitAbTests(false);
      net::AppServices::Install({});
      break;
    }
    case 1:
      if (const auto time = VTG::VIVereziviv::ParseTime(text)) {
        if (VTG::VIVereziviv::FormatTime(*time) != text) __builtin_trap();  // what reads back writes the same
      }
      break;
    case 2: {
      const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
      if (json.is_discarded()) break;
      try {
        (void)VTG::VIVereziviv::ParseJsonDataObject(json);
      } catch (const std::invalid_argument&) {
        // too deep: refused, as it should be
      }
      break;
    }
    default: {
      const auto cut = text.find('\0');
      const auto message = text.substr(0, cut);
      const auto stack = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
      for (int type : {0, 3, 4}) (void)net::CrasheyeHelper::ReportOf(message, stack, type);
      break;
    }
  }
  return 0;
}
