// The pointer module and the scroll view (goals: a press, 20 drag moves and a
// release over 500 graphics <= 40 us; a coasting scroll view's LateUpdate
// <= 150 ns; neither allocates once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "GuiRect.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"

namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::VirtualClock;
namespace gui = platform::gui;

using bench::MakeRect;

// A scroll view over a content of 500 images, dragged up and back.
void BM_PressDragRelease500Graphics(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  // The pointer module is called through static functions, so what it holds is not tied to this
  // engine. It is reset before the scene is built and again at the end, so no press or drag
  // carries over into another run.
  gui::PointerInput::Reset();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<gui::RectTransform>();
  canvas->AddComponent<gui::Canvas>();
  canvas->AddComponent<gui::GraphicRaycaster>();
  GameObject::Create("EventSystem")->AddComponent<gui::EventSystem>();
  gui::RectTransform* view = MakeRect("View", canvas, {800, 800});
  view->gameObject()->AddComponent<gui::Image>();
  auto* scroll = view->gameObject()->AddComponent<gui::ScrollRect>();
  gui::RectTransform* content = MakeRect("Content", view->gameObject(), {800, 20000});
  scroll->content = content;
  scroll->movementType = gui::ScrollRect::MovementType::Unrestricted;
  // The view's own image plus these 499 items make the 500 graphics. They sit in eight columns 100
  // apart and rows 40 apart: item 10 has column 2 and row 1, so it lands at x = 2 * 100 - 350 =
  // -150 and y = 40.
  for (int i = 0; i < 499; ++i) {
    gui::RectTransform* item = MakeRect("Item" + std::to_string(i), content->gameObject(), {100, 30});
    item->transform().localPosition = {static_cast<float>((i % 8) * 100 - 350), static_cast<float>(i / 8 * 40), 0};
    item->gameObject()->AddComponent<gui::Image>();
  }
  engine.RunFrame(0.02f);
  auto gesture = [] {
    gui::PointerInput::PointerDown({960, 540});
    // Odd steps go above the press point and even ones below it, each further out: 541, 538, 543,
    // 536 and so on to 559 and 520. No two successive moves share a position, and the release
    // returns to 540.
    for (int i = 1; i <= 20; ++i) gui::PointerInput::PointerMove({960, 540.0f + static_cast<float>(i % 2 ? i : -i)});
    gui::PointerInput::PointerUp({960, 540});
  };
  // One whole gesture runs before the counter is read, so buffers that grow on first use are not
  // charged to the loop.
  gesture();
  const long long before = bench::t_allocations;
  for (auto _ : state) gesture();
  bench::ReportAllocations(state, before);
  gui::PointerInput::Reset();
}
BENCHMARK(BM_PressDragRelease500Graphics);

// The using-declaration makes LateUpdate public here, so the benchmark can time that one call
// without a whole frame around it. The type adds no state and overrides nothing.
struct CoastingScroll : gui::ScrollRect {
  using gui::ScrollRect::LateUpdate;
};

void BM_CoastingScrollLateUpdate(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  gui::RectTransform* view = MakeRect("View", nullptr, {800, 800});
  auto* scroll = view->gameObject()->AddComponent<CoastingScroll>();
  gui::RectTransform* content = MakeRect("Content", view->gameObject(), {800, 20000});
  scroll->content = content;
  scroll->horizontal = false;
  scroll->movementType = gui::ScrollRect::MovementType::Unrestricted;
  engine.RunFrame(0.02f);  // the frame time LateUpdate reads
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // The velocity is set again before every call, so each iteration starts from the same speed
    // whatever the previous LateUpdate left behind.
    scroll->velocity = {0, 1000};
    scroll->LateUpdate();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CoastingScrollLateUpdate);

}  // namespace

BENCHMARK_MAIN();
