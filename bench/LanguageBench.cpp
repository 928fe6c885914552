// The language file reader over 50,000 entries, and a lookup of the current
// language's table.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Debug.h"
#include "ui/LanguageService.h"

namespace {

// Builds a synthetic language file in memory as alternating key and text fields, then times two
// uses of it. One benchmark decodes the whole file into a table; the other loads the same bytes
// into the shared service, makes that language current and looks up keys in turn.
void Append(std::string& out, int number, const std::string& text) {
  // A length-delimited protobuf tag: field 1 gives 0x0A and field 2 gives 0x12. One byte is enough
  // only up to field 15.
  out.push_back(static_cast<char>((number << 3) | 2));
  std::size_t size = text.size();
  // The length goes out as a varint, low seven bits first, so 300 becomes 0xAC 0x02. The test
  // comes last so that empty text still writes its zero length.
  do {
    auto byte = static_cast<char>(size & 0x7F);
    size >>= 7;
    if (size) byte = static_cast<char>(byte | 0x80);
    out.push_back(byte);
  } while (size);
  out += text;
}

std::string LanguageFile(int entries) {
  std::string out;
  for (int i = 0; i < entries; ++i) {
    Append(out, 1, "Label_Key_" + std::to_string(i));
    Append(out, 2, "The text of entry number " + std::to_string(i));
  }
  return out;
}

void BM_DecodeFiftyThousandEntries(benchmark::State& state) {
  const std::string file = LanguageFile(50000);
  for (auto _ : state) {
    auto table = ui::LanguageService::Decode(file);
    benchmark::DoNotOptimize(table);
    // Freeing the table is the service's business when a language goes,
    // not the reader's.
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeFiftyThousandEntries)->Unit(benchmark::kMillisecond);

void BM_LookupOfTheCurrentLanguage(benchmark::State& state) {
  ui::LanguageService& service = ui::LanguageService::Instance();
  service.OnContentLoaded(LanguageFile(50000), res::ContentLoader::ContentType::Proto, "bench", "bench");
  service.SetCurrentLanguage("bench");
  int i = 0;
  const std::string keys[4] = {"Label_Key_7", "Label_Key_49999", "Label_Key_123", "Label_Key_31000"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(service.GetVlaue(keys[i++ & 3]));
  }
  // The service is a shared instance, so the choice would otherwise outlast this benchmark.
  service.SetCurrentLanguage(std::nullopt);
}
BENCHMARK(BM_LookupOfTheCurrentLanguage);

}  // namespace

BENCHMARK_MAIN();
