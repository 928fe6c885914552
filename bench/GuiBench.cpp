// The UI stand-in's hot paths (goals: a world point into a rect's local
// space <= 60 ns; RaycastAll over 500 graphics <= 8 us; a 100-child vertical
// layout rebuild <= 15 us; none allocates once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GuiRect.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"

namespace {

using platform::engine::Camera;
using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::VirtualClock;
namespace gui = platform::gui;

using bench::MakeRect;

// A camera canvas's rect: the world point a helper converts lands in its
// local space through the camera's screen.
void BM_WorldToLocalPosition(benchmark::State& state) {
  // The engine comes first because the objects below are created in it; as the first local it is
  // also destroyed last.
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* cameraObject = GameObject::Create("UICamera");
  // Ten units in front of the plane z = 0, on which the converted world point lies.
  cameraObject->transform().localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<Camera>();
  GameObject* root = GameObject::Create("Canvas");
  root->AddComponent<gui::RectTransform>();
  auto* canvas = root->AddComponent<gui::Canvas>();
  canvas->renderMode = gui::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera;
  // No frame runs in this benchmark, so the root is placed by hand, after the mode and camera are
  // set and before the panel is hung below it.
  canvas->UpdateRootPlacement();
  gui::RectTransform* panel = MakeRect("Panel", root, {600, 400});
  Vector3 world(0.5f, -0.25f, 0);
  Vector2 local;
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    const Vector2 screen = gui::RectTransformUtility::WorldToScreenPoint(camera, world);
    benchmark::DoNotOptimize(gui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, screen, camera, local));
    benchmark::DoNotOptimize(local);
    // A tiny shift changes the input between iterations. Floats just above 0.5 are about 6e-8
    // apart, so adding 1e-7 moves x by two steps and isn't rounded away.
    world.x += 1e-7f;
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_WorldToLocalPosition);

// 500 images over five overlay canvases, a point over all of them.
void BM_RaycastAll500Graphics(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  auto* system = GameObject::Create("EventSystem")->AddComponent<gui::EventSystem>();
  for (int c = 0; c < 5; ++c) {
    GameObject* root = GameObject::Create("Canvas" + std::to_string(c));
    root->AddComponent<gui::RectTransform>();
    // Distinct sorting orders 0 to 4 give the canvases a definite order among themselves.
    root->AddComponent<gui::Canvas>()->sortingOrder = c;
    root->AddComponent<gui::GraphicRaycaster>();
    for (int i = 0; i < 100; ++i) {
      gui::RectTransform* rect = MakeRect("Image" + std::to_string(i), root, {200, 200});
      // A 10 x 10 grid with a pitch of 40, far less than the images' 200, so neighbours overlap
      // heavily. For i = 37, column 7 gives x = 80 and row 3 gives y = -80; i / 10 is an integer
      // division on purpose.
      rect->SetAnchoredPosition({static_cast<float>(i % 10) * 40 - 200, static_cast<float>(i / 10) * 40 - 200});
      rect->gameObject()->AddComponent<gui::Image>();
    }
  }
  // Runs once the tree is complete, so first-frame work on the new objects is over before the
  // raycasts.
  engine.RunFrame(0.02f);
  gui::PointerEventData data;
  data.position = {960, 540};
  std::vector<gui::RaycastResult> results;
  // A warm-up into the same vector that the loop reuses: its capacity has grown by the time the
  // allocation counter is read.
  system->RaycastAll(data, results);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    system->RaycastAll(data, results);
    benchmark::DoNotOptimize(results.data());
  }
  bench::ReportAllocations(state, before, true);
  // Shows how many results the last call left, so a change in the scene that makes the raycast
  // cheaper is noticed.
  state.counters["hits"] = static_cast<double>(results.size());
}
BENCHMARK(BM_RaycastAll500Graphics);

// A vertical group of 100 children with layout elements, rebuilt at once.
void BM_VerticalRebuild100Children(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  // Without a parent the list is a root of its own; no canvas is involved in the rebuild.
  gui::RectTransform* list = MakeRect("List", nullptr, {400, 4000});
  auto* group = list->gameObject()->AddComponent<gui::VerticalLayoutGroup>();
  // The content fits the list's height of 4000: 100 items of 30, 99 gaps of 4 and a padding of 8
  // at both ends make 3412.
  group->spacing = 4;
  group->padding = {8, 8, 8, 8};
  for (int i = 0; i < 100; ++i) {
    gui::RectTransform* item = MakeRect("Item" + std::to_string(i), list->gameObject(), {100, 30});
    item->gameObject()->AddComponent<gui::LayoutElement>()->preferredHeightValue = 30;
  }
  // The first rebuild and one frame come before the measurement, so work left over from building
  // the tree is not charged to the loop.
  gui::LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  engine.RunFrame(0.02f);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    gui::LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
    // The rebuild returns nothing to hold on to; this makes the compiler treat its writes to
    // memory as observed.
    benchmark::ClobberMemory();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_VerticalRebuild100Children);

}  // namespace

BENCHMARK_MAIN();
