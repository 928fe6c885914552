// The report records' writer over arbitrary bytes: its text is always valid
// JSON, and what it counts is what a dry run counts.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "net/LogReporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Network::Util::LogReportStruct item{100, std::int64_t(size), "android", text, "1.0", text, text.substr(0, size / 2)};
  std::string out;
  const std::size_t units = Network::Util::WriteRecord(item, &out);
  if (units != Network::Util::WriteRecord(item, nullptr)) __builtin_trap();
  if (!nlohmann::json::accept(out)) __builtin_trap();
  return 0;
}
