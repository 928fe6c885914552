// The pointer's input module over the raycast, selectable states, the event
// trigger component and the scroll view's drags, wheel and motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "platform/engine/Time.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/EventTrigger.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/Widgets.h"

namespace platform::gui {
namespace {

using engine::GameObject;

// Tests feed raw pointer moves, presses and wheel steps to the static PointerInput, which finds
// its targets by raycasting the canvas and sends them events. Recorder components write what they
// receive as "object.event" into the log of the running fixture, reached through this global, so a
// whole sequence can be compared in order. PointerInput's state outlives a single test, so the
// fixture resets it before and after, and tables of cases reset it between rows. The scroll tests
// build on the same fixture and read the content's anchored position, where a larger y means
// further down the content.
std::vector<std::string>* g_log = nullptr;

// The prefix is the object's name, so one log can tell the button's events from those of the box
// around it.
void Note(const engine::Component& c, const char* what) {
  if (g_log) g_log->push_back(c.name() + "." + what);
}

// Logs the press events; may destroy its object when pressed.
class PressRecorder : public engine::Component, public IPointerEnterHandler, public IPointerExitHandler,
                      public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  bool destroyOnDown = false;
  void OnPointerEnter(PointerEventData&) override { Note(*this, "enter"); }
  void OnPointerExit(PointerEventData&) override { Note(*this, "exit"); }
  void OnPointerDown(PointerEventData&) override {
    Note(*this, "down");
    // The note is written before the object is destroyed, so "down" is logged even when it is the
    // last event the object gets.
    if (destroyOnDown) engine::Object::Destroy(gameObject());
  }
  void OnPointerUp(PointerEventData&) override { Note(*this, "up"); }
  void OnPointerClick(PointerEventData&) override { Note(*this, "click"); }
};

// Logs the drag events; may turn the threshold off.
class DragRecorder : public engine::Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                     public IDragHandler, public IEndDragHandler, public IDropHandler {
 public:
  bool noThreshold = false;
  void OnInitializePotentialDrag(PointerEventData& data) override {
    Note(*this, "potential");
    // The flag is changed while the press is being handled, before any move has been measured
    // against the threshold, so a later move of a single pixel is enough to begin.
    if (noThreshold) data.useDragThreshold = false;
  }
  void OnBeginDrag(PointerEventData&) override { Note(*this, "begin"); }
  void OnDrag(PointerEventData&) override { Note(*this, "drag"); }
  void OnEndDrag(PointerEventData&) override { Note(*this, "end"); }
  void OnDrop(PointerEventData&) override { Note(*this, "drop"); }
};

// Sets up a canvas with a raycaster and an event system, which the pointer needs to find and
// notify anything. MakeImage adds a graphic because raycasts hit graphics, not bare rects.
class PointerTest : public GuiTest {
 protected:
  PointerTest() {
    PointerInput::Reset();
    g_log = &log;
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  ~PointerTest() override {
    // Cleared first because the log is destroyed before the engine in the base class; an event
    // sent during the engine's teardown would otherwise write to a dead vector.
    g_log = nullptr;
    PointerInput::Reset();
  }
  // An image of `size` at the screen centre (960, 540) under `parent`.
  GameObject* MakeImage(const std::string& name, GameObject* parent, Vector2 size) {
    RectTransform* rect = MakeRect(name, parent, size);
    rect->gameObject()->AddComponent<Image>();
    return rect->gameObject();
  }

  std::vector<std::string> log;
  GameObject* canvas = nullptr;
  EventSystem* system = nullptr;
};

// The button is a child of the box and handles presses only, so drag events go up to the box. When
// the box begins a drag, the button gets its "up" at once and no click follows. The move that
// begins a drag also delivers the first "drag".
TEST_F(PointerTest, PointerSequences) {
  enum class Op { Down, Move, Up };
  struct Step {
    Op op;
    Vector2 at;
  };
  struct Row {
    const char* name;
    bool noThreshold, destroyOnDown;
    std::vector<Step> steps;
    std::vector<std::string> log;
  };
  const Vector2 c(960, 540);
  // The threshold shows in the offsets: (6, 7) is about 9.2 pixels long and still clicks, while
  // (0, 10) drags, so a distance of exactly 10 is enough. In the leaving row, 150 to the right is
  // outside the button, which reaches 50 from the centre, but inside the box, which reaches 200.
  // The box has no enter or exit handler, so it logs nothing there.
  const Row rows[] = {
      {"a press and release in place clicks",
       false,
       false,
       {{Op::Down, c}, {Op::Up, c}},
       {"Button.enter", "Button.down", "Box.potential", "Button.up", "Button.click"}},
      {"a move short of the threshold still clicks",
       false,
       false,
       {{Op::Down, c}, {Op::Move, c + Vector2(6, 7)}, {Op::Up, c + Vector2(6, 7)}},
       {"Button.enter", "Button.down", "Box.potential", "Button.up", "Button.click"}},
      {"a drag past the threshold takes the press from the button",
       false,
       false,
       {{Op::Down, c}, {Op::Move, c + Vector2(0, 10)}, {Op::Move, c + Vector2(0, 20)}, {Op::Up, c + Vector2(0, 20)}},
       {"Button.enter", "Button.down", "Box.potential", "Box.begin", "Button.up", "Box.drag", "Box.drag", "Box.drop",
        "Box.end"}},
      {"without the threshold the first pixel drags",
       true,
       false,
       {{Op::Down, c}, {Op::Move, c + Vector2(1, 0)}, {Op::Up, c + Vector2(1, 0)}},
       {"Button.enter", "Button.down", "Box.potential", "Box.begin", "Button.up", "Box.drag", "Box.drop", "Box.end"}},
      {"leaving the button exits it, the box stays entered",
       false,
       false,
       {{Op::Move, c}, {Op::Move, c + Vector2(150, 0)}, {Op::Move, {10, 10}}},
       {"Button.enter", "Button.exit"}},
      {"a button destroyed by its press gets nothing more",
       false,
       true,
       {{Op::Down, c}, {Op::Move, c + Vector2(0, 30)}, {Op::Up, c + Vector2(0, 30)}},
       {"Button.enter", "Button.down", "Box.potential", "Box.begin", "Box.drag", "Box.drop", "Box.end"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    // Drops the hover or press left by the previous row, whose objects no longer exist.
    PointerInput::Reset();
    GameObject* box = MakeImage("Box", canvas, {400, 400});
    box->AddComponent<DragRecorder>()->noThreshold = row.noThreshold;
    GameObject* button = MakeImage("Button", box, {100, 100});
    button->AddComponent<PressRecorder>()->destroyOnDown = row.destroyOnDown;
    for (const Step& step : row.steps) {
      if (step.op == Op::Down) PointerInput::PointerDown(step.at);
      if (step.op == Op::Move) PointerInput::PointerMove(step.at);
      if (step.op == Op::Up) PointerInput::PointerUp(step.at);
    }
    EXPECT_EQ(log, row.log);
    // Destroying the box takes the button with it, and the frame completes this before the next
    // row builds new objects at the same place. Whatever teardown logs is wiped by the clear at
    // the top of the loop.
    engine::Object::Destroy(box);
    engine.RunFrame(0.02f);
  }
}

TEST_F(PointerTest, TheWheelReachesTheScrollHandlerUnderThePointer) {
  GameObject* view = MakeImage("View", canvas, {400, 400});
  auto* scroll = view->AddComponent<ScrollRect>();
  RectTransform* content = MakeRect("Content", view, {400, 1000});
  // With the pivot at the content's top, an anchored y of 200 lines that top up with the top of
  // the view, which is 200 above its centre.
  content->SetPivot({0.5f, 1.0f});
  content->SetAnchoredPosition({0, 200});
  scroll->content = content;
  scroll->horizontal = false;
  scroll->scrollSensitivity = 20.0f;
  // Scroll takes no position, so the pointer must already rest over the view for the wheel to find
  // it.
  PointerInput::PointerMove({960, 540});
  PointerInput::Scroll({0, -3});  // the wheel turned up: content goes up
  // Three steps at a sensitivity of 20 move the content by 60, from 200 to 260.
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 260));
  PointerInput::Scroll({-2, 0});  // a sideways wheel scrolls a vertical view
  // The sideways amount stands in for the vertical one with the opposite sign: -2 times 20 takes
  // 260 back to 220.
  EXPECT_EQ(content->anchoredPosition(), Vector2(0, 220));
}

// Counts the transitions it is asked to show.
class CountingSelectable : public Selectable {
 public:
  std::vector<SelectionState> shown;

 protected:
  // Records the state, then passes it on to the base class so the tint still changes as it would
  // without the counting.
  void DoStateTransition(SelectionState state, bool instant) override {
    shown.push_back(state);
    Selectable::DoStateTransition(state, instant);
  }
};

// Walks one selectable through its states and notes the state after each step. A press outranks
// hover, selection outlasts the pointer leaving, and being not interactable outranks all of them.
TEST_F(PointerTest, SelectableStates) {
  using S = Selectable::SelectionState;
  GameObject* object = MakeImage("Item", canvas, {100, 100});
  auto* item = object->AddComponent<CountingSelectable>();
  GameObject* other = MakeImage("Other", canvas, {50, 50});
  // Puts the other item at screen x 1260, clear of the first one, which spans 910 to 1010, so
  // pressing it can only move the selection.
  other->transform().localPosition = Vector3(300, 0, 0);
  other->AddComponent<Selectable>();
  struct Row {
    const char* step;
    S state;
  };
  std::vector<Row> seen;
  auto note = [&](const char* step) { seen.push_back({step, item->currentSelectionState()}); };
  note("at rest");
  PointerInput::PointerMove({960, 540});
  note("hovered");
  PointerInput::PointerDown({960, 540});
  note("pressed");
  PointerInput::PointerUp({960, 540});
  note("selected by the press");
  PointerInput::PointerMove({10, 10});
  note("selected, pointer away");
  PointerInput::PointerDown({1260, 540});
  PointerInput::PointerUp({1260, 540});
  note("another took the selection");
  item->SetInteractable(false);
  note("not interactable");
  // Hover is tracked even while the item is disabled: making it interactable again shows
  // Highlighted without a further move.
  PointerInput::PointerMove({960, 540});
  note("hovered while not interactable");
  item->SetInteractable(true);
  note("interactable again, hovered");
  // Nine steps give only seven transitions in the check below, since moving away while selected
  // and hovering while disabled leave the state as it was.
  const std::vector<std::pair<std::string, S>> expected = {
      {"at rest", S::Normal},         {"hovered", S::Highlighted},
      {"pressed", S::Pressed},        {"selected by the press", S::Selected},
      {"selected, pointer away", S::Selected}, {"another took the selection", S::Normal},
      {"not interactable", S::Disabled},       {"hovered while not interactable", S::Disabled},
      {"interactable again, hovered", S::Highlighted},
  };
  // Fatal, because the loop below indexes both lists by the same counter.
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].step, expected[i].first);
    EXPECT_EQ(seen[i].state, expected[i].second) << seen[i].step;
  }
  // One transition per change, the first on enabling.
  EXPECT_EQ(item->shown, (std::vector<S>{S::Normal, S::Highlighted, S::Pressed, S::Selected, S::Normal, S::Disabled,
                                         S::Highlighted}));
  EXPECT_EQ(item->transitionTint(), item->colors.highlightedColor);
}

TEST_F(PointerTest, ButtonsClickAndTogglesFlipThroughThePointer) {
  GameObject* object = MakeImage("Button", canvas, {100, 100});
  auto* button = object->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  PointerInput::PointerDown({960, 540});
  PointerInput::PointerUp({960, 540});
  EXPECT_EQ(clicks, 1);
  // The same press and release now leave the count at 1, so a button that is not interactable
  // ignores clicks although the pointer still reaches its image.
  button->SetInteractable(false);
  PointerInput::PointerDown({960, 540});
  PointerInput::PointerUp({960, 540});
  EXPECT_EQ(clicks, 1);

  GameObject* toggleObject = MakeImage("Toggle", canvas, {50, 50});
  toggleObject->transform().localPosition = Vector3(300, 0, 0);
  auto* toggle = toggleObject->AddComponent<Toggle>();
  PointerInput::PointerDown({1260, 540});
  PointerInput::PointerUp({1260, 540});
  // The toggle starts on, so a single click turns it off.
  EXPECT_FALSE(toggle->isOn());
}

TEST_F(PointerTest, AnEventTriggersEntriesSeeEveryEventOfTheirKind) {
  GameObject* object = MakeImage("Trigger", canvas, {100, 100});
  auto* trigger = object->AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  for (auto [id, name] : {std::pair{EventTriggerType::PointerDown, "down"}, {EventTriggerType::PointerClick, "click"},
                          {EventTriggerType::BeginDrag, "begin"}, {EventTriggerType::Drag, "drag"},
                          {EventTriggerType::Select, "select"}}) {
    EventTrigger::Entry entry;
    entry.eventID = id;
    // Each listener captures its own copy of the label, since it runs long after the loop variable
    // is gone.
    std::string label = name;
    entry.callback.AddListener([&seen, label](PointerEventData*) { seen.push_back(label); });
    trigger->triggers.push_back(std::move(entry));
  }
  PointerInput::PointerDown({960, 540});
  // A move of 20 passes the threshold and begins a drag, yet the release still clicks. Here one
  // object handles both the drag and the press, so the drag does not take the press away from it
  // as a parent's drag would.
  PointerInput::PointerMove({960, 560});
  PointerInput::PointerUp({960, 560});
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "begin", "drag", "click"}));
  // The presses above did not select the object, as it has no Selectable; the select entry fires
  // only on this explicit call.
  system->SetSelectedGameObject(object);
  EXPECT_EQ(seen.back(), "select");
}

// The content is 600 taller than the view and hangs from its top edge, so its anchored y runs from
// 200 at the top to 800 at the bottom. Tests that need another starting point set it before the
// drag.
class ScrollTest : public PointerTest {
 protected:
  // A 400x400 vertical view over 400x1000 content at its top.
  ScrollTest() {
    view = MakeImage("View", canvas, {400, 400});
    scroll = view->AddComponent<ScrollRect>();
    content = MakeRect("Content", view, {400, 1000});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0, 200});
    scroll->content = content;
    scroll->horizontal = false;
  }
  // A drag begins where it passes the threshold: the content follows from
  // there, so the pointer goes 10 further than `dy`.
  void Drag(float dy) {
    const float start = dy < 0 ? -10.0f : 10.0f;
    PointerInput::PointerDown({960, 540});
    PointerInput::PointerMove({960, 540 + start});
    PointerInput::PointerMove({960, 540 + start + dy});
  }
  GameObject* view = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

// Each type starts at the top and is pulled 100 the wrong way. Clamped stays at 200 and
// Unrestricted follows the pointer to 100. The reading is taken before the release, so no motion
// after the drag plays a part in it.
TEST_F(ScrollTest, OvershootIsRefusedClampedShownDampedElasticAndFreeUnrestricted) {
  struct Row {
    ScrollRect::MovementType type;
    float shown;  // anchored y after dragging 100 down past the top
  };
  const float rubber = -100.0f * (1.0f - 1.0f / (100.0f * 0.55f / 400.0f + 1.0f));
  const Row rows[] = {
      {ScrollRect::MovementType::Clamped, 200.0f},
      {ScrollRect::MovementType::Elastic, 200.0f + rubber},
      {ScrollRect::MovementType::Unrestricted, 100.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    PointerInput::Reset();
    // The row before may have left the content displaced, so each one starts again from the top
    // edge.
    content->SetAnchoredPosition({0, 200});
    scroll->movementType = row.type;
    Drag(-100.0f);
    EXPECT_NEAR(content->anchoredPosition().y, row.shown, 1e-3f);
    PointerInput::PointerUp({960, 430});
  }
}

TEST_F(ScrollTest, AfterADragTheContentCoastsSlowerEachFrameAndStops) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Starts 100 below the top, so neither the drag nor the first coasting frames run into an edge.
  content->SetAnchoredPosition({0, 300});
  PointerInput::PointerDown({960, 540});
  for (int i = 1; i <= 5; ++i) {
    PointerInput::PointerMove({960, 540.0f + 20.0f * static_cast<float>(i)});
    // A frame follows each move so that the view can work out a velocity from how far the content
    // went in that time.
    engine.RunFrame(0.02f);
  }
  PointerInput::PointerUp({960, 640});
  const float released = scroll->velocity.y;
  EXPECT_GT(released, 0.0f);
  std::vector<float> steps;
  float last = content->anchoredPosition().y;
  for (int i = 0; i < 3; ++i) {
    engine.RunFrame(0.02f);
    steps.push_back(content->anchoredPosition().y - last);
    last = content->anchoredPosition().y;
  }
  // Velocity decays before it is applied: 0.135 to the power 0.02 is about 0.961, so each frame
  // keeps about 96 percent of the speed, and the step is that speed times 0.02 seconds.
  EXPECT_NEAR(steps[0], released * std::pow(0.135f, 0.02f) * 0.02f, 1e-3f);
  EXPECT_GT(steps[0], steps[1]);
  EXPECT_GT(steps[1], steps[2]);
  // Waits at most 600 frames, or 12 seconds, for the velocity to become exactly zero and not
  // merely small.
  for (int i = 0; i < 600 && scroll->velocity.y != 0.0f; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(scroll->velocity.y, 0.0f);
  EXPECT_LE(content->anchoredPosition().y, 800.0f);  // clamped at the bottom
}

TEST_F(ScrollTest, AnElasticOvershootSpringsBackInsideOverItsElasticity) {
  Drag(-100.0f);
  PointerInput::PointerUp({960, 440});
  const float start = content->anchoredPosition().y;
  EXPECT_LT(start, 200.0f);
  float previous = start;
  // Fifty frames make one second. The content may neither turn back nor pass the edge on the way,
  // and must end within half a unit of it.
  for (int i = 0; i < 50; ++i) {
    engine.RunFrame(0.02f);
    const float now = content->anchoredPosition().y;
    EXPECT_GE(now, previous);
    EXPECT_LE(now, 200.0f) << "never past the edge";
    previous = now;
  }
  EXPECT_NEAR(previous, 200.0f, 0.5f);
}

TEST_F(ScrollTest, NormalizedPositionsRoundTripAndFittingContentStaysAtZero) {
  // Position 1 is the top and 0 the bottom, so y is 200 plus 600 times (1 - value); 0.25, for
  // instance, puts the content at 650.
  for (float value : {0.0f, 0.25f, 0.5f, 1.0f}) {
    scroll->SetVerticalNormalizedPosition(value);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), value, 1e-5f);
  }
  scroll->SetVerticalNormalizedPosition(1.0f);
  EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1e-3f);
  // At 300 high the content fits into the 400 view and there is no range to divide by, so the
  // position reads exactly 0 whatever was set.
  content->SetSizeDelta({400, 300});
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

// The content's bounds in the view are its world corners brought back
// through the view's inverse map, bit for bit, whatever turns and scales lie
// between; a content narrower than the view counts as view-wide about its pivot.
TEST_F(ScrollTest, ContentBoundsAreTheWorldCornersSeenFromTheView) {
  // Compares the stored bits, which catches a difference in the last digit and even tells 0 from
  // -0, where an ordinary comparison would not.
  auto bits = [](float v) {
    std::uint32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  };
  view->transform().localRotation = engine::Quaternion::AngleAxis(17.3f, {0.2f, 0.3f, 1});
  view->transform().localScale = {1.37f, 0.71f, 1.1f};
  content->transform().localRotation = engine::Quaternion::AngleAxis(-9.1f, {0, 0, 1});
  content->transform().localScale = {0.93f, 1.21f, 1};
  // The content's turn widens its box in the view: the first size comes to about 559 across, wider
  // than the 400 view, and the second to about 305, so only the second takes the widening branch
  // below.
  for (const Vector2 size : {Vector2(400.3f, 1000.7f), Vector2(123.4f, 1000.7f)}) {
    content->SetSizeDelta(size);
    content->SetAnchoredPosition({13.7f, 211.3f});
    const engine::Affine toView = view->transform().worldToLocalMatrix();
    // The limits start inside out, so the first corner replaces all four.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Vector3& corner : content->GetWorldCorners()) {
      const Vector3 local = toView.MultiplyPoint(corner);
      minX = std::min(minX, local.x), minY = std::min(minY, local.y);
      maxX = std::max(maxX, local.x), maxY = std::max(maxY, local.y);
    }
    const float viewWidth = scroll->ViewBounds().width;
    if (maxX - minX < viewWidth) {
      // The pivot is at half the width, so the missing width, about 95 here, is split evenly
      // between the two sides.
      const float grow = viewWidth - (maxX - minX);
      minX -= grow * 0.5f;
      maxX += grow * 0.5f;
    }
    const Rect bounds = scroll->ContentBounds();
    EXPECT_EQ(bits(bounds.x), bits(minX)) << size.x;
    EXPECT_EQ(bits(bounds.y), bits(minY)) << size.x;
    // The expected edge goes through Rect as well, because adding a rounded width back to minX can
    // differ from maxX in the last bit.
    EXPECT_EQ(bits(bounds.xMax()), bits(Rect(Vector2(minX, minY), Vector2(maxX - minX, maxY - minY)).xMax()));
    EXPECT_EQ(bits(bounds.height), bits(maxY - minY)) << size.x;
  }
}

TEST_F(ScrollTest, ChangesAreReportedOnceAtLateUpdateAndScrollbarsFollow) {
  GameObject* barObject = MakeImage("Bar", canvas, {20, 400});
  auto* bar = barObject->AddComponent<Scrollbar>();
  scroll->verticalScrollbar = bar;
  std::vector<float> reported;
  scroll->onValueChanged.AddListener([&](Vector2 v) { reported.push_back(v.y); });
  // Lets the view make its first report, which is then dropped so that only the change below is
  // counted.
  engine.RunFrame(0.02f);
  reported.clear();
  scroll->SetVerticalNormalizedPosition(0.5f);
  engine.RunFrame(0.02f);
  // The second frame changes nothing and must not report again.
  engine.RunFrame(0.02f);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0], 0.5f, 1e-5f);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
  // The handle covers the visible share of the content, 400 of 1000.
  EXPECT_NEAR(bar->size(), 0.4f, 1e-5f);
}

TEST_F(ScrollTest, AScrollViewTakesTheDragFromAButtonInIt) {
  GameObject* item = MakeImage("Item", content->gameObject(), {100, 100});
  item->transform().localPosition = Vector3(0, -200, 0);  // under the screen centre
  auto* button = item->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  scroll->movementType = ScrollRect::MovementType::Clamped;
  PointerInput::PointerDown({960, 540});
  EXPECT_TRUE(button->isPointerDown());
  PointerInput::PointerMove({960, 550});
  EXPECT_FALSE(button->isPointerDown()) << "the drag released the button";
  PointerInput::PointerMove({960, 610});
  PointerInput::PointerUp({960, 610});
  EXPECT_EQ(clicks, 0);
  // The drag begins at 550 and ends at 610, moving the content 60 from 200. The button moved along
  // and is still under the pointer, so the missing click comes from the drag having taken the
  // press, not from a release elsewhere.
  EXPECT_NEAR(content->anchoredPosition().y, 260.0f, 1e-3f);
}

}  // namespace
}  // namespace platform::gui
