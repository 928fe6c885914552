/*
 * Drives a camera and its focus component frame by frame on a virtual clock and compares the
 * resulting positions and sizes with values worked out by hand. Targets go into the focus, which
 * frames their box, moves the camera there and reports the arrival to its listeners. The later
 * tests move the camera by an eased move or by hand, with the focus disabled so that it does not
 * pull the camera back, and check what follows it. Positions change only when frames are run,
 * except for InitLocation and Reset, whose effect is read at once.
 */
#include "presentation/CameraFocus.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "presentation/CameraFollowers.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::Vector3;

// The engine is built in the initializer list, before the constructor body creates objects in it.
// The camera starts at z -10, which is why the expectations below keep -10 wherever a move leaves
// depth alone. The two pointers only refer to components of the camera's object.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    GameObject* object = GameObject::Create("BattleCamera");
    object->transform().localPosition = {0, 0, -10};
    camera = object->AddComponent<platform::engine::Camera>();
    focus = object->AddComponent<CameraFocus>();
  }
  // Sets the aspect through a render texture, so the framing sums do not depend on the screen: 200
  // by 100 gives 2.
  void AspectOf(int width, int height) {
    camera->targetTexture = std::make_shared<platform::engine::RenderTexture>(width, height);
  }
  void Frames(int count, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < count; ++i) engine.RunFrame(dt);
  }

  platform::engine::Engine engine;
  platform::engine::Camera* camera = nullptr;
  CameraFocus* focus = nullptr;
};

TEST_F(CameraTest, FramingSizesTheCameraToTheBoxOrTheMinimum) {
  Vector2 center;
  float size = 0;
  EXPECT_FALSE(focus->TryGetTarget(center, size));
  AspectOf(1600, 900);
  focus->AddTarget(Vector3(10, 4, 0));
  ASSERT_TRUE(focus->TryGetTarget(center, size));
  EXPECT_EQ(center, Vector2(10, 4));
  // A single point makes a box of no size, so the minimum decides.
  EXPECT_FLOAT_EQ(size, 12.0f);

  focus->ClearAllTargets();
  AspectOf(200, 100);
  focus->AddTarget(Vector3(0, 0, 0));
  focus->AddTarget(Vector3(40, 10, 0));
  ASSERT_TRUE(focus->TryGetTarget(center, size));
  // The centre is the middle of the box, (0 + 40) / 2 and (0 + 10) / 2.
  EXPECT_EQ(center, Vector2(20, 5));
  EXPECT_FLOAT_EQ(size, 12.0f);
  focus->MinSize = {0, 0};
  focus->BoundaryScaleOffset = 2.0f;
  ASSERT_TRUE(focus->TryGetTarget(center, size));
  // The width decides here: even doubled to 20, the height needs a half-size of only 10.
  EXPECT_FLOAT_EQ(size, 20.0f) << "width 80 over aspect 2, halved";
}

TEST_F(CameraTest, AnArrivalCallbackFiresOnceNearTheDestination) {
  focus->AddTarget(Vector3(3, 0, 0));
  int arrived = 0;
  focus->ListenMoveEnd([&] { ++arrived; });
  EXPECT_EQ(focus->pendingArrivals(), 1);
  float last = 100.0f;
  // Runs one frame at a time, since the arrival itself puts the camera on the point. For that
  // reason last keeps the gap left by the latest frame without a call. A gap of zero or less also
  // ends the loop, so a camera that gets there silently fails the count below instead of looping
  // on.
  while (arrived == 0 && last > 0.0f) {
    Frames(1);
    const float left = 3.0f - camera->transform().position().x;
    if (arrived == 0) last = left;
  }
  EXPECT_EQ(arrived, 1);
  // It fired in the first frame that ended within 5 x 0.0333 of the point,
  // and put the camera on it.
  EXPECT_GE(last, 0.1665f);
  EXPECT_EQ(camera->transform().position(), Vector3(3, 0, -10));
  // More frames on the point show that the listener is dropped once it has been called.
  Frames(5);
  EXPECT_EQ(arrived, 1);
}

// The inner listener is added while the arrival is still being reported. Each may run once: 1 + 10
// gives 11, whereas 1 would mean the second was lost and 21 that it ran twice.
TEST_F(CameraTest, ACallbackMayListenAgainForTheNextArrival) {
  focus->AddTarget(Vector3(3, 0, 0));
  int arrived = 0;
  focus->ListenMoveEnd([&] {
    ++arrived;
    focus->ListenMoveEnd([&] { arrived += 10; });
  });
  Frames(60);
  // On its point already, the second listener is called at once.
  EXPECT_EQ(arrived, 11);
  EXPECT_EQ(focus->pendingArrivals(), 0);
}

// With no target there is nothing to arrive at, so the callback is not held for a target added
// later, even over the two seconds of frames run here.
TEST_F(CameraTest, ListeningWithoutTargetsDropsTheCallback) {
  int arrived = 0;
  focus->ListenMoveEnd([&] { ++arrived; });
  EXPECT_EQ(focus->pendingArrivals(), 0);
  focus->AddTarget(Vector3(3, 0, 0));
  Frames(60);
  EXPECT_EQ(arrived, 0);
}

// The second point has the first one's coordinates in another order, so an id that ignored order
// would mix them up. Negative and positive zero differ in their bits but compare equal, so they
// have to share an id.
TEST_F(CameraTest, FixedTargetsShareIdsOnlyForEqualPoints) {
  const int a = focus->AddTarget(Vector3(1, 2, 3));
  const int b = focus->AddTarget(Vector3(2, 1, 3));
  const int c = focus->AddTarget(Vector3(1, 2, 3));
  const int d = focus->AddTarget(Vector3(-0.0f, 2, 3));
  const int e = focus->AddTarget(Vector3(0.0f, 2, 3));
  EXPECT_NE(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(d, e);
  focus->RemoveTarget(b);
  Vector2 center;
  float size = 0;
  // This point was added twice, as d and e, yet one removal takes it out: if it were still there,
  // the centre's x would be 0.5 and not 1.
  focus->RemoveTarget(d);
  ASSERT_TRUE(focus->TryGetTarget(center, size));
  EXPECT_EQ(center, Vector2(1, 2)) << "removing one point leaves the other";
}

TEST_F(CameraTest, InitLocationPutsTheCameraOnItsTargetAtOnce) {
  focus->CenterOffset = {1, 2};
  GameObject* hero = GameObject::Create("Hero");
  hero->transform().localPosition = {5, 6, 7};
  focus->InitLocation(&hero->transform());
  // The target plus CenterOffset, 5 + 1 and 6 + 2, with the camera's own z kept. No frame is run
  // in this test.
  EXPECT_EQ(camera->transform().position(), Vector3(6, 8, -10));
  focus->isZAxis = true;
  focus->InitLocation(&hero->transform());
  // With isZAxis set, the second offset goes to z, 7 + 2, and y is the coordinate left alone.
  EXPECT_EQ(camera->transform().position(), Vector3(6, 8, 9));
  focus->InitLocation(Vector3(1, 1, 1));
  EXPECT_EQ(camera->transform().position(), Vector3(2, 8, 3));
  focus->isZAxis = false;
  focus->InitLocation(Vector3(-4, 3, 0));
  // Back in the x-y plane z is left alone again, so it is the 3 of the previous call and not the
  // starting -10.
  EXPECT_EQ(camera->transform().position(), Vector3(-3, 5, 3));
}

TEST_F(CameraTest, DoMoveEasesAndCompletes) {
  focus->SetEnabled(false);  // the framing alone would move the camera too
  bool done = false;
  focus->DoMove(Vector3(10, 0, 0), 1.0f, [&] { done = true; });
  Frames(5, 0.1f);
  // Half the time is half the way on a sine in-out curve.
  EXPECT_NEAR(camera->transform().position().x, 5.0f, 1e-4f);
  EXPECT_FALSE(done);
  // Eleven tenths in all pass the one second of the move even if the summed tenths round low.
  Frames(6, 0.1f);
  EXPECT_TRUE(done);
  // The destination's z of 0 is not taken over; the camera keeps its depth.
  EXPECT_EQ(camera->transform().position(), Vector3(10, 0, -10));
}

TEST_F(CameraTest, AFollowerKeepsItsOwnCoordinatesOffItsAxes) {
  // Nothing hands the follower its camera, so the tag is what lets Target() find it.
  camera->gameObject()->SetTag(platform::engine::Camera::kMainCameraTag);
  GameObject* sky = GameObject::Create("Sky");
  sky->transform().localPosition = {0, 3, 4};
  auto* follow = sky->AddComponent<FollowCamera>();
  follow->Offset = {1, 1, 1};
  EXPECT_EQ(follow->Target(), camera);
  camera->transform().localPosition = {20, 7, -10};
  focus->SetEnabled(false);
  Frames(3);
  // Only x follows at first, 20 + 1; y and z stay the sky's own 3 and 4 although Offset has values
  // for both. Setting Vertical then adds y, 7 + 1.
  EXPECT_EQ(sky->transform().position(), Vector3(21, 3, 4));
  follow->Vertical = true;
  Frames(1);
  EXPECT_EQ(sky->transform().position(), Vector3(21, 8, 4));
}

TEST_F(CameraTest, AParallaxSpriteRelaysAheadOfTheCamera) {
  focus->SetEnabled(false);
  GameObject* hills = GameObject::Create("Hills");
  auto* renderer = hills->AddComponent<platform::engine::SpriteRenderer>();
  auto texture = std::make_shared<platform::engine::Texture2D>(1000, 10);
  // At 100 pixels to a unit the sprite is 10 units wide, the length by which it is moved on.
  renderer->sprite = platform::engine::Sprite::Create(texture, {0, 0, 1000, 10}, {0.5f, 0.5f});
  auto* parallax = hills->AddComponent<ParallaxSprite>();
  parallax->ParallaxSpeed = 0.5f;
  parallax->Reset(camera);
  camera->transform().localPosition = {20, 0, -10};
  Frames(1);
  EXPECT_FLOAT_EQ(parallax->checkPosition(), 0.0f) << "r = 10 is not past 10";
  // Now r is 22 x 0.5 = 11, past 10, so checkPosition goes on by one width and the hills stand at
  // 10 + 11 = 21.
  camera->transform().localPosition = {22, 0, -10};
  Frames(1);
  EXPECT_FLOAT_EQ(parallax->checkPosition(), 10.0f);
  EXPECT_FLOAT_EQ(hills->transform().position().x, 21.0f);
  parallax->Reset(camera);
  EXPECT_FLOAT_EQ(hills->transform().position().x, 0.0f);
}

}  // namespace
}  // namespace view::test
