// The rich text's markup scan over a 2,048-unit text with 40 tags, warm (no
// allocation once its result holds the capacity), beside the eighteen PCRE2
// JIT passes it replaces, apart and in one loop; then the component's parse
// and layout of such a text, and its mesh with and without the outline, all
// warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "framework/text/Utf16.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"
#include "support/RichTextOracle.h"
#include "ui/PRichText.h"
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

// The scan and the passes taken in turns within each iteration, so that a
// loaded machine slows both alike: "times" is how many scans take as long as
// one run of the passes.
void BM_ParseBesideJitPasses(benchmark::State& state) {
  const support::RichTextOracle oracle(true);
  const std::u16string markup = Markup();
  const std::u16string parsed = markup + u'\n';
  ui::PRichTextParseResult result;
  ui::PRichTextParser::Parse(markup, true, result);
  if (result.paramCount() != oracle.CountMatches(parsed)) state.SkipWithError("the scan and the passes disagree");
  using Clock = std::chrono::steady_clock;
  constexpr int kParses = 8;  // per run of the passes, so that reading the clock costs little beside one
  Clock::duration parses{}, passes{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kParses; ++k) {
      ui::PRichTextParser::Parse(markup, true, result);
      benchmark::DoNotOptimize(result.paramCount());
    }
    const Clock::time_point between = Clock::now();
    benchmark::DoNotOptimize(oracle.CountMatches(parsed));
    const Clock::time_point end = Clock::now();
    parses += between - start;
    passes += end - between;
  }
  state.counters["times"] = static_cast<double>(passes.count()) * kParses / static_cast<double>(parses.count());
}
BENCHMARK(BM_ParseBesideJitPasses)->Unit(benchmark::kMicrosecond);

// Forty tags of the kinds that load nothing (pictures are requested anew on
// every parse, which is a loader's work), padded with words to 2,048 units.
std::string LayoutMarkup() {
  std::u16string out;
  const std::u16string segments[] = {
      u"<color=FFD700FFFF4500FF>Welcome back</color>, hero <b>bold</b> ",
      u"<url=shop>a link</url> then <size=40>big</size> and <i>it</i> ",
      u"<u>under <i>italic</i></u> text <d>old price</d> ",
      u"<color=00FF00FF>green</color> and <b><i>more</i></b> words to wrap ",
  };
  for (int i = 0; i < 2; ++i) {
    for (const auto& s : segments) out += s;
  }
  while (out.size() < 2048) out += u"plain words of the text ";
  out.resize(2048);
  return fw::Utf16ToUtf8(out);
}

class RichTextFixture {
 public:
  RichTextFixture() {
    std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/Fonts/DejaVuSans.ttf", std::ios::binary);
    auto font = platform::gui::Font::Read("DejaVuSans.ttf", std::string((std::istreambuf_iterator<char>(in)), {}));
    auto* object = platform::engine::GameObject::Create("rich");
    object->AddComponent<platform::gui::RectTransform>()->SetSizeDelta({600, 4000});
    rich = object->AddComponent<ui::PRichText>();
    rich->SetFont(font);
    rich->SetMaxChars(2048);
    rich->SetText(LayoutMarkup());
  }
  platform::engine::Engine engine;
  ui::PRichText* rich = nullptr;
};

void BM_ParseAndLayoutWarm(benchmark::State& state) {
  RichTextFixture f;
  f.rich->ParseText();
  f.rich->UpdateLines();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    f.rich->ParseText();
    f.rich->UpdateLines();
    benchmark::DoNotOptimize(f.rich->lineCount());
  }
  bench::ReportAllocations(state, before, true);
  state.counters["tags"] = static_cast<double>(f.rich->parseResult().paramCount());
  state.counters["lines"] = static_cast<double>(f.rich->lineCount());
}
BENCHMARK(BM_ParseAndLayoutWarm)->Unit(benchmark::kMicrosecond);

void BM_MeshWarm(benchmark::State& state) {
  RichTextFixture f;
  f.rich->SetIsNeedOutLine(state.range(0) != 0);
  f.rich->Rebuild();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    f.rich->Rebuild();
    benchmark::DoNotOptimize(f.rich->mesh().vertices.data());
  }
  bench::ReportAllocations(state, before, true);
  state.counters["vertices"] = static_cast<double>(f.rich->mesh().currentVertCount());
}
BENCHMARK(BM_MeshWarm)->Arg(0)->Arg(1)->ArgName("outline")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
