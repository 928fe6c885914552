// The start-up UI and view helpers' hot paths (goals: the front-most graphic
// raycast over a canvas of 500 graphics <= 4 us, over or beside them all; a
// 64-point strip built <= 3 us; a loader frame of 8 modules with its text
// <= 300 ns; none allocates once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GuiRect.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Registration.h"
#include "platform/gui/RectTransform.h"
#include "ui/LinePolygon.h"
#include "ui/LoadProgressBar.h"
#include "ui/UIGraphicRaycaster.h"
#include "ui/UIHelper.h"
#include "ui/UIRegistration.h"

namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::VirtualClock;
namespace gui = platform::gui;

using bench::MakeRect;

// 500 images on one overlay canvas, a point over all of them (or, with a
// non-zero argument, over none: each graphic is then turned away).
void BM_UIGraphicRaycaster500Graphics(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<gui::RectTransform>();
  root->AddComponent<gui::Canvas>();
  auto* raycaster = root->AddComponent<ui::UIGraphicRaycaster>();
  for (int i = 0; i < 500; ++i) {
    gui::RectTransform* rect = MakeRect("Image" + std::to_string(i), root, {200, 200});
    rect->SetAnchoredPosition({static_cast<float>(i % 10) * 40 - 200, static_cast<float>(i / 10 % 10) * 40 - 200});
    rect->gameObject()->AddComponent<gui::CanvasRenderer>();
    rect->gameObject()->AddComponent<gui::Image>();
  }
  engine.RunFrame(0.02f);
  gui::PointerEventData data;
  data.position = state.range(0) ? Vector2{100, 100} : Vector2{960, 540};
  std::vector<gui::RaycastResult> results;
  results.reserve(4);
  raycaster->Raycast(data, results);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    results.clear();
    raycaster->Raycast(data, results);
    benchmark::DoNotOptimize(results.data());
  }
  bench::ReportAllocations(state, before, true);
  state.counters["hits"] = static_cast<double>(results.size());
}
BENCHMARK(BM_UIGraphicRaycaster500Graphics)->Arg(0)->Arg(1);

// A 64-point zigzag strip built again and again.
void BM_LinePolygonFlush64(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* object = GameObject::Create("Strip");
  object->SetActive(false);
  auto* line = object->AddComponent<Vantor::LinePolygon>();
  line->MaxCornerCount = 62;
  object->SetActive(true);
  auto fill = [line] {
    for (int i = 0; i < 64; ++i) line->SetPosition(i, {static_cast<float>(i), static_cast<float>(i % 2)});
  };
  fill();
  line->Flush();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    fill();
    line->Flush();
    benchmark::ClobberMemory();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_LinePolygonFlush64);

// The loader's frame with 8 modules over the sample-shaped root canvas.
void BM_LoadProgressBarFrame8Modules(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  gui::RegisterComponents();
  ui::RegisterUiComponents();
  VT::UIHelper::ResetForTests();
  GameObject* root = MakeRect(VT::UIHelper::kRootCanvasName, nullptr, {1920, 1080})->gameObject();
  root->AddComponent<gui::Canvas>();
  GameObject* loader = MakeRect("UILoadingCanvas", root, {0, 0})->gameObject();
  loader = MakeRect("UIResLoader", loader, {0, 0})->gameObject();
  GameObject* panel = MakeRect("Panel", loader, {700, 120})->gameObject();
  MakeRect("TextProgress", panel, {700, 40})->gameObject()->AddComponent<gui::Text>();
  GameObject* frame = MakeRect("UIProgress", panel, {604, 24})->gameObject();
  MakeRect("Image", frame, {600, 20})->gameObject()->AddComponent<gui::Image>();
  ui::LoadProgressBar& bar = ui::LoadProgressBar::Instance();
  bar.Clear();
  bar.Init();
  for (int m = 0; m < 8; ++m) {
    bar.AllocPrecent(m, 12, 0.01f);
    bar.AllocCount(m, 1000000);
    bar.FinishCount(m, 1.0f);
  }
  for (int i = 0; i < 1000; ++i) bar.Update();
  const long long before = bench::t_allocations;
  int m = 0;
  for (auto _ : state) {
    bar.FinishCount(m, 0.001f);
    m = (m + 1) % 8;
    bar.Update();
    benchmark::ClobberMemory();
  }
  bench::ReportAllocations(state, before, true);
  state.counters["shown"] = bar.virualPercent();
  bar.Clear();
}
BENCHMARK(BM_LoadProgressBarFrame8Modules);

}  // namespace

BENCHMARK_MAIN();
