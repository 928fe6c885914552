// Event triggers, draggable buttons and the animated number through the
// pointer and the engine's clock at a fixed frame time.
#include "ui/UIEventTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/Registration.h"
#include "ui/UIAnimatiorNumberText.h"
#include "ui/UIDraggableButton.h"

namespace ui {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::Image;
using platform::gui::PointerInput;
using platform::gui::RectTransform;
using platform::gui::ScrollRect;

// Pointer tests drive static PointerInput calls through a canvas with a raycaster and an event
// system, and time moves only when a test calls engine.RunFrame. PointerInput keeps its state
// outside the fixture, so it is reset on both sides of a test. The engine member is initialised
// before the constructor body runs, so it exists before the first GameObject is created.
class TriggerTest : public ::testing::Test {
 protected:
  TriggerTest() {
    platform::gui::RegisterComponents();
    PointerInput::Reset();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<platform::gui::Canvas>();
    canvas->AddComponent<platform::gui::GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
  }
  ~TriggerTest() override { PointerInput::Reset(); }
  // A null parent stands for the canvas. Items are not positioned here, so one placed straight on
  // the canvas sits at its middle, the point (960, 540) that the tests press.
  RectTransform* MakeImage(const std::string& name, GameObject* parent, Vector2 size) {
    GameObject* object = GameObject::Create(name);
    object->SetParent(parent ? parent : canvas);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    object->AddComponent<Image>();
    return rect;
  }
  // Press and release come with no frame between them, so the engine's clock stands still during a
  // click and it cannot grow into a long press.
  void Click(Vector2 at = {960, 540}) {
    PointerInput::PointerDown(at);
    PointerInput::PointerUp(at);
  }
  platform::engine::Engine engine;
  GameObject* canvas = nullptr;
};

TEST_F(TriggerTest, APressHeldPastTheLongPressDelayNeverClicks) {
  UIEventTrigger* trigger = UIEventTrigger::Get(MakeImage("Item", nullptr, {100, 100})->gameObject());
  trigger->onClick = std::make_shared<UITouchEvent>();
  int clicks = 0;
  trigger->onClick->AddListener([&] { ++clicks; });
  engine.RunFrame(0.02f);
  PointerInput::PointerDown({960, 540});
  for (int i = 0; i < 16; ++i) engine.RunFrame(0.02f);  // 0.32 s
  EXPECT_TRUE(trigger->isLongPressTriggered()) << "marked without a long-press callback";
  // The release after the long press gives no click, yet the short click that follows counts. The
  // long-press mark therefore must not outlive its own press.
  PointerInput::PointerUp({960, 540});
  EXPECT_EQ(clicks, 0);
  Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(TriggerTest, AClickIntervalRefusesASecondClickTooSoon) {
  UIEventTrigger* trigger = UIEventTrigger::Get(MakeImage("Item", nullptr, {100, 100})->gameObject());
  trigger->onClick = std::make_shared<UITouchEvent>();
  trigger->enableClickInterval = true;
  int clicks = 0;
  trigger->onClick->AddListener([&] { ++clicks; });
  engine.RunFrame(0.02f);
  Click();
  // Ten frames are 0.2 s, too soon after the accepted click. The third click comes after twenty
  // more, 0.6 s after the accepted click and 0.4 s after the refused one, and counts again.
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  Click();
  EXPECT_EQ(clicks, 1);
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02f);
  Click();
  EXPECT_EQ(clicks, 2);
}

TEST(UIEventTriggerAngles, TheAxisTestInBothModes) {
  struct Row {
    float degrees;
    bool vertical, horizontal;
  };
  // The two modes leave a gap between them. 20 degrees is vertical, 22.5 already is not, 30
  // belongs to neither, and 67.5 is the first horizontal row. The ends 67.5 and 112.5 count as
  // horizontal, while 22.5 and 157.5 are left out of vertical. Negative angles mirror the positive
  // ones.
  const Row rows[] = {{0, true, false},      {20, true, false},      {22.5f, false, false}, {30, false, false},
                      {67.5f, false, true},  {112.5f, false, true},  {157.5f, false, false}, {180, true, false},
                      {-20, true, false},    {-67.5f, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.degrees);
    // At 67.5 degrees the sine is about 0.924 and the cosine 0.383, so the press lands near
    // (407.6, 538.3), 100 units from the pointer. At 0 degrees it is (500, 600), straight above.
    const float r = row.degrees * 3.14159265f / 180.0f;
    PointerEventData data;
    data.position = {500, 500};
    // The press lies at the angle from up, as seen from the pointer.
    data.pressPosition = {500 - 100 * std::sin(r), 500 + 100 * std::cos(r)};
    // These triggers belong to no game object, so IsRightAxisScroll has to answer from the mode
    // and the event data alone.
    UIEventTrigger vertical, horizontal;
    vertical.scrollCrossMode = ScrollCrossMode::Vertical;
    horizontal.scrollCrossMode = ScrollCrossMode::Horizontal;
    EXPECT_EQ(vertical.IsRightAxisScroll(data), row.vertical);
    EXPECT_EQ(horizontal.IsRightAxisScroll(data), row.horizontal);
  }
  UIEventTrigger none;
  EXPECT_FALSE(none.IsRightAxisScroll(PointerEventData{}));
}

TEST_F(TriggerTest, InAVerticalListADragNearVerticalScrollsTheList) {
  struct Row {
    float degrees;
    bool scrolls;
  };
  // Dragging upwards leaves the press below the pointer: 20 degrees off vertical puts it 160
  // degrees from up, past the 157.5 edge and so vertical, while 30 degrees puts it at 150, in the
  // gap where the list must stay still.
  for (const Row& row : {Row{20, true}, Row{30, false}}) {
    SCOPED_TRACE(row.degrees);
    PointerInput::Reset();
    RectTransform* view = MakeImage("List", nullptr, {400, 400});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeImage("Content", view->gameObject(), {400, 1000});
    // With its pivot on the top edge and a y of 200, half the view's height, the content's top
    // meets the view's top. 1000 - 400 = 600 units are hidden below, so an upward drag has room to
    // raise y above 200.
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0, 200});
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    RectTransform* item = MakeImage("Item", content->gameObject(), {100, 100});
    // 200 below the content's top is the middle of the view, which puts the item under the press
    // at (960, 540).
    item->transform().localPosition = Vector3(0, -200, 0);
    UIEventTrigger* trigger = UIEventTrigger::Get(&item->transform());
    engine.RunFrame(0.02f);
    // The test never sets the mode. It has to come from the list around the item, whose horizontal
    // scrolling is off.
    ASSERT_EQ(trigger->scrollCrossMode, ScrollCrossMode::Vertical);
    // Up the screen, `degrees` off vertical.
    const float r = row.degrees * 3.14159265f / 180.0f;
    PointerInput::PointerDown({960, 540});
    // For 20 degrees the pointer goes to about (953.2, 558.8) and then to (932.6, 615.2), both on
    // one straight line from the press.
    for (float d : {20.0f, 80.0f})
      PointerInput::PointerMove({960 - d * std::sin(r), 540 + d * std::cos(r)});
    PointerInput::PointerUp({960 - 80 * std::sin(r), 540 + 80 * std::cos(r)});
    EXPECT_EQ(content->anchoredPosition().y > 200.0f, row.scrolls) << content->anchoredPosition().y;
    platform::engine::Object::Destroy(view->gameObject());
    // This frame lets the destruction take effect before the next row builds its list at the same
    // place.
    engine.RunFrame(0.02f);
  }
}

TEST_F(TriggerTest, DragMarginsDecideWhereADragMayBegin) {
  UIEventTrigger* trigger = UIEventTrigger::Get(MakeImage("Item", nullptr, {100, 100})->gameObject());
  PointerEventData data;
  data.position = {960, 560};
  EXPECT_TRUE(trigger->CheckCanBeginDrag(data)) << "all margins 0";
  trigger->m_beginDragOffsetTop = 50;
  // The item's middle is at y 540, and 540 + 50 = 590 lies between the refused 560 and the
  // accepted 591. A side at -1 does not admit the point at 560, unlike the margins of 0 above.
  trigger->m_beginDragOffsetBottom = trigger->m_beginDragOffsetLeft = trigger->m_beginDragOffsetRight = -1;
  EXPECT_FALSE(trigger->CheckCanBeginDrag(data));
  data.position = {960, 591};
  EXPECT_TRUE(trigger->CheckCanBeginDrag(data));
}

// No end callback is set, so the release does not clear the mark. On such a trigger
// isBeginDragging does not tell whether a drag is still going on.
TEST_F(TriggerTest, ADragBegunWithoutAnEndCallbackStaysMarkedAsBegun) {
  UIEventTrigger* trigger = UIEventTrigger::Get(MakeImage("Item", nullptr, {100, 100})->gameObject());
  std::vector<std::string> seen;
  trigger->onBeginDrag = [&](GameObject*, PointerEventData*) { seen.push_back("begin"); };
  trigger->onDrag = [&](GameObject*, PointerEventData*) { seen.push_back("drag"); };
  PointerInput::PointerDown({960, 540});
  PointerInput::PointerMove({990, 540});
  PointerInput::PointerUp({990, 540});
  // One move is enough for both callbacks, and begin must come before drag.
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "drag"}));
  EXPECT_TRUE(trigger->isBeginDragging());
}

TEST_F(TriggerTest, TheDragRangeKeepsTheButtonInsideItsContainer) {
  struct Row {
    float pivot;
    float scale;
    // A box scaled as a camera canvas scales its rectangles: sizes count in
    // world units like the positions.
    float boxScale = 1;
  };
  for (const Row& row : {Row{0, 1}, Row{0.5f, 1}, Row{1, 1}, Row{0.5f, 2}, Row{0, 2, 0.25f}}) {
    SCOPED_TRACE(std::to_string(row.pivot) + " x" + std::to_string(row.scale) + " box x" + std::to_string(row.boxScale));
    RectTransform* box = MakeImage("Box", nullptr, {400, 200});
    box->SetPivot({row.pivot, row.pivot});
    box->transform().localScale = Vector3(row.boxScale, row.boxScale, 1);
    RectTransform* button = MakeImage("Drag", box->gameObject(), {40, 20});
    button->SetPivot({row.pivot, row.pivot});
    button->transform().localScale = Vector3(row.scale, row.scale, 1);
    auto* draggable = button->gameObject()->AddComponent<UIDraggableButton>();
    draggable->container = box;
    engine.RunFrame(0.02f);
    // The range is worked out from the container, so container has to be assigned before this
    // call.
    draggable->SetDragRange();
    // The box spans its world rect; the button's scaled size must fit inside.
    const auto corners = box->GetWorldCorners();
    // The parent's scale multiplies the button's own. In the last row the width is 40 x 2 x 0.25 =
    // 20 and the pivot is 0, so minX is the box's left edge and maxX its right edge less 20. With
    // pivot 0.5 and no scaling, 20 units are kept free on each side.
    const float w = 40 * row.scale * row.boxScale, h = 20 * row.scale * row.boxScale;
    EXPECT_FLOAT_EQ(draggable->minX, corners[0].x + w * row.pivot);
    EXPECT_FLOAT_EQ(draggable->maxX, corners[2].x - w * (1 - row.pivot));
    EXPECT_FLOAT_EQ(draggable->minY, corners[0].y + h * row.pivot);
    EXPECT_FLOAT_EQ(draggable->maxY, corners[2].y - h * (1 - row.pivot));
    platform::engine::Object::Destroy(box->gameObject());
    engine.RunFrame(0.02f);
  }
}

TEST_F(TriggerTest, ADraggedButtonStaysInItsBoxAndAClickAfterADragIsRefused) {
  RectTransform* box = MakeImage("Box", nullptr, {400, 200});
  RectTransform* button = MakeImage("Drag", box->gameObject(), {40, 20});
  auto* draggable = button->gameObject()->AddComponent<UIDraggableButton>();
  draggable->container = box;
  int clicks = 0;
  draggable->onClick().AddListener([&] { ++clicks; });
  engine.RunFrame(0.02f);
  PointerInput::PointerDown({960, 540});
  PointerInput::PointerMove({1000, 540});
  // The pointer leaves the box on both axes, and the button stops where its edges meet the box:
  // 1160 - 20 = 1140 across and 640 - 10 = 630 up.
  PointerInput::PointerMove({2000, 900});
  EXPECT_FLOAT_EQ(button->transform().position().x, 960 + 200 - 20);
  EXPECT_FLOAT_EQ(button->transform().position().y, 540 + 100 - 10);
  PointerInput::PointerUp({2000, 900});
  EXPECT_EQ(clicks, 0);
  // The button no longer lies under the default click point, so the second click aims at its
  // present position. Being a press without a drag, it counts.
  const Vector3 at = button->transform().position();
  Click({at.x, at.y});
  EXPECT_EQ(clicks, 1);
}

TEST(UIAnimatiorNumberText, CountsFromTheLastSettledNumberOverItsDuration) {
  platform::engine::Engine engine;
  GameObject* object = GameObject::Create("Number");
  auto* text = object->AddComponent<platform::gui::Text>();
  auto* number = object->AddComponent<UIAnimatiorNumberText>();
  number->SetNumber(100);
  EXPECT_EQ(text->text(), "100") << "the first call shows at once";
  number->SetNumber(200);
  // Twenty-five frames are 0.5 s and show the halfway value, so the default duration is 1 s.
  for (int i = 0; i < 25; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(text->text(), "150");
  // This makes 51 frames or 1.02 s, one frame past the end, so a rounding error in the summed
  // frame times cannot leave the count just short of 200.
  for (int i = 0; i < 26; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(text->text(), "200");
  number->SetNumber(7, 0);
  EXPECT_EQ(text->text(), "7");
  // A duration set to 0 while counting shows the target.
  number->SetNumber(50, 1.0f);
  // With a duration of 0 there is no fraction of elapsed time to compute, so the next frame must
  // go straight to the target instead of dividing.
  number->m_fDuration = 0;
  engine.RunFrame(0.02f);
  EXPECT_EQ(text->text(), "50");
}

}  // namespace
}  // namespace ui
