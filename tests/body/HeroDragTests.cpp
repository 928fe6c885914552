// A hero figure dragged on the board by a scripted finger and clock: the
// gestures (click, long press, drop, over UI), the board area holding it,
// its own collider, the logic position written back, and the script face.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/world/GameEntity.h"
#include "body/BodyLua.h"
#include "body/DragFixture.h"
#include "body/HeroDrag.h"
#include "framework/math/FloatUtil.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/EntityClient.h"
#include "presentation/Transform3DTo2D.h"
#include "support/ScriptFixture.h"

namespace body {
namespace {

using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::Vector2;
using platform::engine::Vector3;

bool Logged(const LogCapture& log, const std::string& text) {
  for (const auto& entry : log.Entries())
    if (entry.message == text) return true;
  return false;
}

// Adds a hero with a fixed home and press point to the drag fixture. The handlers that Hero()
// hooks up count into the fields below, so a test that makes several heroes in turn must zero the
// counters itself.
class HeroDragTest : public test::DragTest {
 protected:
  static constexpr Vector3 kHome{-5.0f, -2.0f, 0.0f};
  // On the figure's collider, one unit above its feet.
  static constexpr Vector2 kPress{-5.0f, -1.0f};

  // Figure() has already run one frame when it returns, so the component has started before the
  // interval and the handlers are set. The handlers capture this fixture and carry the keys 1 to
  // 3, one for each event.
  HeroDrag* Hero(float dragInterval) {
    HeroDrag* drag = Figure<HeroDrag>("Hero", kHome);
    drag->dragInterval = dragInterval;
    drag->OnClick.Add(fw::Delegate<void()>::Keyed({this, 1}, [this] { ++clicks; }));
    drag->OnLongPressed.Add(fw::Delegate<void()>::Keyed({this, 2}, [this] { ++longPresses; }));
    drag->OnStartDrag.Add(fw::Delegate<void()>::Keyed({this, 3}, [this] { ++starts; }));
    return drag;
  }
  // The board: x from -7 to -3, y from -3.5 to -0.5, behind the figure.
  void Board() { Box("Board", {-5.0f, -2.0f, 1.0f}, {4.0f, 3.0f})->SetTag(HeroDrag::kBattleAreaTag); }

  int clicks = 0;
  int longPresses = 0;
  int starts = 0;
};

TEST_F(HeroDragTest, APressLiftsTheFigureAndFindsTheBoardUnderIt) {
  Board();
  HeroDrag* drag = Hero(0.25f);
  ASSERT_NE(drag->ownBoxCollider.Get(), nullptr);
  EXPECT_EQ(drag->ownBoxCollider.Get()->size, HeroDrag::kColliderSize);
  LogCapture log;
  Down(kPress);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(Logged(log, "开始拖拽 Hero"));
  EXPECT_TRUE(drag->isMouseDown && drag->isDragging && drag->isCheckingLongPress);
  EXPECT_EQ(drag->transform().position(), Vector3(-5.0f, -2.0f, -10.0f));
  // The gap is the finger minus the figure, -1 - (-2) = 1 in y. The move below shows it being
  // taken off again: a finger at y -0.5 puts the figure at -1.5.
  EXPECT_NEAR(drag->gap.y, 1.0f, 1e-4f);
  ASSERT_NE(drag->battleArea.Get(), nullptr);
  EXPECT_EQ(drag->battleArea.Get()->gameObject()->name(), "Board");
  // Moving follows the finger in x and y, still lifted.
  MoveTo({-4.0f, -0.5f});
  EXPECT_NEAR(drag->transform().position().x, -4.0f, 1e-4f);
  EXPECT_NEAR(drag->transform().position().y, -1.5f, 1e-4f);
  EXPECT_EQ(drag->transform().position().z, -10.0f);
}

// One row of the table: what the finger does and what must have come of it. A drop lands at the
// finger less the grip of one unit, so (-4.5, -1.5) gives (-4.5, -2.5), unless a click or long
// press returns the figure home or the board clamps it, as x -8.5 becomes -7.
struct Gesture {
  const char* what;
  float dragInterval;
  bool board;
  // The point (0, 0) also tells the test to build the UI panel, so a row without UI can't use it.
  Vector2 releaseAt;   // the finger moves there in the frame after the press
  // 2 still frames make 4/16 = 0.25 s, exactly the drag interval, and 158 make 160/16 = 10 s,
  // exactly the long-press limit.
  int stillFrames;     // frames between that move and the release
  bool click;
  bool longPress;
  bool endLogged;      // "结束拖拽 Hero"
  Vector3 landsAt;
};

// The press is at kPress, one frame before the move; a hold lasts
// (stillFrames + 2) frames of 1/16 s.
const Gesture kGestures[] = {
    {"a quick still release clicks and leaves the figure home", 0.25f, false, {-5, -1}, 0, true, false, false,
     {-5, -2, 0}},
    {"a still release held exactly dragInterval is no click", 0.25f, false, {-5, -1}, 2, false, false, true,
     {-5, -2, 0}},
    {"dragInterval 0 never clicks", 0.0f, false, {-5, -1}, 0, false, false, true, {-5, -2, 0}},
    {"a quick release that moved drops where released, silently", 0.25f, false, {-4.5f, -1.5f}, 0, false, false,
     false, {-4.5f, -2.5f, 0}},
    {"without a board it lands anywhere", 0.25f, false, {-8.5f, -1}, 4, false, false, true, {-8.5f, -2, 0}},
    {"outside the board it lands on the board's nearest edge", 0.25f, true, {-8.5f, -1}, 4, false, false, true,
     {-7, -2, 0}},
    {"inside the board it lands where dropped", 0.25f, true, {-4, -1.5f}, 4, false, false, true, {-4, -2.5f, 0}},
    {"released over UI it stays where released, unlogged", 0.25f, false, {0, 0}, 4, false, false, false,
     {0, -1, 0}},
    {"released over UI it is still held inside the board", 0.25f, true, {0, 0}, 4, false, false, false,
     {-3, -1, 0}},
    {"a still hold past 10 s is a long press back home", 0.25f, false, {-5, -1}, 160, false, true, false,
     {-5, -2, 0}},
    {"a hold of exactly 10 s is no long press", 0.25f, false, {-5, -1}, 158, false, false, true, {-5, -2, 0}},
    {"moving more than 0.01 ends the long-press watch", 0.25f, false, {-4.98f, -1}, 160, false, false, true,
     {-4.98f, -2, 0}},
    {"moving 0.01 or less keeps it a click", 0.25f, false, {-4.995f, -1}, 0, true, false, false, {-5, -2, 0}},
};

TEST_F(HeroDragTest, GesturesEndAsTheirTableRowSays) {
  for (const Gesture& g : kGestures) {
    SCOPED_TRACE(g.what);
    // The rows share one fixture object, so counts from the row before would otherwise carry over.
    clicks = longPresses = starts = 0;
    if (g.board) Board();
    HeroDrag* drag = Hero(g.dragInterval);
    LogCapture log;
    // The panel reaches 1.85 from the centre, so the press at (-5, -1) falls outside it and still
    // starts a drag; the move and the release are what meet the UI.
    if (g.releaseAt.x == 0 && g.releaseAt.y == 0) MakeUIPanel();
    Down(kPress);
    MoveTo(g.releaseAt);
    Frames(g.stillFrames);
    Up(g.releaseAt);
    Frames(1);
    EXPECT_EQ(clicks, g.click ? 1 : 0);
    EXPECT_EQ(longPresses, g.longPress ? 1 : 0);
    EXPECT_EQ(Logged(log, "结束拖拽 Hero"), g.endLogged);
    EXPECT_FALSE(drag->isMouseDown || drag->isDragging || drag->isCheckingLongPress);
    const Vector3 at = drag->transform().position();
    EXPECT_NEAR(at.x, g.landsAt.x, 1e-3f);
    EXPECT_NEAR(at.y, g.landsAt.y, 1e-3f);
    EXPECT_EQ(at.z, g.landsAt.z);
    // The next row starts on an empty board.
    for (const char* name : {"Hero", "Board", "EventSystem", "Canvas"}) platform::engine::Object::Destroy(GameObject::Find(name));
    // This frame lets the destruction take effect before the next row makes a hero and a board of
    // the same names.
    Frames(1);
  }
}

// The finger at (0, 0) touches the figure one unit above its feet, just as kPress does, but the
// panel covers the same point. Hero() is not used because its home lies outside the panel.
TEST_F(HeroDragTest, APressOverUIIsIgnoredEntirely) {
  HeroDrag* drag = Figure<HeroDrag>("Hero", {0.0f, -1.0f, 0.0f});
  drag->OnStartDrag.Add(fw::Delegate<void()>::Keyed({this, 3}, [this] { ++starts; }));
  MakeUIPanel();
  Frames(1);
  Down({0.0f, 0.0f});
  MoveTo({0.5f, 0.5f});
  Up({0.5f, 0.5f});
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(drag->isMouseDown);
  EXPECT_EQ(drag->transform().position(), Vector3(0.0f, -1.0f, 0.0f));
}

TEST_F(HeroDragTest, TheAddedColliderFollowsTheComponentAndGoesWithIt) {
  HeroDrag* drag = Hero(0.25f);
  // No board is made here, so the figure's own box is the one thing this point can hit.
  EXPECT_EQ(platform::engine::Physics2D::OverlapPoint(kPress), drag->ownBoxCollider.Get());
  drag->SetEnabled(false);
  EXPECT_EQ(platform::engine::Physics2D::OverlapPoint(kPress), nullptr);
  drag->SetEnabled(true);
  EXPECT_NE(platform::engine::Physics2D::OverlapPoint(kPress), nullptr);
  platform::engine::Object::Destroy(drag);
  Frames(1);
  EXPECT_EQ(GameObject::Find("Hero")->GetComponent<platform::engine::BoxCollider2D>(), nullptr);
  // An object that has a box keeps it as its only one.
  GameObject* boxed = Box("Boxed", {3.0f, 3.0f, 0.0f}, {1.0f, 1.0f});
  auto* second = boxed->AddComponent<HeroDrag>();
  Frames(1);
  EXPECT_EQ(second->ownBoxCollider.Get(), nullptr);
  EXPECT_EQ(boxed->GetComponents<platform::engine::BoxCollider2D>().size(), 1u);
}

// A logic point's y sits on the object's z and shows in the view as a height of y times
// sceneYZratio. Flushing reverses that: it divides the dragged view height by the ratio.
TEST_F(HeroDragTest, FlushWritesTheDraggedViewPositionIntoTheLogicToThreeDecimals) {
  GameObject* object = GameObject::Create("Agent");
  auto* entity = object->AddComponent<GameLogic::GameEntity>();
  entity->SetPosition({2.0f, 3.0f});
  auto* client = object->AddComponent<view::EntityClient>();
  GameObject* node = GameObject::Create("ViewPositionNode");
  client->viewPositionNode = node;
  view::Transform3DTo2D::AttachTo(node, object, {});
  const float r = view::Transform3DTo2D::sceneYZratio();
  ASSERT_NEAR(node->transform().localPosition.y, 3.0f * r, 1e-6f);
  // As a drag leaves it: moved on the screen's plane, back at its depth.
  object->transform().SetPosition(object->transform().position() + Vector3(0.12345f, 0.4321f, 0.0f));
  HeroDrag::FlushDragPosToLogic(entity);
  const float x = 2.0f + 0.12345f;
  // The view's height is the dragged 0.4321 plus the projected 3r, which over r is 3 + 0.4321 / r.
  // The x needs no such step: 2.12345 just rounds to 2.123.
  const float y = (0.4321f + 3.0f * r) / r;
  EXPECT_EQ(entity->position().x, fw::FloatUtil::Round(x, 3));
  EXPECT_EQ(entity->position().y, fw::FloatUtil::Round(y, 3));
  // Guards the check above: had y fallen on three decimals already, that check would pass without
  // any rounding.
  EXPECT_NE(entity->position().y, y);
  const Vector3 placed = object->transform().position();
  EXPECT_EQ(placed.y, 0.0f);
  EXPECT_EQ(placed.z, entity->position().y);
  // The view stands at the projection of the new logic point, no depth added.
  const Vector3 view = node->transform().position();
  EXPECT_NEAR(view.x, placed.x, 1e-5f);
  EXPECT_NEAR(view.y, entity->position().y * r, 1e-5f);
  EXPECT_NEAR(view.z, entity->position().y, 1e-5f);
  // A figure with no view, or none at all, is taken as it stands.
  GameObject* bare = GameObject::Create("Bare");
  auto* plain = bare->AddComponent<GameLogic::GameEntity>();
  bare->transform().SetPosition({1.0f, 0.8f, 0.0f});
  HeroDrag::FlushDragPosToLogic(plain);
  EXPECT_EQ(plain->position().y, fw::FloatUtil::Round(0.8f / r, 3));
  HeroDrag::FlushDragPosToLogic(nullptr);
}

TEST_F(HeroDragTest, ScriptsJoinAndLeaveTheEventsAndSetTheFields) {
  auto env = platform::lua::LuaEnv::Create();
  fw::RegisterScriptInterface(*env);
  RegisterBodyLua(*env);
  // Figure() in place of Hero() attaches no C++ handler, so the counts below come from the scripts
  // alone.
  HeroDrag* drag = Figure<HeroDrag>("Hero", kHome);
  ASSERT_TRUE(env->SetGlobal("drag", drag).ok());
  // The failing handler joins after the counting one on the same event, and its error must not
  // stop the press. OnClick is a global function so that a later chunk can hand the very same
  // value to Remove.
  ASSERT_TRUE(fw::test::RunChunk(*env, R"(
    clicks, starts = 0, 0
    drag.dragInterval = 0.25
    drag.campId = 2
    function OnClick() clicks = clicks + 1 end
    drag.OnClick:Add(OnClick)
    drag.OnStartDrag:Add(function() starts = starts + 1 end)
    drag.OnStartDrag:Add(function() error("a broken handler") end))"));
  EXPECT_EQ(drag->campId, 2);
  EXPECT_EQ(drag->dragInterval, 0.25f);
  LogCapture log;
  Down(kPress);
  // The release comes one frame after the press, 1/16 s, under the 0.25 s the script has set, so
  // it counts as a click.
  Up(kPress);
  ASSERT_TRUE(fw::test::RunChunk(*env, R"(
    assert(clicks == 1 and starts == 1, clicks .. " " .. starts)
    drag.OnClick:Remove(OnClick))"));
  Down(kPress);
  Up(kPress);
  ASSERT_TRUE(fw::test::RunChunk(*env, "assert(clicks == 1 and starts == 2, clicks .. ' ' .. starts)"));
  // The scripts may drive the handlers themselves.
  ASSERT_TRUE(fw::test::RunChunk(*env, "drag:OnMouseDown() assert(drag.isMouseDown) drag:CancelDrag()"));
  EXPECT_FALSE(drag->isMouseDown);
  platform::engine::Object::Destroy(drag->gameObject());
  Frames(1);
  // The script still holds its variable after the object is gone, so reading a field through it
  // has to raise an error that pcall can catch.
  ASSERT_TRUE(fw::test::RunChunk(*env, "ok = pcall(function() return drag.campId end) assert(not ok)"));
}

}  // namespace
}  // namespace body
