/*
 * Drives a CaptureAndShotBehavior by direct calls and by ticks and watches what happens to the
 * target. StartCapture moves the target in front of the grabber and marks it as held, Shot throws
 * it, and Stop takes the marks off again. The tests vary this path: a mirrored, delayed or
 * automatic throw, and an agent that dies or is disposed in the middle. The last test builds a
 * second world under a view to follow the target's node through the same steps.
 */
#include <gtest/gtest.h>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/CaptureAndShotBehavior.h"
#include "battle/world/CharactorRepresent.h"
#include "support/ScopedView.h"
#include "support/RecordingWorld.h"

namespace GameLogic::test {
namespace {

// A grabber at the origin facing right and a target, both with a throw and a
// knock-down of one second.
class CaptureTest : public TimelineFixture {
 protected:
  CaptureTest() {
    for (AnimationActionType type : {AnimationActionType::KnockedDown, AnimationActionType::NormalAttack}) {
      AgentAnimationConfig::AnimationActionIndexConfig entry;
      entry.type = type;
      entry.actions.push_back(Animation(1.0f));
      animations->animations.push_back(std::move(entry));
    }
    character->animationConfig = animations;
    grabber = agent;
    target = Make(2, {5.0f, 3.0f});
    Join();
    capture = grabber->AddBehavior<CaptureAndShotBehavior>();
    // Shorter than the one-second throw animation, so a target free again after 0.6 seconds was
    // released by this time and not by the end of the clip.
    capture->shotTime = 0.5f;
    capture->shotDistance = {2.0f, 0.5f};
    capture->shotAnimation = Animation(1.0f);
  }
  static AnimationActionConfig Animation(float length) {
    AnimationActionConfig action;
    action.animation = std::make_shared<AnimationReference>();
    action.animation->animationName = "throw";
    action.animation->length = length;
    return action;
  }
  // Runs whole ticks at 30 per second and drops any fraction: 0.4 seconds is 12 ticks, 0.6 seconds
  // is 18.
  void Seconds(float seconds) {
    const int ticks = static_cast<int>(seconds * 30.0f);
    for (int i = 0; i < ticks; ++i) Tick();
  }
  int HeldFlags() const { return HeldMarks(*target); }

  std::shared_ptr<AgentAnimationConfig> animations = std::make_shared<AgentAnimationConfig>();
  AgentEntity* grabber = nullptr;
  AgentEntity* target = nullptr;
  CaptureAndShotBehavior* capture = nullptr;
};

TEST_F(CaptureTest, TheTargetIsHeldExactlyFromStartCaptureToStop) {
  capture->StartCapture(target);
  EXPECT_EQ(HeldFlags(), 4);
  // The target was made at (5, 3), so the grab itself moved it here.
  EXPECT_EQ(target->position(), (float2{1.0f, 0.0f})) << "one unit in front of the grabber";
  // The grabber stands in as the second target; while a target is held, the call must change
  // nothing.
  capture->StartCapture(grabber);
  EXPECT_EQ(capture->target(), target) << "a second grab is ignored while holding";
  capture->Shot();
  EXPECT_EQ(target->position(), (float2{2.0f, 0.5f}));
  EXPECT_EQ(HeldFlags(), 4) << "still held while thrown";
  Seconds(0.6f);
  EXPECT_EQ(HeldFlags(), 0);
  EXPECT_FALSE(capture->holding());
  capture->Stop();
  EXPECT_EQ(HeldFlags(), 0) << "a second Stop gives nothing back twice";
}

TEST_F(CaptureTest, AGrabberFacingLeftThrowsMirrored) {
  grabber->SetRotation(float2{-1.0f, 0.0f});
  capture->StartCapture(target);
  capture->Shot();
  // Facing left turns the offset by half a circle: both parts of (2, 0.5) change sign, not x
  // alone.
  EXPECT_EQ(target->position(), (float2{-2.0f, -0.5f}));
}

// A Shot during another timeline is kept and carried out when that timeline ends, whether it was
// finished or stopped.
TEST_F(CaptureTest, AThrowWaitsForTheGrabbersCurrentTimeline) {
  for (const bool finish : {true, false}) {
    SCOPED_TRACE(finish ? "finished" : "stopped");
    // The last row's throw is still playing.
    timeline()->StopCurrentBehavior(AnimationPriority::Die);
    auto swing = Play(Config(Asset(1.0)));
    ASSERT_NE(swing, nullptr);
    capture->StartCapture(target);
    capture->Shot();
    EXPECT_EQ(target->position(), (float2{1.0f, 0.0f})) << "not yet thrown";
    // No tick runs between the two position checks, so the throw has to happen inside this call.
    swing->Finish(finish);
    EXPECT_EQ(target->position(), (float2{2.0f, 0.5f}));
    // Lets the target go before the next row, whose StartCapture would otherwise be ignored.
    capture->Stop();
  }
}

TEST_F(CaptureTest, ADeadGrabberLetsGoWithoutAThrow) {
  capture->StartCapture(target);
  grabber->agentState()->SetDead();
  // With the grabber dead, Shot only releases: the marks go, and the target stays at the holding
  // point (1, 0) instead of moving to (2, 0.5).
  capture->Shot();
  EXPECT_EQ(HeldFlags(), 0);
  EXPECT_EQ(target->position(), (float2{1.0f, 0.0f}));
}

TEST_F(CaptureTest, AnAutomaticThrowComesAfterTheHoldTime) {
  capture->autoShot = true;
  capture->holdTime = 0.5f;
  capture->StartCapture(target);
  // Twelve ticks are short of the 15 that make up the hold time; the six that follow bring the
  // total to 18, past it.
  Seconds(0.4f);
  EXPECT_EQ(target->position(), (float2{1.0f, 0.0f}));
  Seconds(0.2f);
  EXPECT_EQ(target->position(), (float2{2.0f, 0.5f}));
}

TEST_F(CaptureTest, AGrabWithoutATargetRemovesTheComponent) {
  capture->StartCapture(nullptr);
  // The behavior removes itself on a null target, so the check asks the agent and does not go
  // through the capture pointer.
  EXPECT_EQ(grabber->GetBehavior<CaptureAndShotBehavior>(), nullptr);
}

TEST_F(CaptureTest, AGrabberGoneWhileHoldingLetsItsTargetGo) {
  capture->StartCapture(target);
  ASSERT_EQ(HeldFlags(), 4);
  grabber->DisposeEntity();
  EXPECT_EQ(HeldFlags(), 0);
}

TEST_F(CaptureTest, AHeldTargetDestroyedLeavesNothingToRelease) {
  capture->autoShot = true;
  capture->StartCapture(target);
  target->DisposeEntity();
  // Ticks with the automatic throw switched on, then Shot and Stop by hand, must all cope with a
  // target that no longer exists.
  Seconds(0.5f);
  capture->Shot();
  capture->Stop();
  EXPECT_FALSE(capture->holding());
}

// A view that shows every agent at a node of its own and notes where they go.
struct NodeView : RecordingWorld {
  struct Represent : CharactorRepresent {
    void CreateRepresentObject(const view::AgentRepresentConfig*) override {}
    void UpdateBodySize() override {}
    void SetVisiable(bool) override {}
  };
  // std::map keeps its elements in place, so the pointer returned for one agent stays valid while
  // entries for later agents are added.
  CharactorRepresent* CreateAgentCleint(AgentEntity& agent) override {
    nodes[agent.entityId()] = platform::engine::GameObject::Create("node");
    return &represents[agent.entityId()];
  }
  platform::engine::GameObject* GetViewNode(GameEntity& entity) override { return nodes[entity.entityId()]; }
  // Needs a node made earlier by CreateAgentCleint, since the looked-up pointer is used directly.
  void ResetViewParent(GameEntity& entity) override {
    nodes[entity.entityId()]->SetParent(nullptr);
    calls.push_back("reset " + std::to_string(entity.entityId()));
  }
  std::map<std::uint32_t, platform::engine::GameObject*> nodes;
  std::map<std::uint32_t, Represent> represents;
  std::vector<std::string> calls;
};

TEST_F(CaptureTest, TheHeldViewIsShownAtTheGrabbersAttachPointsAndGoesHome) {
  NodeView view;
  // The view has to be registered before the new world makes its agents, because their nodes are
  // created in CreateAgentCleint.
  const ScopedView registration(&view);
  // Ends the fixture's own world, so the pointers into it (world, agents, grabber, target,
  // capture) are all set again below before they are used.
  GameWorld::DestroyCurrentWorld();
  CreateWorldArg arg;
  arg.randomSeed = 7;
  world = GameWorld::CreateAndActiveWorld(arg);
  world->StartWorld();
  agents = world->agentManager();
  grabber = Make(1);
  target = Make(2);
  Join();
  capture = grabber->AddBehavior<CaptureAndShotBehavior>();
  capture->shotAnimation = Animation(1.0f);
  auto* hand = platform::engine::GameObject::Create("hand");
  auto* throwPoint = platform::engine::GameObject::Create("throw");
  capture->capturParent = hand;
  capture->shotParentNode = throwPoint;
  capture->StartCapture(target);
  platform::engine::GameObject* node = view.nodes[target->entityId()];
  EXPECT_EQ(node->parent(), hand);
  EXPECT_EQ(node->transform().localPosition, (platform::engine::Vector3{0.0f, 0.01f, 0.0f}));
  capture->Shot();
  EXPECT_EQ(node->parent(), throwPoint);
  capture->Stop();
  EXPECT_EQ(node->parent(), nullptr);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"reset " + std::to_string(target->entityId())}));
  // The view is a local and goes away when this body ends, before the fixture is torn down, so the
  // world that uses it has to end first.
  GameWorld::DestroyCurrentWorld();
}

}  // namespace
}  // namespace GameLogic::test
