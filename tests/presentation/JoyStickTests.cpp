/*
 * Drives an on-screen stick with scripted touches and axes and checks the value it reports, where
 * its two parts go and when they show. A test queues input through the static Input, runs a frame,
 * and only then reads the stick, since input takes effect with the next frame. The fixture binds
 * one delegate that collects the reported values and one that counts releases. Input and Screen
 * outlive a test, so the fixture sets them up before building the stick and puts them back at the
 * end.
 */
#include "presentation/JoyStick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::Input;
using platform::engine::Vector2;

// A 1080 x 1920 portrait screen: the ring's radius is 270 pixels, the start
// at the screen's centre.
class StickTest : public ::testing::Test {
 protected:
  StickTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    // Touches and axes are static state, so whatever an earlier test left is dropped before the
    // stick exists.
    Input::Reset();
    platform::engine::Screen::SetResolution(1080, 1920);
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag(platform::engine::Camera::kMainCameraTag);
    camera->AddComponent<platform::engine::Camera>();
    object = GameObject::Create("JoyStick");
    object->AddComponent<platform::gui::RectTransform>();
    auto part = [this](const char* name) {
      GameObject* child = GameObject::Create(name);
      child->transform().SetParent(&object->transform(), false);
      return child->AddComponent<platform::gui::RectTransform>();
    };
    auto* foundation = part("Foundation");
    auto* knob = part("Stick");
    stick = object->AddComponent<JoyStick>();
    // The knob and the foundation are siblings under the stick's object, which is why the tests
    // compare their positions directly, without converting between parents.
    stick->Foundation = foundation;
    stick->Stick = knob;
    stick->InitPosition = {2, 2};
    stick->controlMode = JoyStick::ControlModeType::Touch;
    stick->BindInputDelegate([this](Vector2 v) { values.push_back(v); });
    stick->BindLooseDelegate([this] { ++released; });
  }
  ~StickTest() override {
    Input::Reset();
    // Hands the screen back at 1920 x 1080, because the portrait size set in the constructor is
    // static and would carry over into later tests.
    platform::engine::Screen::SetResolution(1920, 1080);
  }
  void Frame() { engine.RunFrame(1.0f / 60.0f); }
  Vector2 Center() const { return {540, 960}; }

  platform::engine::Engine engine;
  GameObject* object = nullptr;
  JoyStick* stick = nullptr;
  // Grows by one entry per frame while the fixture's delegate is bound, also when no finger is
  // down.
  std::vector<Vector2> values;
  int released = 0;
};

struct DragCase {
  const char* name;
  float deadZone;
  float dx;  // finger right of the foundation, pixels
  float valueX;
  float knobX;  // knob target right of the foundation
};

// The value is the distance past the dead zone over what the ring leaves for it: at 150 pixels,
// (150 - 30) / (270 - 30) = 0.5. At 400 the distance is first cut to 270, which gives 240 / 240 =
// 1.
TEST_F(StickTest, AFingerDragGivesTheDeadZonedValue) {
  const DragCase cases[] = {
      {"past the ring the knob stops at its edge", 30, 400, 1.0f, 270},
      {"inside the ring the value grows past the dead zone", 30, 150, 0.5f, 150},
      {"inside the dead zone the value is zero", 30, 20, 0.0f, 20},
      {"a dead zone wider than the ring leaves the stick at rest", 400, 500, 0.0f, 270},
  };
  int finger = 0;
  for (const DragCase& c : cases) {
    stick->DeadZoneThreshold = c.deadZone;
    // A frame runs before the touch, so the stick has worked out its radius by the time the drag
    // is measured against it.
    Frame();
    ASSERT_FLOAT_EQ(stick->maxDistance(), 270.0f);
    Input::TouchDown(finger, Center());
    Frame();
    ASSERT_TRUE(stick->isTouching()) << c.name;
    Input::TouchMove(finger, Center() + Vector2(c.dx, 0));
    Frame();
    EXPECT_NEAR(stick->joystickValue.x, c.valueX, 1e-5f) << c.name;
    // Guards the last case, where the dead zone of 400 exceeds the radius of 270 and the divisor
    // 270 - 400 would be negative.
    EXPECT_FALSE(std::isnan(stick->joystickValue.x)) << c.name;
    EXPECT_NEAR(stick->stickTarget().x - stick->foundationTarget().x, c.knobX, 1e-3f) << c.name;
    Input::TouchUp(finger, Center() + Vector2(c.dx, 0));
    Frame();
    EXPECT_FALSE(stick->isTouching()) << c.name;
    // A new finger id per case keeps one gesture from being mistaken for the continuation of the
    // one before.
    ++finger;
  }
  // One release per case, including the two whose value stayed zero: letting go is reported
  // whatever the value was.
  EXPECT_EQ(released, 4);
}

TEST_F(StickTest, CallbacksHearEveryFrameAndZeroWhileIdle) {
  Frame();
  Frame();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], Vector2());
  EXPECT_EQ(values[1], Vector2());
}

TEST_F(StickTest, FreeMoveDragsTheFoundationAfterTheFinger) {
  stick->IsFreeMove = true;
  Frame();
  Input::TouchDown(0, Center());
  Frame();
  Input::TouchMove(0, Center() + Vector2(400, 0));
  Frame();
  EXPECT_TRUE(stick->isFollow);
  // The finger is 400 pixels out and the ring reaches 270, so the foundation's target moves the
  // missing 130 and the finger ends up on the ring's edge.
  EXPECT_NEAR(stick->foundationTarget().x, Center().x + 130.0f, 1e-3f);
  EXPECT_NEAR(stick->joystickValue.x, 1.0f, 1e-5f);
  const float before = stick->Foundation.Get()->anchoredPosition().x;
  // The target jumps at once but the shown foundation eases after it: 540 + 130 * 0.2 = 566 after
  // one frame.
  EXPECT_NEAR(before, Center().x + 130.0f * 0.2f, 1e-3f) << "a fifth of the way in the first frame";
}

TEST_F(StickTest, TheFoundationStaysInsideTheScreenMargin) {
  stick->BoundarySize = 0.1f;
  Frame();
  // The margin is 0.1 of the width, 108 pixels, on both axes: x rises from 0 to 108 and y drops
  // from 5000 to 1920 - 108 = 1812.
  EXPECT_EQ(stick->SetFoundationPosition({0, 5000}), Vector2(108, 1920 - 108));
  Input::TouchDown(0, {10, 10});
  Frame();
  EXPECT_EQ(stick->foundationTarget(), Vector2(108, 108));
  // From (108, 108) to (10, 10) is about 139 pixels, inside the ring's 270, so the knob needs no
  // clamping.
  EXPECT_EQ(stick->stickTarget(), Vector2(10, 10)) << "the knob goes to the finger itself";
}

TEST_F(StickTest, AFlickBoostsTheValueToFullLength) {
  stick->valueAddition = 1.0f;
  Frame();
  Input::TouchDown(0, Center());
  Frame();
  Input::TouchMove(0, Center() + Vector2(200, 0));
  Frame();
  // Without the boost this would be 200 / 270, about 0.74. The jump of 200 pixels in one frame
  // exceeds 135, so the addition applies and the result is held at 1.
  EXPECT_NEAR(stick->joystickValue.x, 1.0f, 1e-5f) << "200 of 270 boosted by a jump over half the radius";
  // A step of 10 pixels is no flick, so the plain 210 / 270, about 0.78, comes back: the boost
  // does not last beyond its frame.
  Input::TouchMove(0, Center() + Vector2(210, 0));
  Frame();
  EXPECT_NEAR(stick->joystickValue.x, 210.0f / 270.0f, 1e-5f);
}

TEST_F(StickTest, ReleaseReturnsToOriginAndHidesAfterTheDisplayTime) {
  stick->IsBackToOrigin = true;
  stick->DisplayTime = 1.5f;
  Frame();
  // With a display time set, the stick is hidden from its first idle frame on, not only after a
  // release.
  EXPECT_FALSE(stick->Foundation.Get()->gameObject()->activeSelf());
  Input::TouchDown(0, {300, 300});
  Frame();
  EXPECT_TRUE(stick->Foundation.Get()->gameObject()->activeSelf());
  Input::TouchUp(0, {300, 300});
  Frame();
  EXPECT_EQ(stick->Foundation.Get()->anchoredPosition(), stick->initPosition());
  // 80 frames are about 1.33 seconds, still under the 1.5; the 15 more below bring it to about
  // 1.58. The gap on both sides leaves room for rounding and for the release frame.
  for (int i = 0; i < 80; ++i) Frame();
  EXPECT_TRUE(stick->Foundation.Get()->gameObject()->activeSelf());
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_FALSE(stick->Foundation.Get()->gameObject()->activeSelf());
  Input::TouchDown(1, {300, 300});
  Frame();
  EXPECT_TRUE(stick->Foundation.Get()->gameObject()->activeSelf());
}

TEST_F(StickTest, KeyboardAxesDriveTheKnobFromItsStart) {
  stick->controlMode = JoyStick::ControlModeType::Keyboard;
  Frame();
  Input::SetAxis("Horizontal", 3);
  Input::SetAxis("Vertical", 4);
  Frame();
  // The axes (3, 4) have length 5 and are cut to length 1, giving (0.6, 0.8); the knob then stands
  // 0.6 * 270 = 162 pixels right of its start.
  EXPECT_NEAR(stick->joystickValue.x, 0.6f, 1e-6f);
  EXPECT_NEAR(stick->joystickValue.y, 0.8f, 1e-6f);
  EXPECT_NEAR(stick->Stick.Get()->anchoredPosition().x, 540.0f + 0.6f * 270.0f, 1e-3f);
  Input::SetAxis("Horizontal", 0);
  // An axis this close to zero must count as rest; normalising it would turn noise into a full
  // push.
  Input::SetAxis("Vertical", 0.000001f);
  Frame();
  EXPECT_EQ(stick->joystickValue, Vector2());
}

TEST_F(StickTest, ACallbackMayUnbindItselfOrDestroyTheStick) {
  std::uint32_t once = 0;
  int heard = 0;
  // The lambda takes the id by reference because it is known only after the bind returns, and the
  // first call comes a frame later.
  once = stick->BindInputDelegate([&](Vector2) {
    ++heard;
    stick->UnbindDelegate(once);
  });
  Frame();
  Frame();
  EXPECT_EQ(heard, 1);
  // Bound before the counting delegate, so the destruction happens partway through the calls and
  // the one behind it must be skipped.
  stick->BindInputDelegate([this](Vector2) { platform::engine::Object::Destroy(object); });
  int after = 0;
  stick->BindInputDelegate([&](Vector2) { ++after; });
  Frame();
  Frame();
  EXPECT_EQ(after, 0) << "nothing is called once the stick goes";
}

TEST_F(StickTest, TouchPhasesFollowTheScriptedGesture) {
  Input::TouchDown(3, {10, 10});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // GetTouch takes an index among the current touches, not a finger id: finger 3 is the only touch
  // and so sits at index 0.
  EXPECT_EQ(Input::GetTouch(0).phase, platform::engine::TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, platform::engine::TouchPhase::Stationary);
  Input::TouchMove(3, {15, 10});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, platform::engine::TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
  Input::TouchUp(3, {15, 12});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, platform::engine::TouchPhase::Ended);
  // An ended touch is visible for one frame and is gone in the next.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::TouchDown(4, {1, 1});
  // Down and up arrive before the same frame. The two phases are spread over two frames, so code
  // that waits for Began does not miss a quick tap.
  Input::TouchUp(4, {1, 1});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, platform::engine::TouchPhase::Began) << "a tap still begins";
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, platform::engine::TouchPhase::Ended);
}

}  // namespace
}  // namespace view::test
