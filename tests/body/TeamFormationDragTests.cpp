// Hero figures dragged onto formation slots by a scripted finger and clock,
// slots tapped, and the tap on the formation's background.
#include <gtest/gtest.h>

#include "body/DragFixture.h"
#include "body/TeamFormationDrag.h"
#include "platform/engine/Debug.h"

namespace body {
namespace {

using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::Vector2;
using platform::engine::Vector3;

// Matches a whole message, not a part of it, and does not tell how often it was logged.
bool Logged(const LogCapture& log, const std::string& text) {
  for (const auto& entry : log.Entries())
    if (entry.message == text) return true;
  return false;
}

// Sets one figure of camp 0 before two slots, Slot1 of its own camp and Slot2 of camp 1, so that a
// drop can be refused by camp alone.
class FormationTest : public test::DragTest {
 protected:
  static constexpr Vector3 kHome{5.0f, -2.0f, 0.0f};
  // One unit above kHome. A figure that has moved to a slot is pressed at the same offset: feet at
  // (3, 2), finger at (3, 3).
  static constexpr Vector2 kPress{5.0f, -1.0f};
  static constexpr Vector2 kOwnSlot{3.0f, 2.0f};
  static constexpr Vector2 kOtherSlot{6.5f, 2.0f};

  FormationTest() {
    // The slots stand at z 0.5, yet a dropped figure is expected at z 0: only x and y carry over.
    Slot("Slot1", {kOwnSlot.x, kOwnSlot.y, 0.5f}, 1, 0);
    Slot("Slot2", {kOtherSlot.x, kOtherSlot.y, 0.5f}, 2, 1);
    drag = Figure<TeamFormationDrag>("Hero", kHome);
    drag->campId = 0;
    drag->OnClick.Add(fw::Delegate<void()>::Keyed({this, 1}, [this] { ++clicks; }));
    drag->OnLongPressed.Add(fw::Delegate<void()>::Keyed({this, 2}, [this] { ++longPresses; }));
    drag->OnDragSuccess.Add(fw::Delegate<void(int)>::Keyed({this, 3}, [this](int slot) { dropped = slot; }));
  }
  TeamFormationSlot* Slot(const std::string& name, Vector3 at, int slotId, int campId) {
    auto* slot = Box(name, at, {1.5f, 1.5f})->AddComponent<TeamFormationSlot>();
    slot->slotId = slotId;
    slot->campId = campId;
    return slot;
  }

  TeamFormationDrag* drag = nullptr;
  int clicks = 0;
  int longPresses = 0;
  int dropped = 0;
};

struct Move {
  const char* what;
  Vector2 releaseAt;
  int stillFrames;  // the hold lasts stillFrames + 2 frames of 1/16 s
  bool click;
  bool longPress;
  int slot;  // 0: no drop
  // Read only when slot is 0; a row with a drop is checked against kOwnSlot.
  Vector3 landsAt;
};

// The frame counts straddle the time limits: 0 still frames hold for 2/16 = 0.125 s and 1 for
// 0.1875 s, which still click; 2 hold for 0.25 s, which does not; 4 hold for 0.375 s, past the
// long press at 0.3 s.
const Move kMoves[] = {
    {"a quick still tap clicks", {5, -1}, 0, true, false, 0, {5, -2, 0}},
    {"a still tap of 0.1875 s is within the click limit", {5, -1}, 1, true, false, 0, {5, -2, 0}},
    {"a still hold of 0.25 s is past the click limit and goes home", {5, -1}, 2, false, false, 0, {5, -2, 0}},
    {"a quick move that ends over its slot is cancelled", {3, 2}, 0, false, false, 0, {5, -2, 0}},
    {"a long drag onto its camp's slot lands there", {3, 2}, 4, false, false, 1, {3, 2, 0}},
    {"a long drag onto another camp's slot goes home", {6.5f, 2}, 4, false, false, 0, {5, -2, 0}},
    {"a long drag onto no slot goes home", {-2.5f, 3}, 4, false, false, 0, {5, -2, 0}},
    {"a still hold past 0.3 s is a long press", {5, -1}, 4, false, true, 0, {5, -2, 0}},
    {"a move of 0.05 keeps the long-press watch", {5.04f, -1}, 4, false, true, 0, {5, -2, 0}},
    {"a drag over UI is cancelled at once", {0, 0}, 4, false, false, 0, {5, -2, 0}},
};

TEST_F(FormationTest, MovesEndAsTheirTableRowSays) {
  for (const Move& m : kMoves) {
    SCOPED_TRACE(m.what);
    clicks = longPresses = dropped = 0;
    drag->transform().SetPosition(kHome);
    // The rows share one figure, and a drop makes the slot its home. Without this reset the row
    // after the drop would go home to (3, 2) instead of (5, -2).
    drag->oriPosition = kHome;
    // A release at exactly (0, 0) marks the row that needs a UI panel under the finger.
    if (m.releaseAt.x == 0 && m.releaseAt.y == 0) MakeUIPanel();
    LogCapture log;
    Down(kPress);
    // The press alone brings the figure to z -10, before any move; the exact z check below shows
    // that it came back.
    EXPECT_EQ(drag->transform().position().z, -10.0f);
    MoveTo(m.releaseAt);
    Frames(m.stillFrames);
    Up(m.releaseAt);
    EXPECT_EQ(clicks, m.click ? 1 : 0);
    EXPECT_EQ(longPresses, m.longPress ? 1 : 0);
    EXPECT_EQ(dropped, m.slot);
    EXPECT_EQ(Logged(log, "有目标 Slot1"), m.slot == 1);
    EXPECT_FALSE(drag->isMouseDown || drag->isDragging || drag->isCheckingLongPress);
    const Vector3 at = drag->transform().position();
    // A slot's point is its own; the figure drops there with its feet.
    const Vector3 expected = m.slot ? Vector3(kOwnSlot.x, kOwnSlot.y, 0.0f) : m.landsAt;
    EXPECT_NEAR(at.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.y, expected.y, 1e-3f);
    EXPECT_EQ(at.z, expected.z);
    if (m.slot) {
      EXPECT_EQ(drag->oriPosition, at);
    }
    platform::engine::Object::Destroy(GameObject::Find("EventSystem"));
    platform::engine::Object::Destroy(GameObject::Find("Canvas"));
    Frames(1);
  }
}

TEST_F(FormationTest, ALongDragLogsItsEndAndTarget) {
  LogCapture log;
  Down(kPress);
  MoveTo(kOwnSlot);
  Frames(4);
  Up(kOwnSlot);
  EXPECT_TRUE(Logged(log, "开始拖拽 Hero"));
  EXPECT_TRUE(Logged(log, "结束拖拽 Hero"));
  EXPECT_TRUE(Logged(log, "有目标 Slot1"));
  // The slot is its new home: a long press there returns to it.
  Down({kOwnSlot.x, kOwnSlot.y + 1.0f});
  Frames(6);
  // The count was not reset after the drag, so 1 also shows that the drag itself raised no long
  // press. No Up has come yet: the event and the return home happen while the finger is down.
  EXPECT_EQ(longPresses, 1);
  EXPECT_EQ(drag->transform().position(), Vector3(kOwnSlot.x, kOwnSlot.y, 0.0f));
}

TEST_F(FormationTest, ASlotTappedReportsItsClick) {
  auto* slot = GameObject::Find("Slot2")->GetComponent<TeamFormationSlot>();
  int taps = 0;
  slot->OnClick.Add(fw::Delegate<void()>::Keyed({this, 9}, [&] { ++taps; }));
  Down(kOtherSlot);
  Up(kOtherSlot);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(clicks, 0);
}

struct BackgroundTap {
  const char* what;
  const char* name;
  Vector2 releaseAt;
  bool clicks;
};

TEST_F(FormationTest, OnlyATapEndingOnTheFormationBackgroundCloses) {
  const BackgroundTap taps[] = {
      {"a tap on the background", CharaSlotPanelClickClose::kBackgroundName, {-6, -3}, true},
      {"a press there released on a slot", CharaSlotPanelClickClose::kBackgroundName, kOwnSlot, false},
      {"a press there released over UI", CharaSlotPanelClickClose::kBackgroundName, {0, 0}, false},
      {"a tap on a background of another name", "OtherBg", {-6, -3}, false},
  };
  for (const BackgroundTap& t : taps) {
    SCOPED_TRACE(t.what);
    // Large enough to lie under the slot as well, so the release on kOwnSlot is still within the
    // background's area and must be refused because of the slot.
    GameObject* background = Box(t.name, {0.0f, 0.0f, 5.0f}, {20.0f, 12.0f});
    auto* close = background->AddComponent<CharaSlotPanelClickClose>();
    int closes = 0;
    close->OnClick.Add(fw::Delegate<void()>::Keyed({this, 10}, [&] { ++closes; }));
    // The panel is there in each row, so the accepted tap also shows that UI elsewhere on the
    // screen does not block it.
    MakeUIPanel();
    Frames(1);
    Down({-6.0f, -3.0f});
    Up(t.releaseAt);
    EXPECT_EQ(closes, t.clicks ? 1 : 0);
    // The delegate refers to this round's closes, and the next round finds its objects by the same
    // names, so the background has to go before the round ends.
    for (const char* name : {t.name, "EventSystem", "Canvas"}) platform::engine::Object::Destroy(GameObject::Find(name));
    Frames(1);
  }
}

}  // namespace
}  // namespace body
