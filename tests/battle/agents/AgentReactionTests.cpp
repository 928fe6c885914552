/*
 * Checks how an agent takes hits: which flags, settings or bad input refuse a knock-down, repel,
 * knock-up, stagger or death, and what an accepted one does over time. The fixture gives each
 * reaction a clip of its own in one shared animation config. A test then calls the reaction on an
 * agent and reads the outcome from a returned pointer, the playing clip, forced movement or the
 * agent's state. Time moves only through ticks, thirty to a second. The death tests reuse the
 * fixture with a short delay before the dead disappear.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/LinearMotion.h"
#include "battle/effects/Buff.h"
#include "battle/effects/BuffManager.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/LocalBattleLog.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

// Speed stays at 1 from time 0 to 1. UpdateIntegral comes last because it works from the keys.
SpeedCurve Flat() {
  SpeedCurve curve;
  curve.curve = platform::engine::AnimationCurve{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}};
  curve.UpdateIntegral();
  return curve;
}

// Agents whose animations cover every reaction, each clip one second long
// unless given, in a world whose common config can be tuned.
class AgentReactionTest : public TimelineFixture {
 protected:
  AgentReactionTest() {
    // The order fixes the indexes that later tests erase by: HittedFly is 2 and Repelled is 3.
    // Another type belongs at the end, or those tests would remove the wrong clip.
    for (AnimationActionType type : {AnimationActionType::NormalHited, AnimationActionType::KnockedDown,
                                     AnimationActionType::HittedFly, AnimationActionType::Repelled}) {
      Animation(type, 1.0f);
    }
    // The config is shared, not copied, so clips erased from animations later are also gone for an
    // agent that already exists.
    character->animationConfig = animations;
    repel = CurveMotionConfig(Flat(), 2.0f, 0.5f);
  }
  // Each entry gets its own AnimationReference. They all carry the same name, so Playing has to
  // tell them apart by pointer.
  void Animation(AnimationActionType type, float length) {
    AgentAnimationConfig::AnimationActionIndexConfig entry;
    entry.type = type;
    entry.actions.emplace_back();
    entry.actions.back().animation = std::make_shared<AnimationReference>();
    entry.actions.back().animation->animationName = "anim";
    entry.actions.back().animation->length = length;
    animations->animations.push_back(std::move(entry));
  }
  AgentEntity* Fresh() {
    AgentEntity* made = Make();
    Join();
    return made;
  }
  // Runs whole ticks and drops any fraction of one. Seconds(1.9f) gives 57 ticks and Seconds(0.2f)
  // gives 6, so callers leave about 0.1 s on either side of the moment they test.
  void Seconds(float seconds) {
    const int ticks = static_cast<int>(seconds * 30.0f);
    for (int i = 0; i < ticks; ++i) Tick();
  }
  // Matches the playing clip's pointer against the first action of each entry. None means that
  // nothing plays, or that the clip is no longer in the list.
  AnimationActionType Playing(AgentEntity* who) const {
    const auto& current = who->timeLineBehavior()->currentBehavior();
    if (!current || !current->animation()) return AnimationActionType::None;
    for (const auto& entry : animations->animations) {
      if (entry.actions.front().animation == current->animation()->animation) return entry.type;
    }
    return AnimationActionType::None;
  }
  bool ForceMoving(AgentEntity* who) const {
    auto* movement = who->GetBehavior<EntityMovementControl>();
    return movement && movement->isForceMoving();
  }

  std::shared_ptr<AgentAnimationConfig> animations = std::make_shared<AgentAnimationConfig>();

 public:
  // What a refusal row may spoil.
  CurveMotionConfig repel;
  // These two are public because the row lambdas reach them through an AgentReactionTest
  // reference. The body of a TEST_F belongs to a derived class, which may not use protected
  // members that way.
  float2 direction{1.0f, 0.0f};
};

// Each refusal row changes one thing from the accepted row of the same operation, so a refusal can
// be put down to that change alone.
TEST_F(AgentReactionTest, ReactionsAreRefusedByTheirFlagsAndBadInput) {
  using F = AgentFlagState;
  enum class Op { HitDown, Repel, StrikeFly, Stiff, Die };
  struct Row {
    const char* rule;
    Op op;
    std::function<void(AgentEntity*, AgentReactionTest&)> setup;
    bool refused;
  };
  // The flag is captured by value because the returned lambda lives on in the table after this
  // call has ended.
  auto flag = [](F f) { return [f](AgentEntity* a, AgentReactionTest&) { a->agentState()->AddFlagState(f); }; };
  auto none = [](AgentEntity*, AgentReactionTest&) {};
  const Row rows[] = {
      {"a knock-down plays", Op::HitDown, none, false},
      {"HitDownImmune refuses a knock-down", Op::HitDown, flag(F::HitDownImmune), true},
      {"DisplacementImmune refuses a knock-down", Op::HitDown, flag(F::DisplacementImmune), true},
      {"Invincible refuses a knock-down", Op::HitDown, flag(F::Invincible), true},
      {"no animation config refuses a knock-down", Op::HitDown,
       [](AgentEntity* a, AgentReactionTest&) { a->currentAgentAnimationConfig = nullptr; a->agentConfig()->characterConfig->animationConfig = {}; }, true},
      {"a repel pushes", Op::Repel, none, false},
      {"any ResisRepel above 0 refuses a repel", Op::Repel,
       [](AgentEntity* a, AgentReactionTest&) { a->fightProperty().SetProperty(AgentPropertyType::ResisRepel, 0.01f); }, true},
      {"RepelImmune refuses a repel", Op::Repel, flag(F::RepelImmune), true},
      {"DisplacementImmune refuses a repel", Op::Repel, flag(F::DisplacementImmune), true},
      {"Invincible refuses a repel", Op::Repel, flag(F::Invincible), true},
      {"a direction of (0.005, 0.005) is too short to repel", Op::Repel,
       [](AgentEntity*, AgentReactionTest& t) { t.direction = {0.005f, 0.005f}; }, true},
      {"a curve without keys refuses a repel", Op::Repel,
       [](AgentEntity*, AgentReactionTest& t) { t.repel.speedCurve.curve.keys.clear(); }, true},
      {"a knock-up flies", Op::StrikeFly, none, false},
      {"StrikeFlyImmune refuses a knock-up", Op::StrikeFly, flag(F::StrikeFlyImmune), true},
      {"DisplacementImmune refuses a knock-up", Op::StrikeFly, flag(F::DisplacementImmune), true},
      {"Invincible refuses a knock-up", Op::StrikeFly, flag(F::Invincible), true},
      {"a certain stagger plays", Op::Stiff, none, false},
      {"Invincible refuses a stagger", Op::Stiff, flag(F::Invincible), true},
      {"a death happens", Op::Die, none, false},
      {"DieImmune refuses death", Op::Die, flag(F::DieImmune), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    // A row may have spoilt the direction, the curve or the character's animation config. All
    // three are restored before the next agent is made, so rows do not depend on each other.
    direction = {1.0f, 0.0f};
    repel = CurveMotionConfig(Flat(), 2.0f, 0.5f);
    character->animationConfig = animations;
    AgentEntity* who = Fresh();
    row.setup(who, *this);
    bool acted = false;
    switch (row.op) {
      case Op::HitDown:
        acted = who->HitDown(0.5f, who->agentContext(), AnimationPriority::Passive) != nullptr;
        break;
      case Op::Repel:
        acted = who->Repel(direction, repel) != nullptr;
        break;
      case Op::StrikeFly:
        who->StrikeFly(direction, 3.0f, who->agentContext());
        // The call's own result is not used. Forced movement right after it, before any tick,
        // shows that the knock-up was accepted.
        acted = ForceMoving(who);
        break;
      case Op::Stiff:
        who->Stiff(2.0f, who->agentContext());
        acted = Playing(who) == AnimationActionType::NormalHited;
        break;
      case Op::Die:
        who->Die(nullptr);
        acted = who->IsDead();
        break;
    }
    EXPECT_EQ(acted, !row.refused);
  }
}

TEST_F(AgentReactionTest, AStaggerCostsOneDrawAndEqualRatesStaggerOnlyOnADrawOfZero) {
  auto capture = std::make_unique<platform::engine::LogCapture>();
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  // Counts from the start of the capture, so the expected totals run on: 20 after the loop, then
  // 21.
  auto draws = [&] {
    int n = 0;
    for (const auto& e : capture->Entries()) n += e.message.find("GetRandom") != std::string::npos ? 1 : 0;
    return n;
  };
  agent->fightProperty().SetProperty(AgentPropertyType::ResisStiffRate, 0.5f);
  for (int i = 0; i < 20; ++i) agent->Stiff(0.5f, agent->agentContext());
  EXPECT_EQ(draws(), 20);
  // 0.5 - 0.5 = 0 is below every draw but 0.
  EXPECT_EQ(Playing(agent), AnimationActionType::None);
  // 0 - 0.5 is negative, so no draw can lead to a stagger, yet one is still used up.
  agent->Stiff(0.0f, agent->agentContext());
  EXPECT_EQ(draws(), 21) << "a rate of 0 still draws";
  // With the resistance gone the difference is 1 - 0 = 1, which is enough for a certain stagger.
  agent->fightProperty().SetProperty(AgentPropertyType::ResisStiffRate, 0.0f);
  agent->Stiff(1.0f, agent->agentContext());
  EXPECT_EQ(Playing(agent), AnimationActionType::NormalHited);
  // The log sits on a game object of its own, which is taken down here so that it does not stay
  // behind for later tests.
  platform::engine::Object::Destroy(log->gameObject());
}

TEST_F(AgentReactionTest, ANegativeKnockDownLastsTwoSeconds) {
  auto handler = agent->HitDown(-1.0f, agent->agentContext(), AnimationPriority::Passive);
  ASSERT_NE(handler, nullptr);
  // The checks fall after 57 and 63 ticks, on either side of 2 s. The clip lasts only 1 s, so its
  // length is not what sets the time.
  Seconds(1.9f);
  EXPECT_FALSE(handler->finished());
  Seconds(0.2f);
  EXPECT_TRUE(handler->finished());
}

TEST_F(AgentReactionTest, ARepelThatCannotBeShownStillPushes) {
  // Index 3 is the Repelled clip. The agent reads the same list, so its repel has nothing left to
  // play.
  animations->animations.erase(animations->animations.begin() + 3);
  // No level here to apply the displacement: the control applies it itself.
  agent->movementControl()->selfMove = true;
  CurveLinearMotion* motion = agent->Repel({1.0f, 0.0f}, repel);
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(Playing(agent), AnimationActionType::None);
  Seconds(1.0f);
  EXPECT_GT(agent->position().x, 1.5f);
}

TEST_F(AgentReactionTest, AKnockUpCoversItsDistanceInOneSecondOnlyWhenItPlays) {
  agent->movementControl()->selfMove = true;
  // The direction has length 2, yet the agent must travel 3 and not 6: only the heading of the
  // vector counts.
  agent->StrikeFly({0.0f, 2.0f}, 3.0f, agent->agentContext());
  Seconds(1.1f);
  EXPECT_NEAR(agent->position().y, 3.0f, 0.05f);
  EXPECT_EQ(agent->position().x, 0.0f);

  // Index 2 is HittedFly. Unlike a repel, a knock-up without its clip does not move the agent.
  animations->animations.erase(animations->animations.begin() + 2);
  AgentEntity* other = Fresh();
  other->StrikeFly({1.0f, 0.0f}, 3.0f, other->agentContext());
  EXPECT_FALSE(ForceMoving(other));
}

// --- death ---

class AgentDeathTest : public AgentReactionTest {
 protected:
  // Differs from the 1 s death clip used below, so the two waits can be told apart.
  AgentDeathTest() { Common().dieToDisappearTime = 0.5f; }
};

TEST_F(AgentDeathTest, TheDeadLoseTheirActingPartsAtOnce) {
  agent->movementControl()->AddMotionData<LinearMotion>(LinearMotionArg{}, MotionPriority::Mechanics);
  auto buff = std::make_shared<BuffConfigAsset>();
  agent->buffManager()->AddBuff(buff, 10.0f, agent->agentContext());
  agent->AddAgentEffect(EmptyEffect());
  agent->abilityManager()->LearnReleasableAbility(std::make_shared<ReleasableAbilityConfigAsset>());
  // These asserts show that the parts exist first. Without them the checks after Die could pass on
  // an agent that had nothing to lose.
  ASSERT_EQ(agent->abilityManager()->GetAllReleasableAbility().size(), 1u);
  ASSERT_NE(agent->agentAI(), nullptr);
  ASSERT_NE(agent->collisionBehavior, nullptr);
  ASSERT_EQ(agent->buffEffectManager()->Count(), 1);
  // No tick follows, so whatever is gone below was removed inside Die and not by a later update.
  agent->Die(nullptr);
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());
  EXPECT_EQ(agent->agentAI(), nullptr);
  EXPECT_TRUE(agent->movementControl()->motionBehaviors().empty());
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::DisableFreeMove));
  EXPECT_TRUE(agent->buffManager()->GetAllBuffs().empty());
  EXPECT_EQ(agent->FindEffectManager()->Count(), 0);
  EXPECT_EQ(agent->collisionBehavior, nullptr);
  EXPECT_EQ(agent->GetBehavior<CollisionBehavior>(), nullptr);
}

TEST_F(AgentDeathTest, TheDeadDisappearAfterTheirDeathAnimationAndAreDestroyedFiveSecondsLater) {
  struct Row {
    const char* rule;
    float animation;  // 0: no death animation
    float disappears;
  } rows[] = {
      {"a death that cannot play disappears 0.5 s after death", 0.0f, 0.5f},
      {"a 1 s death animation, then 0.5 s", 1.0f, 1.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    // The clip stays in the shared list, so the row without a death animation has to run first.
    if (row.animation > 0.0f) Animation(AnimationActionType::Die, row.animation);
    AgentEntity* who = Fresh();
    // Reads as null once the agent is destroyed, so the last check need not touch who.
    platform::engine::ObjectRef<AgentEntity> ref(who);
    who->Die(nullptr);
    // In the second row the agent has not disappeared at 1.4 s but has by 1.6 s, and it still
    // exists at 6.4 s but not at 6.6 s. The five seconds therefore run from the disappearance, not
    // from the death.
    Seconds(row.disappears - 0.1f);
    EXPECT_FALSE(who->CheackFlagState(AgentFlagState::Disappeared));
    Seconds(0.2f);
    EXPECT_TRUE(who->CheackFlagState(AgentFlagState::Disappeared));
    Seconds(4.8f);
    EXPECT_NE(ref.Get(), nullptr);
    Seconds(0.2f);
    EXPECT_EQ(ref.Get(), nullptr);
  }
}

TEST_F(AgentDeathTest, WithoutACommonConfigTheDeadDisappearAtOnce) {
  // Without this config there is no dieToDisappearTime to wait for, so a single tick is enough.
  configs->globalGameConfig->agentCommonConfig = {};
  agent->Die(nullptr);
  Tick();
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::Disappeared));
}

}  // namespace
}  // namespace GameLogic::test
