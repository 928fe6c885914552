// The self-moving view objects, each stepped by the frame time.
#include "presentation/ViewMotions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/RectTransform.h"
#include "ui/UIHelper.h"

namespace view {
namespace {

// Most expected frame counts below follow from this step: 0.5 s is 15 frames and 0.1 s is 3.
constexpr float kFrame = 1.0f / 30.0f;

// The engine runs on a virtual clock, so time passes only through Frames. Some tests call Step on
// a component directly instead, which moves that one object without running an engine frame.
class ViewMotionsTest : public ::testing::Test {
 protected:
  ViewMotionsTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {}
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(kFrame);
  }
  platform::engine::Engine engine;
};

TEST_F(ViewMotionsTest, MoveToWithNoTimeJumpsAndRunsNoEndStep) {
  auto* proxy = GameObject::Create("fx")->AddComponent<MoveProxy>();
  proxy->MoveEndDispose = MoveProxy::DisposeType::Hide;
  proxy->MoveTo(Vector3(3, 0, 0), 0.0f);
  EXPECT_EQ(proxy->transform().localPosition, Vector3(3, 0, 0));
  // The jump happened inside MoveTo. These frames give the Hide step a chance to run, and the
  // object must still be active after them: callers that want the end step need a duration above
  // 0.
  Frames(2);
  EXPECT_TRUE(proxy->gameObject()->activeSelf());
}

TEST_F(ViewMotionsTest, AMoveIsLinearLandsOnTheTargetAndEndsAFrameLater) {
  auto* proxy = GameObject::Create("fx")->AddComponent<MoveProxy>();
  proxy->MoveEndDispose = MoveProxy::DisposeType::Hide;
  proxy->MoveFromTo(Vector3(0, 0, 0), Vector3(3, 0, 0), 0.5f);
  int frames = 0;
  // The limit of 30 steps turns a move that does not arrive into a failed check instead of an
  // endless loop.
  while (proxy->transform().localPosition.x < 3.0f && frames < 30) {
    proxy->Step(kFrame);
    ++frames;
    if (frames == 5) {
      // Five steps are 5/30 s of a 0.5 s move, a third of the time, so x is a third of 3.
      EXPECT_NEAR(proxy->transform().localPosition.x, 1.0f, 1e-4f) << "a third of the way after a third";
    }
  }
  // Adding 1/30 fifteen times in floats may land just under or just over 0.5, so one step either
  // way is accepted.
  EXPECT_NEAR(frames, 15, 1);
  // Compared exactly: the last step sets the target itself and does not leave an interpolated
  // value close to it.
  EXPECT_EQ(proxy->transform().localPosition, Vector3(3, 0, 0));
  EXPECT_TRUE(proxy->gameObject()->activeSelf());
  proxy->Step(kFrame);
  // The end is noticed one step after the arrival, or two when rounding made the object reach the
  // target before its time was used up.
  if (proxy->isPositionLerping()) proxy->Step(kFrame);
  EXPECT_FALSE(proxy->isPositionLerping());
  EXPECT_FALSE(proxy->gameObject()->activeSelf()) << "hidden by the end step";
}

TEST_F(ViewMotionsTest, TheEndStepWaitsForItsDelayAboveOneHundredthAndDestroys) {
  GameObject* object = GameObject::Create("fx");
  auto* proxy = object->AddComponent<MoveProxy>();
  proxy->MoveEndDispose = MoveProxy::DisposeType::Destroy;
  proxy->MoveEndDisposeDelay = 0.2f;
  // One unit at speed 10 takes the same 0.1 s as the duration passed below, so the object lands
  // after about 3 frames.
  proxy->SetMoveSpeed(10.0f);
  proxy->MoveTo(Vector3(1, 0, 0), 0.1f);
  Frames(5);
  // Five frames are about 0.17 s: the move is over, and the end step is scheduled but its 0.2 s
  // delay has not run out.
  EXPECT_TRUE(proxy->IsInvoking(MoveProxy::kDoMoveEndDispose));
  EXPECT_FALSE(object->IsDestroyed());
  // The object is freed at the end of the frame that destroys it.
  platform::engine::ObjectRef<GameObject> kept(object);
  // Twelve frames in all make 0.4 s, past the 0.1 s move plus the 0.2 s delay. The object is read
  // through a reference that turns null, since the raw pointer is no longer valid.
  Frames(7);
  EXPECT_EQ(kept.Get(), nullptr);
}

TEST_F(ViewMotionsTest, ATurnNeedsAnAngleSpeed) {
  auto* proxy = GameObject::Create("fx")->AddComponent<MoveProxy>();
  proxy->RotateTo(90.0f);
  Frames(10);
  EXPECT_EQ(proxy->transform().localRotation, Quaternion::identity());
  // The earlier request is kept while there is no speed, so setting one starts the turn without a
  // second RotateTo.
  proxy->SetAngleSpeed(2.0f);
  Frames(20);
  const Quaternion target = Quaternion::Euler(0, 0, 90);
  // A dot product of 1 means both quaternions describe the same turn. It tolerates rounding that a
  // comparison by component would not.
  EXPECT_NEAR(Quaternion::Dot(proxy->transform().localRotation, target), 1.0f, 1e-5f);
  EXPECT_FALSE(proxy->isAngleLerping());
}

TEST_F(ViewMotionsTest, ClimbingToATargetsHeightAtItsSpeedThenLetsGo) {
  GameObject* hostParent = GameObject::Create("hostParent");
  GameObject* host = GameObject::Create("host");
  host->transform().SetParent(&hostParent->transform());
  GameObject* targetParent = GameObject::Create("targetParent");
  targetParent->transform().SetPosition(Vector3(5, 2, 0));
  GameObject* target = GameObject::Create("target");
  target->transform().SetParent(&targetParent->transform());
  target->transform().localPosition = Vector3(0, 1, 0);
  auto* climb = MoveToTargetHightBehaviour::Create(host, target, 0.5f, 0.5f);
  ASSERT_NE(climb, nullptr);
  // The target's world height is 2 + 1 = 3, reached through its parent, and the host starts at 0.
  EXPECT_FLOAT_EQ(climb->m_vSpeed, 3.0f);
  // The climb ends at 1.5, and at speed 3 that takes 0.5 s or 15 frames; the sixteenth leaves room
  // for rounding.
  Frames(16);
  EXPECT_NEAR(host->transform().position().y, 1.5f, 1e-5f);
  // The component removes itself when it is done, and the host object stays. Don't keep the
  // returned pointer beyond the climb.
  EXPECT_EQ(host->GetComponent<MoveToTargetHightBehaviour>(), nullptr);
  // A host without a parent is refused with null, so the result has to be checked.
  EXPECT_EQ(MoveToTargetHightBehaviour::Create(GameObject::Create("rootless"), target, 0, 1), nullptr);
}

TEST_F(ViewMotionsTest, FollowFriendKeepsItsLockedAxesAndFacesTheGoal) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform().SetPosition(Vector3(-4, 2, 6));
  b->transform().SetPosition(Vector3(-2, 4, 8));
  auto* follow = GameObject::Create("follower")->AddComponent<FollowFriend>();
  follow->transform().SetPosition(Vector3(1, 1, 1));
  follow->isLockY = true;
  follow->faceAxisDims = 1;
  follow->offset = Vector3(0.5f, 0, 0);
  follow->AddTarget(a);
  // A null target must not count. Averaging over three would put x at -6 / 3 + 0.5 = -1.5 instead
  // of the -2.5 expected below.
  follow->AddTarget(nullptr);
  follow->AddTarget(b);
  follow->Step(kFrame);
  // The targets average to (-3, 3, 7) and the offset makes x -2.5. The locked y keeps the
  // follower's own 1.
  EXPECT_EQ(follow->transform().position(), Vector3(-2.5f, 1, 7)) << "no speed: straight to the goal";
  follow->moveSpeed = 3.0f;
  b->transform().SetPosition(Vector3(8, 4, 8));
  follow->Step(0.1f);
  // The goal is now x = (-4 + 8) / 2 + 0.5 = 2.5. Speed times time, 3 x 0.1, is used as the
  // fraction of the way left, so x goes from -2.5 to -1 and the follower slows down as it gets
  // near.
  EXPECT_NEAR(follow->transform().position().x, -2.5f + (2.5f - -2.5f) * 0.3f, 1e-5f);
  EXPECT_NEAR(follow->transform().localRotation.eulerAngles().y, 0.0f, 1e-3f) << "the goal is to the right";
  // Puts the goal at (-4 - 20) / 2 + 0.5 = -11.5, left of the follower, which turns it half around
  // y.
  b->transform().SetPosition(Vector3(-20, 4, 8));
  follow->Step(0.1f);
  EXPECT_NEAR(follow->transform().localRotation.eulerAngles().y, 180.0f, 1e-3f);
  platform::engine::Object::Destroy(a);
  platform::engine::Object::Destroy(b);
  Frames(1);
  const Vector3 still = follow->transform().position();
  follow->Step(0.1f);
  EXPECT_EQ(follow->transform().position(), still) << "no live target: nothing moves";
}

TEST_F(ViewMotionsTest, FollowObjectsPositionAveragesTheLiveAndTheStaticTargets) {
  GameObject* alive = GameObject::Create("alive");
  GameObject* dying = GameObject::Create("dying");
  alive->transform().SetPosition(Vector3(4, 0, 0));
  auto* follow = GameObject::Create("follower")->AddComponent<FollowObjectsPosition>();
  // This flag destroys the follower once none of its targets is left; losing one of several is not
  // enough.
  follow->isAutoDestroyWhenTargetIsNull = true;
  follow->AddDynamicTarget(alive);
  follow->AddDynamicTarget(dying);
  platform::engine::Object::Destroy(dying);
  Frames(1);
  follow->Step(kFrame);
  EXPECT_EQ(follow->transform().position(), Vector3(4, 0, 0));
  EXPECT_FALSE(follow->gameObject()->IsDestroyed()) << "one of two gone does not end it";
  follow->AddStaticTarget(Vector3(0, 2, 0));
  follow->Step(kFrame);
  // The destroyed target has dropped out of both the sum and the count: (4, 0, 0) and (0, 2, 0)
  // average to (2, 1, 0).
  EXPECT_EQ(follow->transform().position(), Vector3(2, 1, 0));

  auto* lonely = GameObject::Create("lonely")->AddComponent<FollowObjectsPosition>();
  lonely->isAutoDestroyWhenTargetIsNull = true;
  GameObject* only = GameObject::Create("only");
  lonely->AddDynamicTarget(only);
  platform::engine::Object::Destroy(only);
  // Stepped with no frame in between: a target marked as destroyed counts as gone at once. The
  // follower's object can still be read on the next line because it is freed only at the end of a
  // frame.
  lonely->Step(kFrame);
  EXPECT_TRUE(lonely->gameObject()->IsDestroyed());
}

TEST_F(ViewMotionsTest, FollowObjectPositionFlipsItsOffsetWithTheTargetsFacing) {
  GameObject* target = GameObject::Create("target");
  target->transform().SetPosition(Vector3(1, 2, 3));
  auto* follow = GameObject::Create("bar")->AddComponent<FollowObjectPosition>();
  follow->Target = target;
  follow->Offset = Vector3(0.5f, 1, 0);
  EXPECT_EQ(follow->FollowPoint(), Vector3(1.5f, 3, 3));
  // The flag alone changes nothing while the target is not turned; the sign depends on its
  // rotation.
  follow->FlipByRotationY = true;
  EXPECT_EQ(follow->FollowPoint(), Vector3(1.5f, 3, 3));
  target->transform().localRotation = Quaternion::Euler(0, 180, 0);
  // Half a turn about y negates the x offset, 1 - 0.5 = 0.5. Height and depth stay as they were.
  EXPECT_EQ(follow->FollowPoint(), Vector3(0.5f, 3, 3));
}

// The main camera at (0, 0, -10) sees 2 x 1 as the screen point (1176, 648)
// of 1920 x 1080; an overlay root canvas has its centre at (960, 540).
TEST_F(ViewMotionsTest, FollowObjectPositionPlacesItselfThroughTheUIHelpers) {
  // The helpers keep static state between tests. It is cleared here so that they find this test's
  // camera and canvas, and again at the end so that they don't hold on to objects of this engine.
  VT::UIHelper::ResetForTests();
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag(platform::engine::Camera::kMainCameraTag);
  cameraObject->transform().localPosition = Vector3(0, 0, -10);
  auto* camera = cameraObject->AddComponent<platform::engine::Camera>();
  GameObject* root = GameObject::Create(VT::UIHelper::kRootCanvasName);
  root->AddComponent<platform::gui::RectTransform>();
  root->AddComponent<platform::gui::Canvas>();
  GameObject* target = GameObject::Create("target");
  target->transform().SetPosition(Vector3(2, 1, 0));
  // Builds a follower that places itself through the root canvas or directly in its parent's
  // plane, depending on the flag. The rectangle is added before the follower, which writes its
  // position there.
  const auto follower = [&](GameObject* parent, bool onRootCanvas) {
    GameObject* bar = GameObject::Create("bar");
    bar->SetParent(parent);
    auto* rect = bar->AddComponent<platform::gui::RectTransform>();
    auto* follow = bar->AddComponent<FollowObjectPosition>();
    follow->Target = target;
    follow->Camera = camera;
    follow->ToUILocalPosition = onRootCanvas;
    return rect;
  };
  platform::gui::RectTransform* overRoot = follower(root, true);
  // Through the follower's camera both ways: its ray meets the panel's plane
  // at the target itself.
  GameObject* panel = GameObject::Create("panel");
  panel->AddComponent<platform::gui::RectTransform>();
  platform::gui::RectTransform* overPanel = follower(panel, false);
  Frames(1);
  // The offset from the canvas centre in pixels: 1176 - 960 = 216 and 648 - 540 = 108.
  EXPECT_NEAR(overRoot->anchoredPosition().x, 216.0f, 1e-3f);
  EXPECT_NEAR(overRoot->anchoredPosition().y, 108.0f, 1e-3f);
  // The panel is at the origin and unscaled, so the hit point in its plane has the target's own x
  // and y. These are world units, not pixels.
  EXPECT_NEAR(overPanel->anchoredPosition().x, 2.0f, 1e-4f);
  EXPECT_NEAR(overPanel->anchoredPosition().y, 1.0f, 1e-4f);
  EXPECT_EQ(overPanel->anchorMin(), platform::engine::Vector2(0.5f, 0.5f));
  VT::UIHelper::ResetForTests();
}

}  // namespace
}  // namespace view
