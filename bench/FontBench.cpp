// The font's glyphs (goals: the width of 100 cached characters <= 0.4 us and
// at least 10 times faster than summing FreeType's advances for them;
// rendering the 95 printable ASCII glyphs at 28 px <= 2 ms).
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Assets.h"
#include "platform/gui/Graphic.h"
#include "ui/UIHelper.h"

namespace {

// Reads the font as raw bytes: the stream buffer iterators skip no whitespace, and binary mode
// prevents newline translation. A file that can't be opened yields an empty string.
std::string DejaVuBytes() {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/Fonts/DejaVuSans.ttf", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string HundredCharacters() {
  std::string text;
  // Runs through the alphabet repeatedly, so 100 characters need only 26 glyphs; the last, i = 99,
  // is 'v' (99 % 26 = 21).
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

void BM_CalcTextWidth100Cached(benchmark::State& state) {
  // The engine is created before the label and, as the first local, destroyed after the others.
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  const std::string bytes = DejaVuBytes();
  auto* text = platform::engine::GameObject::Create("Label")->AddComponent<platform::gui::Text>();
  text->font = std::make_shared<platform::gui::Font>();
  text->font->data.assign(bytes.begin(), bytes.end());
  text->fontSize = 28;
  const std::string line = HundredCharacters();
  // An untimed call with the same line, so the loop below finds its characters already cached.
  VT::UIHelper::CalcTextWidth(text, line);
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(VT::UIHelper::CalcTextWidth(text, line));
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CalcTextWidth100Cached);

// The same widths straight from FreeType, unhinted, for the comparison.
void BM_FreeTypeAdvances100(benchmark::State& state) {
  const std::string bytes = DejaVuBytes();
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  // FreeType reads from this buffer without copying it, so bytes must outlive the face.
  FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), static_cast<FT_Long>(bytes.size()), 0,
                     &face);
  // A width of 0 means the same as the height, so both are 28 pixels.
  FT_Set_Pixel_Sizes(face, 0, 28);
  const std::string line = HundredCharacters();
  for (auto _ : state) {
    long sum = 0;
    for (char c : line) {
      FT_Fixed advance = 0;
      FT_Get_Advance(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(c)), FT_LOAD_NO_HINTING, &advance);
      // The advance is in 16.16 fixed point. Adding half a pixel before the shift rounds to the
      // nearest one: 15.5 is 0xF8000, plus 0x8000 is 0x100000, which gives 16.
      sum += (advance + 0x8000) >> 16;
    }
    benchmark::DoNotOptimize(sum);
  }
  // The face belongs to the library, so it is released first.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeAdvances100);

void BM_Rasterise95AsciiAt28(benchmark::State& state) {
  const std::string bytes = DejaVuBytes();
  std::string ascii;
  // Codes 32 to 126, the space included, make the 95 characters.
  for (char c = 32; c < 127; ++c) ascii += c;
  for (auto _ : state) {
    state.PauseTiming();
    // A new font per iteration, because a kept one could answer from the glyphs it had already
    // rendered.
    auto font = std::make_unique<platform::gui::Font>();
    font->data.assign(bytes.begin(), bytes.end());
    // The result is dropped. Calling it while the timer is paused keeps any face loading it
    // triggers out of the rendering time.
    font->HasFace();
    state.ResumeTiming();
    benchmark::DoNotOptimize(font->RequestCharactersInTexture(ascii, 28));
    state.PauseTiming();
    // The font is destroyed explicitly while paused; left to the end of the scope, its destruction
    // would be timed.
    font.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Rasterise95AsciiAt28)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
