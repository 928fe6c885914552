/*
 * Drives an aiming component through a whole gesture, from StartAiming through stick inputs to
 * EndAiming, and checks the aim point, the circle, the line and the cancel area. EndAiming returns
 * the point in x, y and z, with w at 1 for a valid aim and 0 for a refused one. The fixture owns
 * the engine and the templates, and Aiming() hands out a component that has already lived through
 * one frame. The circle and the line are shared between components, so one that ends leaves them
 * for the next unless it was told to destroy them.
 */
#include "presentation/ThrowAiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/LineRenderer.h"
#include "presentation/Presentation.h"
#include "presentation/Transform3DTo2D.h"

namespace view::test {
namespace {

using platform::engine::Bounds;
using platform::engine::GameObject;
using platform::engine::Input;
using platform::engine::Vector2;
using platform::engine::Vector3;

// An aiming component with a shared circle and line, aimed by its stick's
// values; the mouse rests on the screen's centre, the world origin.
class AimTest : public ::testing::Test {
 protected:
  // The engine is built in the initializer list because the body already creates objects.
  AimTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    RegisterPresentation();
    // Input is static state, so it is cleared here and again in the destructor to keep a pointer
    // position from reaching another test.
    Input::Reset();
    Input::SetMousePosition({960, 540, 0});
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag(platform::engine::Camera::kMainCameraTag);
    camera->transform().localPosition = {0, 0, -10};
    cameraObject = camera;
    camera->AddComponent<platform::engine::Camera>();
    circleTemplate = GameObject::CreateTemplate("AimCircle");
    lineTemplate = GameObject::CreateTemplate("AimLine");
    lineTemplate->AddComponent<platform::engine::LineRenderer>();
  }
  ~AimTest() override { Input::Reset(); }

  ThrowAiming* Aiming(bool destroyRelated = false) {
    GameObject* object = GameObject::Create("Aiming");
    auto* aiming = object->AddComponent<ThrowAiming>();
    aiming->CircleTemplate = circleTemplate;
    aiming->LineTemplate = lineTemplate;
    aiming->DestroyRelatedObj = destroyRelated;
    // The templates are set after AddComponent, so the component can use them only in a later
    // callback. This frame gives it that chance, and the tests read circle() and line() right
    // after.
    engine.RunFrame(1.0f / 30.0f);
    return aiming;
  }
  // Far from the pointer: the aim arms at once.
  static Bounds Away() { return Bounds::FromCenterSize({100, 100, 0}, {1, 1, 1}); }
  static float Ratio() { return Transform3DTo2D::sceneYZratio(); }

  platform::engine::Engine engine;
  GameObject* cameraObject = nullptr;
  GameObject* circleTemplate = nullptr;
  GameObject* lineTemplate = nullptr;
};

TEST_F(AimTest, AnAimThatNeverLeavesTheEntryAreaIsNotValid) {
  ThrowAiming* aiming = Aiming();
  // The entry area spans -2 to 2 around the origin, where the pointer rests, so the aim starts
  // inside it and is not armed.
  aiming->StartAiming({1, 2, 5}, Bounds::FromCenterSize({0, 0, 0}, {4, 4, 4}), 1.0f);
  EXPECT_EQ(aiming->inCancel(), -1);
  aiming->OnJoystickInput({0.5f, 0.5f});
  // The stick's target is dropped and the start point's x and y come back, with w at 0.
  const auto result = aiming->EndAiming();
  EXPECT_EQ(result.x, 1.0f);
  EXPECT_EQ(result.y, 2.0f);
  EXPECT_EQ(result.z, 0.0f) << "the start point lies at AimingZ";
  EXPECT_EQ(result.w, 0.0f);
}

TEST_F(AimTest, TheStickAimsTenUnitsPerFullValueAndTheLimitPullsIn) {
  ThrowAiming* aiming = Aiming();
  aiming->StartAiming({0, 0, 0}, Away(), 2.0f);
  // The size 2 passed to StartAiming is the circle's width; its height is scaled by the view
  // ratio, so it appears flattened like the ground.
  EXPECT_EQ(aiming->circle()->localScale, Vector3(2, Ratio() * 2, 0));
  aiming->OnJoystickInput({0.3f, 0.5f});
  // The stick's y is depth, not height: 0.5 * 10 = 5 goes to z, and the view's y is that depth
  // times the ratio.
  EXPECT_NEAR(aiming->lastPos().x, 3.0f, 1e-5f);
  EXPECT_NEAR(aiming->lastPos().y, 5.0f * Ratio(), 1e-5f);
  EXPECT_NEAR(aiming->lastPos().z, 5.0f, 1e-5f);
  // The limit is set in the middle of the gesture and acts from the next input on: 1.2 * 10 = 12
  // exceeds the radius, and the direction from the centre is kept.
  aiming->SetLimitArea({0, 0, 0}, 8.0f);
  aiming->OnJoystickInput({1.2f, 0.0f});
  EXPECT_NEAR(aiming->lastPos().x, 8.0f, 1e-5f) << "12 from the centre comes back to the radius of 8";
  const auto result = aiming->EndAiming();
  EXPECT_EQ(result.w, 1.0f);
  EXPECT_NEAR(result.x, 8.0f, 1e-5f);
}

TEST_F(AimTest, TheCircleClosesInAndTheLineArchesOverIt) {
  ThrowAiming* aiming = Aiming();
  aiming->AimingHeight = 2.0f;
  aiming->CircleMoveLerp = 1.5f;  // clamped to the whole way
  aiming->StartAiming({0, 0, 0}, Away(), 1.0f);
  aiming->OnJoystickInput({0.4f, 0.0f});
  // One input is enough to reach 0.4 * 10 = 4, because the lerp factor is clamped to 1. An
  // unclamped 1.5 would overshoot to 6.
  EXPECT_NEAR(aiming->circle()->position().x, 4.0f, 1e-5f);
  platform::engine::LineRenderer* line = aiming->line();
  ASSERT_EQ(line->positionCount(), ThrowAiming::POINT_NUM);
  // Index 8 is the middle of the line's points 0 to 16, so x is half of 4. Its height is the
  // table's 1 times AimingHeight 2; index 4 takes 0.70711 of that.
  EXPECT_NEAR(line->GetPosition(8).x, 2.0f, 1e-5f);
  EXPECT_NEAR(line->GetPosition(8).y, 2.0f, 1e-5f);
  EXPECT_NEAR(line->GetPosition(4).y, 2.0f * 0.70711f, 1e-5f);
  EXPECT_EQ(line->GetPosition(16).y, 0.0f);
  const float heights[] = {0, 0.19509f, 0.38268f, 0.55557f, 0.70711f, 0.83147f, 0.92388f, 0.98079f, 1};
  for (int k = 0; k <= 8; ++k) {
    EXPECT_EQ(ThrowAiming::kLineHeights[k], heights[k]);
    // The table mirrors around index 8, so the line comes down as it went up and ends at height 0
    // over the circle.
    EXPECT_EQ(ThrowAiming::kLineHeights[16 - k], heights[k]);
  }
}

TEST_F(AimTest, TheCancelCallbackHearsEachCrossingOnce) {
  ThrowAiming* aiming = Aiming();
  aiming->StartAiming({0, 0, 0}, Away(), 1.0f);
  std::vector<bool> heard;
  // The area covers x from 4 to 6. Inputs 0.5 and 0.52 aim at 5 and 5.2, both inside, so only the
  // first is reported; 0 and 0.1 aim at 0 and 1, both outside, so again only the first is.
  aiming->AddCancelArea(Bounds::FromCenterSize({5, 0, 0}, {2, 2, 2}), [&](bool inside) { heard.push_back(inside); });
  aiming->OnJoystickInput({0.5f, 0});
  aiming->OnJoystickInput({0.52f, 0});
  aiming->OnJoystickInput({0.0f, 0});
  aiming->OnJoystickInput({0.1f, 0});
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  // The area follows the camera: moved 3 right, (5, 0) is outside, (8, 0) inside.
  cameraObject->transform().localPosition = {3, 0, -10};
  // The camera's shift of 3 moves the area's centre from 5 to 8, and 0.8 * 10 = 8 lands in it. The
  // area is therefore placed anew at input time, not fixed when it was added.
  aiming->OnJoystickInput({0.8f, 0});
  EXPECT_EQ(heard.back(), true);
  EXPECT_FLOAT_EQ(aiming->cancelArea().center.x, 8.0f);
  EXPECT_EQ(aiming->EndAiming().w, 0.0f) << "released inside the cancel area";
}

TEST_F(AimTest, WithoutACallbackTheCancelAreaHidesTheAim) {
  ThrowAiming* aiming = Aiming();
  aiming->StartAiming({0, 0, 0}, Away(), 1.0f);
  // With no callback to tell, the component switches the circle off on entry and on again on
  // leaving.
  aiming->AddCancelArea(Bounds::FromCenterSize({5, 0, 0}, {2, 2, 2}), nullptr);
  EXPECT_TRUE(aiming->circle()->gameObject()->activeSelf());
  aiming->OnJoystickInput({0.5f, 0});
  EXPECT_FALSE(aiming->circle()->gameObject()->activeSelf());
  aiming->OnJoystickInput({0.0f, 0});
  EXPECT_TRUE(aiming->circle()->gameObject()->activeSelf());
}

TEST_F(AimTest, TheHoldKeepsTheAimAndANewStartCancelsTheHide) {
  ThrowAiming* aiming = Aiming();
  aiming->AimingHoldTime = 0.5f;
  aiming->StartAiming({0, 0, 0}, Away(), 1.0f);
  aiming->EndAiming();
  // 10 frames of 0.04 s make 0.4 s, still within the hold of 0.5 s.
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.04f);
  EXPECT_TRUE(aiming->circle()->gameObject()->activeSelf());
  aiming->StartAiming({0, 0, 0}, Away(), 1.0f);
  // Another 0.4 s brings the time since the first EndAiming to 0.8 s, past its hold, so a hide
  // that was still pending would have shown by now.
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.04f);
  EXPECT_TRUE(aiming->circle()->gameObject()->activeSelf()) << "the pending hide was cancelled";
  aiming->EndAiming();
  // 14 frames make 0.56 s, just past the hold, so this time the hide takes place.
  for (int i = 0; i < 14; ++i) engine.RunFrame(0.04f);
  EXPECT_FALSE(aiming->circle()->gameObject()->activeSelf());
}

TEST_F(AimTest, TheSharedObjectsOutliveTheComponentUnlessAsked) {
  ThrowAiming* first = Aiming();
  GameObject* circle = first->circle()->gameObject();
  GameObject* line = first->line()->gameObject();
  platform::engine::Object::Destroy(first->gameObject());
  engine.RunFrame(1.0f / 30.0f);
  ASSERT_NE(GameObject::Find("AimCircle"), nullptr);
  // The circle is moved away and stays active for a later component, while the line is only
  // disabled.
  EXPECT_EQ(circle->transform().position(), ThrowAiming::REMOVE_POS);
  EXPECT_FALSE(GameObject::Find("AimLine")->GetComponent<platform::engine::LineRenderer>()->enabled());
  ThrowAiming* second = Aiming(true);
  // The second component finds the existing pair and takes it over instead of making new copies,
  // and it must enable the line that the first one left disabled.
  EXPECT_EQ(second->circle()->gameObject(), circle);
  EXPECT_EQ(second->line()->gameObject(), line);
  EXPECT_TRUE(second->line()->enabled());
  second->StartAiming({0, 0, 0}, Away(), 1.0f);
  platform::engine::Object::Destroy(second->gameObject());
  engine.RunFrame(1.0f / 30.0f);
  // The fixture's templates carry the same names, so this check relies on Find passing templates
  // over.
  EXPECT_EQ(GameObject::Find("AimCircle"), nullptr);
  EXPECT_EQ(GameObject::Find("AimLine"), nullptr);
}

}  // namespace
}  // namespace view::test
