// The client widgets' per-frame paths once warm: a typewriter frame, a notice
// band with three items moving, an APNG step beside decoding its PNG with
// libpng every step, loading a 32-frame APNG, and a name search through a
// thousand objects. The frame paths must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "../tests/ui/ApngWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"
#include "ui/ApngPlayer.h"
#include "ui/RollNotice.h"
#include "ui/UIRegistration.h"
#include "ui/UtilsExtend.h"
#include "ui/WritingTexts.h"

namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::VirtualClock;
using platform::gui::RectTransform;

// 200 units with two colour groups.
std::string Message() {
  std::string text = "<color=#ff0000>red words</color>";
  while (text.size() < 120) text += "plain text ";
  // The red group is 32 characters with its tags and eight fillers of 11 bring the text to exactly
  // 120; this group adds 28, making 148, and the last loop pads with 52 to reach 200.
  text += "<color=#00ff00>green</color>";
  while (text.size() < 200) text += "x";
  return text;
}

// Times engine frames while one writer types. A message that runs out is begun again off the
// clock, with its allocations set aside, so the result covers typing frames alone.
void BM_TypewriterFrame(benchmark::State& state) {
  platform::gui::RegisterComponents();
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* object = GameObject::Create("Typed");
  object->AddComponent<RectTransform>();
  object->AddComponent<platform::gui::Text>();
  auto* writer = object->AddComponent<ui::WritingTexts>();
  const std::string message = Message();
  auto restart = [&] { writer->Begin(message, 200.0f * 0.01f, nullptr); };
  restart();
  // Begins the message again whenever it ends, so the writer is typing when the timed loop starts
  // and the first use of its storage is already behind it.
  for (int i = 0; i < 400; ++i) {
    engine.RunFrame(0.01f);
    if (!writer->typing()) restart();
  }
  const long long before = bench::t_allocations;
  long long restarts = 0;
  for (auto _ : state) {
    engine.RunFrame(0.01f);
    if (!writer->typing()) {
      state.PauseTiming();
      // Pausing stops the clock but not the allocation counter, so what the restart allocates is
      // measured here by hand.
      const long long held = bench::t_allocations;
      restart();
      restarts += bench::t_allocations - held;
      state.ResumeTiming();
    }
  }
  // Taken off the counter itself, because the count before the loop is fixed: with 10 allocations
  // since then, 4 of them from restarts, 6 remain to report. It must come before the report.
  bench::t_allocations -= restarts;
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_TypewriterFrame);

void BM_RollNoticeFrame(benchmark::State& state) {
  platform::gui::RegisterComponents();
  ui::RegisterUiComponents();
  Engine engine(std::make_unique<VirtualClock>());
  platform::engine::Tween::Reserve(16);
  GameObject* band = GameObject::Create("Band");
  band->AddComponent<RectTransform>()->SetSizeDelta(Vector2{100000, 40});
  auto* notice = band->AddComponent<ui::RollNotice>();
  GameObject* item = GameObject::Create("Item");
  item->SetActive(false);
  item->AddComponent<RectTransform>()->SetSizeDelta(Vector2{100, 40});
  item->AddComponent<ui::RollItem>();
  notice->templateList.emplace_back(item);
  notice->speed = 100;
  notice->Init({}, "", "", "");
  // Three items, each fully in after 1.2 s, on a band far wider than they go in a run.
  notice->AddNoticeList({1, 1, 1});
  // These are 4 seconds in steps of 0.01; three items at 1.2 s each need 3.6, so all are in by the
  // end.
  for (int i = 0; i < 400; ++i) engine.RunFrame(0.01f);
  // With fewer items on the band the timing would describe a lighter load, so the run is reported
  // as an error instead.
  if (notice->rollingCount() != 3) state.SkipWithError("three notices should be moving");
  const long long before = bench::t_allocations;
  // At speed 100 a step of 0.0001 s moves an item 0.01 units, so a million iterations cover 10,000
  // of the band's 100,000 and no item leaves while it is timed.
  for (auto _ : state) engine.RunFrame(0.0001f);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_RollNoticeFrame);

std::vector<std::uint8_t> Apng(int frames, std::uint32_t side) {
  std::vector<ui::test::ApngFrameSpec> specs;
  for (int i = 0; i < frames; ++i) {
    // The first fill value tells the frames apart; at 32 frames it reaches 31 * 7 = 217, which
    // still fits a byte.
    auto pixels = ui::test::Fill(side, side, static_cast<std::uint8_t>(i * 7), 100, 200);
    // Varies the second byte of each four-byte pixel, since a flat frame would compress to almost
    // nothing and be cheap to decode. The cast keeps the low 8 bits: in frame 0, offsets 4, 8 and
    // 12 give 124, 248 and 116.
    for (std::size_t p = 0; p < pixels.size(); p += 4) pixels[p + 1] = static_cast<std::uint8_t>(p * 31 + i);
    specs.push_back({side, side, 0, 0, 0, 0, std::move(pixels)});
  }
  return ui::test::Serialize(ui::test::ApngChunks(side, side, specs));
}

void BM_ApngStep(benchmark::State& state) {
  platform::gui::RegisterComponents();
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* object = GameObject::Create("Apng");
  object->SetActive(false);
  object->AddComponent<RectTransform>();
  auto* image = object->AddComponent<platform::gui::RawImage>();
  auto* player = object->AddComponent<ui::ApngPlayer>();
  player->m_Texture = image;
  // Activated only once the player has its image, so nothing that runs on activation sees it
  // unset.
  object->SetActive(true);
  player->Load(Apng(4, 128));
  for (int i = 0; i < 16; ++i) engine.RunFrame(0.02f);
  const long long before = bench::t_allocations;
  for (auto _ : state) engine.RunFrame(0.02f);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_ApngStep);

// What a step would cost decoding the frame's PNG with libpng each time.
void BM_ApngStepDecodingEachFrame(benchmark::State& state) {
  // Built outside the loop, so splitting the APNG into frames is not timed, only loading each
  // frame's PNG into the texture.
  const platform::apng::ApngDecoder decoder(Apng(4, 128));
  platform::engine::Texture2D texture(100, 100);
  std::size_t frame = 0;
  for (auto _ : state) {
    texture.LoadImage(decoder.frames()[frame].png);
    frame = (frame + 1) % decoder.frames().size();
  }
}
BENCHMARK(BM_ApngStepDecodingEachFrame);

void BM_ApngLoad32Frames(benchmark::State& state) {
  const auto bytes = Apng(32, 128);
  for (auto _ : state) {
    const platform::apng::ApngDecoder decoder(bytes);
    benchmark::DoNotOptimize(decoder.frames().data());
  }
  // The size of the input, so that the load time can be read against it.
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_ApngLoad32Frames)->Unit(benchmark::kMillisecond);

void BM_FindSubTransform(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* root = GameObject::Create("Root");
  // Ten branches of a hundred each, the sought name on the last object.
  for (int b = 0; b < 10; ++b) {
    GameObject* parent = GameObject::Create("Branch");
    parent->transform().SetParent(&root->transform(), false);
    for (int i = 0; i < 99; ++i) {
      // The last child of the last branch: with children visited in the order they were added, a
      // search by depth or by level passes the other 1,000 objects first, the root and branches
      // included, so this times the longest search.
      GameObject* child = GameObject::Create(b == 9 && i == 98 ? "Target" : "Node");
      child->transform().SetParent(&parent->transform(), false);
    }
  }
  const std::string name = "Target";
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(ui::UtilsExtend::FindSubTransform(name, &root->transform()));
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_FindSubTransform);

}  // namespace

BENCHMARK_MAIN();
