// The rich text's markup scan over a 2,048-unit text with 40 tags, warm (no
// allocation once its result holds the capacity), beside the eighteen PCRE2
// JIT passes it replaces.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "support/RichTextOracle.h"
#include "ui/PRichTextParser.h"

namespace {

// Ten segments of four tags each, padded with plain text to 2,048 units.
std::u16string Markup() {
  std::u16string out;
  const std::u16string segments[] = {
      u"<color=FFD700FFFF4500FF>Welcome back</color>, hero <b>bold</b> ",
      u"<url=shop>a link</url> then <emote=\"3\"> and <size=40>big</size> ",
      u"<u>under <i>italic</i></u> text <icon=\"coin\"> ",
      u"<d>old price</d> <res=\"Assets/Textures/UI/banner.png\"> <demote=\"600\"> ",
      u"<color=00FF00FF>green</color> and more words to wrap ",
  };
  for (int i = 0; i < 2; ++i) {
    for (const auto& s : segments) out += s;
  }
  while (out.size() < 2048) out += u"plain words of the text ";
  out.resize(2048);
  return out;
}

void BM_ParseWarm(benchmark::State& state) {
  const std::u16string markup = Markup();
  ui::PRichTextParseResult result;
  ui::PRichTextParser::Parse(markup, true, result);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    ui::PRichTextParser::Parse(markup, true, result);
    benchmark::DoNotOptimize(result.paramCount());
  }
  bench::ReportAllocations(state, before, true);
  state.counters["tags"] = static_cast<double>(result.paramCount());
}
BENCHMARK(BM_ParseWarm)->Unit(benchmark::kMicrosecond);

void BM_EighteenJitPasses(benchmark::State& state) {
  const support::RichTextOracle oracle(true);
  std::u16string parsed = Markup();
  parsed += u'\n';
  for (auto _ : state) benchmark::DoNotOptimize(oracle.CountMatches(parsed));
  state.counters["tags"] = static_cast<double>(oracle.CountMatches(parsed));
}
BENCHMARK(BM_EighteenJitPasses)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
