// The animation control of a character: idle and walk loops under an action
// and an insert, blended by the agent's movement, stepped only by the
// logic's time, and handed back when the object goes.
#include "presentation/CharactorAnimationControl.h"

#include <gtest/gtest.h>

#include "battle/agents/EntityMovementControl.h"
#include "presentation/CharacterFixture.h"
#include "presentation/EntityClient.h"

namespace view::test {
namespace {

using platform::skeleton::AppliedTrack;
using platform::skeleton::TrackEntry;

// The hero is made in the constructor, so each test starts with a control that is already
// attached. Idle runs on track 0, walk on track 1, the action on track 3 and the insert on track
// 4, and a higher track mutes those below it.
class AnimationControlTest : public CharacterFixture {
 protected:
  AnimationControlTest() {
    agent = Hero();
    control = ViewOf(agent)->animator.Get();
    state = State(agent);
  }
  float Weight(int track) const {
    TrackEntry* entry = state->GetCurrent(track);
    // An entry still mixing in counts only for the part it has reached, so its own weight is
    // multiplied by its mix. A track without an entry gives -1, which cannot be mistaken for a
    // muted track at 0.
    return entry ? entry->weight * entry->Mix() : -1.0f;
  }
  std::string Name(int track) const {
    TrackEntry* entry = state->GetCurrent(track);
    // An unused track gives an empty name, while a track that was cleared gives "<empty>", the
    // name of the animation that clears it.
    return entry ? entry->animation().name : "";
  }

  GameLogic::AgentEntity* agent = nullptr;
  CharactorAnimationControl* control = nullptr;
  platform::skeleton::AnimationState* state = nullptr;
};

TEST_F(AnimationControlTest, AttachingLoopsIdleAndWalkUnderFullIdleWithTheSkeletonStoppedFromSteppingItself) {
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(Name(0), "Idle");
  EXPECT_EQ(Name(1), "Move");
  EXPECT_TRUE(state->GetCurrent(0)->loop);
  EXPECT_EQ(Weight(0), 1.0f);
  EXPECT_EQ(Weight(1), 0.0f);
  // The control advances the skeleton by the logic's time. If the skeleton stepped itself as well,
  // time would be counted twice.
  EXPECT_FALSE(Skeleton(agent)->selfUpdate);
}

TEST_F(AnimationControlTest, TheFirstStepOnlySwitchesTheControlOff) {
  // The time of this first call is dropped: after two steps of 0.5 the track stands at 0.5, not at
  // 1.0.
  control->UpdateAnimationStep(0.5f);
  EXPECT_EQ(state->GetCurrent(0)->trackTime, 0.0f);
  EXPECT_FALSE(control->enabled());
  control->UpdateAnimationStep(0.5f);
  EXPECT_EQ(state->GetCurrent(0)->trackTime, 0.5f);
}

TEST_F(AnimationControlTest, AnActionWithWrapNonePlaysOnceThenFadesAndTheLoopsComeBack) {
  // Uses up the first step, which advances nothing, so that the times below count in full.
  control->UpdateAnimationStep(0.0f);
  // A speed of 0 means normal speed: the entry gets a time scale of 1 instead of standing still.
  TrackEntry* attack = control->PlayAnimation("attack", CharactorAnimationControl::kWrapNone, 0.0f);
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->timeScale, 1.0f);
  EXPECT_EQ(Weight(0), 0.0f);
  control->UpdateAnimationStep(0.55f);
  EXPECT_EQ(Name(3), "attack");
  // The attack lasts 0.6 seconds. At 0.55 it is still playing; at 0.65 it is over, and the empty
  // animation has taken its track.
  control->UpdateAnimationStep(0.1f);
  EXPECT_EQ(Name(3), "<empty>");
  // The list of applied tracks is read after Apply, which shows the attack still mixing out at
  // half weight though it is no longer the current entry.
  Skeleton(agent)->Apply();
  const auto& pose = Skeleton(agent)->appliedTracks();
  auto fading = std::find_if(pose.begin(), pose.end(), [](const AppliedTrack& t) { return t.mixingOut; });
  ASSERT_NE(fading, pose.end());
  EXPECT_EQ(fading->animation->name, "attack");
  EXPECT_NEAR(fading->weight, 0.5f, 1e-4f);
  // The loops regain their weight when the move blend is worked out again. An action that is only
  // fading out no longer mutes them.
  control->UpdateMoveAnimation();
  EXPECT_EQ(Weight(0), 1.0f);
}

TEST_F(AnimationControlTest, AnActionWithWrapHoldKeepsItsLastPoseAtFullWeight) {
  control->UpdateAnimationStep(0.0f);
  control->PlayAnimation("attack", CharactorAnimationControl::kWrapHold, 2.0f);
  EXPECT_EQ(state->GetCurrent(3)->timeScale, 2.0f);
  // 3 seconds at double speed put the track at 6, far past the end, so the animation time stays at
  // 0.6 and the last pose is held.
  control->UpdateAnimationStep(3.0f);
  control->UpdateMoveAnimation();
  EXPECT_EQ(Name(3), "attack");
  EXPECT_EQ(state->GetCurrent(3)->AnimationTime(), 0.6f);
  EXPECT_EQ(Weight(3), 1.0f);
  EXPECT_EQ(Weight(0), 0.0f);
}

TEST_F(AnimationControlTest, AnInsertLoopsForItsDurationOnThisCharacterAloneAndMutesTheAction) {
  GameLogic::AgentEntity* other = Hero();
  control->PlayAnimation("attack", CharactorAnimationControl::kWrapLoop, 0.0f);
  TrackEntry* inserted = control->InsertAnimation("skill", 2.0f);
  ASSERT_NE(inserted, nullptr);
  EXPECT_TRUE(inserted->loop);
  // The skill itself lasts 0.5 seconds. The asked duration of 2 is set on this entry alone, and a
  // duration of 0, as for the other character below, keeps the natural length.
  EXPECT_EQ(inserted->animationEnd(), 2.0f);
  EXPECT_EQ(Weight(3), 0.0f);
  // The skeleton data is shared: the other character's skill keeps its length.
  EXPECT_EQ(State(other)->data(), state->data());
  EXPECT_EQ(state->data()->FindAnimation("skill")->duration, 0.5f);
  EXPECT_EQ(ViewOf(other)->animator.Get()->InsertAnimation("skill", 0.0f)->animationEnd(), 0.5f);
  EXPECT_EQ(control->InsertAnimation("none", 1.0f), nullptr);
}

TEST_F(AnimationControlTest, TheMoveBlendFollowsTheTopmostTrackThenTheAgentsMovement) {
  struct Case {
    const char* what;
    bool insert;
    bool action;
    bool freeMoving;
    bool separating;
    float idle, walk;
  } cases[] = {
      {"an insert mutes everything under it", true, true, true, false, 0, 0},
      {"an action mutes the loops", false, true, true, false, 0, 0},
      {"free moving walks", false, false, true, false, 0, 1},
      {"separating from the crowd walks", false, false, false, true, 0, 1},
      {"standing idles", false, false, false, false, 1, 0},
  };
  GameLogic::EntityMovementControl* movement = agent->movementControl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tracks are cleared with no mix time, so an action or insert from the case before leaves
    // no weight behind.
    state->SetEmptyAnimation(3, 0.0f);
    state->SetEmptyAnimation(4, 0.0f);
    if (c.action) state->SetAnimation(3, "attack", true);
    if (c.insert) state->SetAnimation(4, "skill", true);
    movement->isFreeMoving = c.freeMoving;
    movement->isIdleSeparating = c.separating;
    control->UpdateMoveAnimation();
    EXPECT_EQ(Weight(0), c.idle);
    EXPECT_EQ(Weight(1), c.walk);
    if (c.insert) {
      EXPECT_EQ(Weight(3), 0.0f);
    }
  }
  movement->isFreeMoving = false;
  movement->isIdleSeparating = false;
}

TEST_F(AnimationControlTest, UnattachingHandsTheSkeletonBackEmpty) {
  platform::skeleton::SkeletonAnimation* skeleton = Skeleton(agent);
  control->UnAttachRepresentObj();
  EXPECT_TRUE(skeleton->selfUpdate);
  // The track holds an empty entry rather than none, so no pose of the old loops lingers on the
  // skeleton.
  EXPECT_EQ(state->GetCurrent(0)->animation().name, "<empty>");
  EXPECT_FALSE(control->animator);
  EXPECT_EQ(control->PlayAnimation("attack", 0, 0.0f), nullptr);
}

TEST_F(AnimationControlTest, ASkeletonWithoutTheLoopsNamedInTheConfigGetsNoLoopsAndSkipsTheirWeights) {
  // The names are changed before the second hero is made, since the loops are chosen when the
  // control attaches. The fixture's own hero keeps its loops.
  look->idleAnimation = "Rest";
  look->walkAnimation = "Run";
  GameLogic::AgentEntity* plain = Hero();
  auto* other = State(plain);
  EXPECT_EQ(other->GetCurrent(0), nullptr);
  EXPECT_EQ(other->GetCurrent(1), nullptr);
  // With no entries on the loop tracks there is no weight to write, and the update must not start
  // a loop either.
  ViewOf(plain)->animator.Get()->UpdateMoveAnimation();
  EXPECT_EQ(other->GetCurrent(0), nullptr);
}

TEST_F(AnimationControlTest, TheBattlesInsertTunesTheSkeletonsOwnEntry) {
  GameLogic::AnimationTrackEntry* entry = world->view()->InsertAnimation(*agent, "skill", 0.0f);
  ASSERT_NE(entry, nullptr);
  // The battle holds a handle to the skeleton's entry, not a copy, so what it sets shows up on
  // track 4.
  entry->SetTimeScale(1.5f);
  entry->SetMixTime(0.05f);
  EXPECT_EQ(state->GetCurrent(4)->timeScale, 1.5f);
  EXPECT_EQ(state->GetCurrent(4)->mixTime, 0.05f);
  EXPECT_EQ(world->view()->InsertAnimation(*agent, "none", 0.0f), nullptr);
}

}  // namespace
}  // namespace view::test
