// The battle HUD's hot paths: floating texts at 500 a second (pooled, beside
// copying a template per text), 100 health bars set and placed per frame, a
// joystick frame, an aiming flush and camera framing over 100 targets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/LineRenderer.h"
#include "platform/gui/Animator.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"
#include "presentation/BattleCanvas.h"
#include "presentation/CameraFocus.h"
#include "presentation/DamageNumber.h"
#include "presentation/JoyStick.h"
#include "presentation/Presentation.h"
#include "presentation/ThrowAiming.h"
#include "presentation/ViewMotions.h"
#include "ui/UIRegistration.h"

namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;

// The stage shared by the HUD benchmarks. The component classes are registered before any object
// gets one. Benchmarks declare the Screen first, so their managers are destroyed before the
// engine.
struct Screen {
  Screen() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    view::RegisterPresentation();
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform().localPosition = {0, 0, -10};
    cameraObject->SetTag(platform::engine::Camera::kMainCameraTag);
    camera = cameraObject->AddComponent<platform::engine::Camera>();
    GameObject* rootObject = GameObject::Create("Texts");
    root = rootObject->AddComponent<platform::gui::RectTransform>();
    root->SetSizeDelta({1920, 1080});
    // Brings the 1920 x 1080 canvas down to 19.2 x 10.8 world units, the scale at which the agents
    // and texts are placed.
    rootObject->transform().localScale = {0.01f, 0.01f, 1.0f};
  }
  // Builds by hand what an asset would supply: a box with a label child, an animator and the
  // DamageNumber that refers to them. These are templates; the manager shows copies of them.
  GameObject* TextTemplate(float duration) {
    GameObject* object = GameObject::CreateTemplate("DamageText");
    object->AddComponent<platform::gui::RectTransform>();
    GameObject* label = GameObject::CreateTemplate("Text");
    label->AddComponent<platform::gui::RectTransform>();
    auto* text = label->AddComponent<platform::gui::Text>();
    label->transform().SetParent(&object->transform(), false);
    auto* animator = object->AddComponent<platform::gui::Animator>();
    auto controller = std::make_shared<platform::gui::AnimatorController>();
    using P = platform::gui::AnimatorController::Parameter;
    using T = platform::gui::AnimatorController::ParameterType;
    // The duration travels as a controller parameter, so templates of different types can differ
    // in it alone.
    controller->parameters = {P{"Duration", T::Float, duration}, P{"TextOriginY", T::Float, 30}};
    animator->runtimeAnimatorController = controller;
    auto* number = object->AddComponent<view::DamageNumber>();
    number->Label = text;
    number->Animator = animator;
    number->BoxSize = {120, 40};
    number->OwnRect = object->GetComponent<platform::gui::RectTransform>();
    return object;
  }
  // Fills types 0 to 7, the range that made % 8 picks from later. Durations run from 0.6 for type
  // 0 to 2.0 for type 7, so texts of different types do not all expire together.
  void Manage(view::DamageNumManager& manager) {
    manager.Init(root, 8, 20, 6);
    for (int type = 0; type < 8; ++type) manager.SetTemplate(type, TextTemplate(0.6f + 0.2f * type));
    manager.SetCamera(camera);
  }

  platform::engine::Engine engine;
  platform::engine::Camera* camera = nullptr;
  platform::gui::RectTransform* root = nullptr;
};

constexpr float kFrame = 1.0f / 60.0f;
// 500 texts a second at 60 frames: every frame 8 texts, every third 9.
int TextsInFrame(long long frame) { return frame % 3 == 0 ? 9 : 8; }

// One iteration is one text. The manager's Update runs once per 8 or 9 texts, so the time shown is
// a creation plus its share of a frame.
void BM_CreateDamageNum(benchmark::State& state) {
  Screen screen;
  view::DamageNumManager manager;
  screen.Manage(manager);
  long long frame = 0;
  int inFrame = 0;
  int made = 0;
  auto step = [&] {
    // The first argument walks through 0 to 999 in steps of 7 (142 gives 994, 143 gives 1), so
    // short and long numbers mix. Place and type cycle by 5 and 8, which gives 40 combinations
    // before they repeat.
    manager.CreateDamageNum(made * 7 % 1000, {static_cast<float>(made % 5), 1.0f, 0.0f}, {}, made % 8, 0, 0.0f);
    ++made;
    // Three frames take 9 + 8 + 8 = 25 texts, so 60 frames take 500.
    if (++inFrame >= TextsInFrame(frame)) {
      inFrame = 0;
      ++frame;
      manager.Update(kFrame);
    }
  };
  // 2,000 texts are 240 frames or 4 s of battle time, twice the longest template duration, so
  // texts of every type have had time to expire before allocations are counted.
  for (int i = 0; i < 2000; ++i) step();
  const long long before = bench::t_allocations;
  for (auto _ : state) step();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CreateDamageNum);

// One iteration is a whole frame here, unlike BM_CreateDamageNum: the timers first, then as many
// new texts as it takes to have 20 shown again.
void BM_DamageNumManagerFrame(benchmark::State& state) {
  Screen screen;
  view::DamageNumManager manager;
  screen.Manage(manager);
  int made = 0;
  for (int i = 0; i < 2000; ++i) {
    manager.CreateDamageNum(made, {static_cast<float>(made % 5), 1.0f, 0.0f}, {}, made % 8, 0, 0.0f);
    ++made;
    if (i % 8 == 0) manager.Update(kFrame);
  }
  // A frame's timers over 20 shown texts, refilled as they expire; warmed
  // until every type's pool holds what the refills take.
  auto frame = [&] {
    manager.Update(kFrame);
    // Ends only because a creation below 20 raises ShownCount. A frame in which nothing expired
    // creates nothing, so the cost varies from frame to frame.
    while (manager.ShownCount() < 20) {
      manager.CreateDamageNum(made, {1, 1, 0}, {}, made % 8, 0, 0.0f);
      ++made;
    }
  };
  for (int i = 0; i < 2000; ++i) frame();
  const long long before = bench::t_allocations;
  for (auto _ : state) frame();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_DamageNumManagerFrame);

// What pooling replaces, side by side: the same texts at the same rate, each
// a fresh copy of its template (as texts that never went back to a pool were),
// destroyed once it leaves instead of kept for the next. The engine's frame
// runs where the pooled side updates the timers: that is where the copies are
// made live and freed.
void BM_CopyTemplatePerText(benchmark::State& state) {
  Screen screen;
  view::DamageNumManager manager;
  screen.Manage(manager);
  std::vector<view::DamageNumber*> copies;
  copies.reserve(64);
  // A text back in its pool is dropped from the pool's reach: destroyed, the
  // manager copies the template for the next text of its type.
  auto dropLeft = [&copies] {
    // Compacts the list in place: kept never passes the reading position, so no unread entry is
    // overwritten. With A shown, B gone and C shown, C moves to slot 1 and the list shrinks to
    // two.
    size_t kept = 0;
    for (view::DamageNumber* text : copies) {
      if (text->IsDisplay()) {
        copies[kept++] = text;
      } else {
        platform::engine::Object::Destroy(text->gameObject());
      }
    }
    // Only ever shrinks, so it does not allocate.
    copies.resize(kept);
  };
  long long frame = 0;
  int inFrame = 0;
  int made = 0;
  auto step = [&] {
    GameObject* text =
        manager.CreateDamageNum(made * 7 % 1000, {static_cast<float>(made % 5), 1.0f, 0.0f}, {}, made % 8, 0, 0.0f);
    copies.push_back(text->GetComponent<view::DamageNumber>());
    ++made;
    // Swept after the creation and again after Update, so a text that either took off display is
    // destroyed before the next creation could reuse it.
    dropLeft();
    if (++inFrame >= TextsInFrame(frame)) {
      inFrame = 0;
      ++frame;
      manager.Update(kFrame);
      dropLeft();
      // Comes after the sweep, so the texts destroyed there are freed in this same frame.
      screen.engine.RunFrame(kFrame);
    }
  };
  for (int i = 0; i < 2000; ++i) step();
  // No allocation check on this side: copying a template for each text has to allocate.
  for (auto _ : state) step();
}
BENCHMARK(BM_CopyTemplatePerText);

// One iteration updates and places all 100 bars. The agents stand on a 10 x 10 grid: agent 37 is
// at (7, 3).
void BM_HundredHpBars(benchmark::State& state) {
  Screen screen;
  std::vector<view::HpBar*> bars;
  std::vector<view::FollowObjectPosition*> follows;
  for (int i = 0; i < 100; ++i) {
    GameObject* agent = GameObject::Create("Agent");
    agent->transform().localPosition = {static_cast<float>(i % 10), static_cast<float>(i / 10), 0};
    GameObject* bar = GameObject::Create("HpBar");
    bar->AddComponent<platform::gui::RectTransform>();
    bar->transform().SetParent(&screen.root->transform(), false);
    // The fills are not assigned to HpBar anywhere here; their names and parent are the only link,
    // and they are in place before the component is added.
    for (const char* name : {"Red", "Green"}) {
      GameObject* fill = GameObject::Create(name);
      fill->AddComponent<platform::gui::RectTransform>();
      fill->AddComponent<platform::gui::Image>();
      fill->transform().SetParent(&bar->transform(), false);
    }
    bars.push_back(bar->AddComponent<view::HpBar>());
    auto* follow = bar->AddComponent<view::FollowObjectPosition>();
    follow->Target = agent;
    follow->Camera = screen.camera;
    follows.push_back(follow);
  }
  // A frame before timing, so the first measured pass does not include the components' start.
  screen.engine.RunFrame(kFrame);
  float hp = 100;
  for (auto _ : state) {
    // Falls from 100 to 1 in steps of 0.5 and then jumps back, so the value differs in every
    // iteration and a bar cannot pass by on an unchanged one. It never reaches 0.
    hp = hp > 1 ? hp - 0.5f : 100;
    for (size_t i = 0; i < bars.size(); ++i) {
      // Armor is 0, 5 or 10 by the bar's index, so bars with and without armor are both in the
      // measure.
      bars[i]->SetHpAndArmor(hp, 100, static_cast<float>(i % 3) * 5);
      follows[i]->Follow();
    }
  }
}
BENCHMARK(BM_HundredHpBars);

// The using declarations make Start and Update public, so the benchmark can time Update by itself
// without a whole engine frame around it.
struct OpenStick : view::JoyStick {
  using view::JoyStick::Start;
  using view::JoyStick::Update;
};

void BM_JoystickFrame(benchmark::State& state) {
  Screen screen;
  // Input is global: touches left by an earlier run of a benchmark would otherwise still be there.
  platform::engine::Input::Reset();
  GameObject* object = GameObject::Create("JoyStick");
  auto part = [object](const char* name) {
    GameObject* child = GameObject::Create(name);
    child->transform().SetParent(&object->transform(), false);
    return child->AddComponent<platform::gui::RectTransform>();
  };
  auto* stick = object->AddComponent<OpenStick>();
  stick->Foundation = part("Foundation");
  stick->Stick = part("Stick");
  stick->controlMode = view::JoyStick::ControlModeType::Touch;
  stick->DeadZoneThreshold = 20;
  Vector2 last;
  // Keeps the last vector delivered, which DoNotOptimize reads after the loop so the callback's
  // work has a use.
  stick->BindInputDelegate([&last](Vector2 v) { last = v; });
  screen.engine.RunFrame(kFrame);
  // The press gets a frame of its own before the drag, so the stick sees a finger go down and then
  // move. The drag is (220, 110), about 246 long and far beyond the threshold of 20.
  platform::engine::Input::TouchDown(0, {480, 270});
  screen.engine.RunFrame(kFrame);
  // Touches are read once a frame: the finger dragged out and held there is
  // what every timed frame sees (a move past the dead zone, the callback).
  platform::engine::Input::TouchMove(0, {700, 380});
  screen.engine.RunFrame(kFrame);
  const long long before = bench::t_allocations;
  for (auto _ : state) stick->Update();
  benchmark::DoNotOptimize(last);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_JoystickFrame);

// Times the aiming's answer to one joystick input, with a limit area set so that the limiting is
// part of the work.
void BM_AimingFlush(benchmark::State& state) {
  Screen screen;
  GameObject* circle = GameObject::CreateTemplate("BenchCircle");
  GameObject* line = GameObject::CreateTemplate("BenchLine");
  line->AddComponent<platform::engine::LineRenderer>();
  auto* aiming = GameObject::Create("Aiming")->AddComponent<view::ThrowAiming>();
  aiming->CircleTemplate = circle;
  aiming->LineTemplate = line;
  aiming->AimingHeight = 2;
  // Lets the component start with its templates assigned before StartAiming is called.
  screen.engine.RunFrame(kFrame);
  aiming->StartAiming({0, 0, 0}, platform::engine::Bounds::FromCenterSize({100, 100, 0}, {1, 1, 1}), 2);
  aiming->SetLimitArea({0, 0, 0}, 8);
  float t = 0;
  auto flush = [&] {
    // Sweeps t up to about 1 and then restarts at -1, so the input goes from (-1, 1) to (1, 0) and
    // changes with every call. It is never the zero vector: at t = 0 it is (0, 0.5).
    t = t > 1 ? -1 : t + 0.01f;
    aiming->OnJoystickInput({t, 0.5f - t * 0.5f});
  };
  // Warms up with the same lambda, so what the first inputs allocate stays out of the count.
  for (int i = 0; i < 100; ++i) flush();
  const long long before = bench::t_allocations;
  for (auto _ : state) flush();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_AimingFlush);

// Opens LateUpdate for the same reason as OpenStick does Update.
struct OpenFocus : view::CameraFocus {
  using view::CameraFocus::LateUpdate;
};

// The framing works on a camera of its own, apart from the main camera of Screen. The targets span
// 18 x 9 units and stand still, so the timed calls all go over the same 100 positions.
void BM_CameraFocusHundredTargets(benchmark::State& state) {
  Screen screen;
  GameObject* cameraObject = GameObject::Create("BattleCamera");
  cameraObject->AddComponent<platform::engine::Camera>();
  auto* focus = cameraObject->AddComponent<OpenFocus>();
  // Set so that the view's size is worked out from the targets as well.
  focus->autoSize = true;
  for (int i = 0; i < 100; ++i) {
    GameObject* agent = GameObject::Create("Agent");
    agent->transform().localPosition = {static_cast<float>(i % 10) * 2, static_cast<float>(i / 10), 0};
    focus->AddTarget(&agent->transform());
  }
  screen.engine.RunFrame(kFrame);
  const long long before = bench::t_allocations;
  for (auto _ : state) focus->LateUpdate();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CameraFocusHundredTargets);

}  // namespace

BENCHMARK_MAIN();
