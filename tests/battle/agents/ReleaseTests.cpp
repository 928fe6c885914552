/*
 * Drives releasable abilities from start to end, and checks the traces they leave on the agent:
 * flags, facing, mana, events and the list of known abilities. Some tests call the ability
 * directly, others go through the agent's release behaviour or its AI, which add their own
 * refusals and the mana cost. Simulated time moves only when a test ticks or runs the world, so an
 * expectation placed straight after a call checks what that call did at once. Two logs collect the
 * results: finish events arrive in `ends`, and action lists write to `seen`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/effects/AbilityEffectItems.h"
#include "battle/level/GameLevel.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;
using Flag = AgentFlagState;

// Both AIs are switched off here, so a release starts only when a test asks for it. Tests about
// the AI either call DoAIBehavior themselves or set Active again.
class ReleaseTest : public AbilityFixture {
 protected:
  ReleaseTest() {
    Bounds(40.0f, 40.0f);
    auto config = Config();
    // The mana tests count from this maximum: a full agent reads 100, and one paid release costing
    // 10 leaves 90.
    config->SetProperty(AgentPropertyType::MaxMp, 100.0f);
    // The first argument is the camp, so these two are hostile to each other. The enemy stands at
    // negative x, which lets a test see the agent turn toward it.
    agent = Make(1, {0.0f, 0.0f}, config);
    enemy = Make(2, {-2.0f, 0.0f});
    Join();
    agent->agentAI()->Active = false;
    enemy->agentAI()->Active = false;
    behavior = agent->releaseAbilityBehavior();
    agent->agentEventBroadcaster().AddEventCallback<FinishReleseAbilityEvent>(
        fw::Delegate<void(const FinishReleseAbilityEvent&)>::Keyed({this, 1}, [this](const FinishReleseAbilityEvent& e) {
          // A finished release aimed at the enemy logs "finished at enemy". Any target other than
          // that one agent, a missing one included, logs "at none".
          ends.push_back(std::string(e.finish ? "finished " : "stopped ") +
                         (e.abilityTarget.Get() == enemy ? "at enemy" : "at none"));
        }));
    // Time has already passed when a test body begins, so tests set their deadlines relative to
    // Now().
    RunSeconds(1);
  }
  static GameDataValue At(AgentEntity* target) { return GameDataValue(static_cast<platform::engine::Object*>(target)); }
  // Notes "<what>" when the list runs.
  RunableActionList Note(const std::string& what) {
    // The text is captured by value because the list runs long after Note has returned.
    return Calls([this, what](InvokeContext&) { seen.push_back(what); });
  }

  AgentEntity* agent = nullptr;
  AgentEntity* enemy = nullptr;
  ReleaseAbilityBehavior* behavior = nullptr;
  // One entry per ended release, in order. Tests also use its size to prove that a release ended
  // exactly once.
  std::vector<std::string> ends;
};

TEST_F(ReleaseTest, AReleaseCarriesItsDataFacesTheTargetAndEndsWithItsTimelines) {
  // The timeline lasts 0.5 s, so the later run of 0.6 s is enough for the release to end by
  // itself.
  auto config = Playing(Type::Little, 0.5, "fire");
  // This effect lives as long as the release: its flag is counted once while releasing and is gone
  // after the end.
  config->releasingEffect = FlagEffect(Flag::Fear);
  ReleasableAbility* ability = Learn(agent, config);
  std::vector<bool> finishes;
  ability->OnFinishReleaseEvent.Add(
      fw::Delegate<void(bool)>::Keyed({this, 2}, [&finishes](bool finish) { finishes.push_back(finish); }));
  ReleaseAbilityArg arg;
  arg.radis = 2.5f;
  ability->ReleseAbility(At(enemy), nullptr, arg);
  ASSERT_TRUE(ability->isReleasing);
  ReleaseAbilityContext data;
  ASSERT_TRUE(ability->invokeContext().GetData(data));
  EXPECT_EQ(data.arg.radis, 2.5f);
  EXPECT_EQ(data.target.Get(), enemy);
  EXPECT_EQ(data.chargingDuration, 0.0f);
  EXPECT_EQ(ability->invokeContext().currentTarget(), enemy);
  EXPECT_EQ(ReleasableAbility::FromContext(ability->invokeContext()), ability);
  // -1 means no camp is locked as hostile, the normal case; a confused release puts the target's
  // camp here.
  EXPECT_EQ(ability->invokeContext().lockHostileCamp, -1);
  EXPECT_LT(agent->forward().x, 0.0f) << "turned toward the enemy on its left";
  EXPECT_FLOAT_EQ(ability->lastReleaseTime, Now());
  // The small skill's lock and the timeline's.
  EXPECT_EQ(FlagCount(agent, Flag::DisableFreeMove), 2);
  EXPECT_EQ(FlagCount(agent, Flag::Fear), 1);
  // Had this call started anything, its locks would add to the two already held and a second
  // finish would be logged below.
  ability->ReleseAbility(At(enemy), nullptr, arg);
  EXPECT_EQ(FlagCount(agent, Flag::DisableFreeMove), 2) << "a second start while releasing does nothing";
  RunUntil(Now() + 0.6f);
  EXPECT_FALSE(ability->isReleasing);
  EXPECT_GT(ability->lastFinishReleaseTime, 0.0f);
  EXPECT_EQ(FlagCount(agent, Flag::DisableFreeMove), 0);
  EXPECT_EQ(FlagCount(agent, Flag::Fear), 0);
  EXPECT_EQ(finishes, std::vector<bool>{true});
  EXPECT_EQ(ends, std::vector<std::string>{"finished at enemy"});
}

// Agent and ally share camp 1. Confusion makes the release store the target's camp as the hostile
// one, so the filter, which judges through the context, accepts the ally and rejects the camp 2
// enemy.
TEST_F(ReleaseTest, AConfusedReleaseTreatsTheTargetsCampAsHostile) {
  AgentEntity* ally = Make(1, {2.0f, 0.0f});
  Join();
  agent->agentState()->AddFlagState(Flag::Confusion);
  ReleasableAbility* ability = Learn(agent, Playing(Type::Normal, 1.0));
  ability->ReleseAbility(At(ally), nullptr, {});
  EXPECT_EQ(ability->invokeContext().lockHostileCamp, 1);
  AgentTargetFilter hostile(CampRalation::Hostile);
  EXPECT_TRUE(hostile.FilterAgent(ally, ability->invokeContext()));
  EXPECT_FALSE(hostile.FilterAgent(enemy, ability->invokeContext()));
}

TEST_F(ReleaseTest, ARefusedStartLeavesTheAbilityIdleAndCostsNothing) {
  // No timeline is added to this config, and the start is refused. A later test adds one to the
  // same kind of config and sees it start.
  auto config = AutoTarget(Type::Little);
  config->manaCost = 10;
  ReleasableAbility* ability = Learn(agent, config);
  EXPECT_FALSE(behavior->ReleseAbility(ability, At(enemy), {}));
  EXPECT_FALSE(ability->isReleasing);
  EXPECT_EQ(ability->lastFinishReleaseTime, 0.0f);
  // The agent could afford the cost of 10, so an untouched 100 shows that a refused start takes no
  // mana.
  EXPECT_EQ(agent->agentState()->GetMp(), 100.0f);
  EXPECT_EQ(FlagCount(agent, Flag::DisableFreeMove), 0);
  EXPECT_TRUE(ends.empty());
  // The try stays pending.
  behavior->TryReleaseAbility(ability, enemy);
  EXPECT_EQ(behavior->currentTryAbility(), ability);
}

TEST_F(ReleaseTest, AStopRunsTheStopActionsAndReportsNotFinished) {
  auto config = Playing(Type::Normal, 2.0);
  config->stopAbilityAction = Note("stop action");
  ReleasableAbility* ability = Learn(agent, config);
  std::vector<bool> finishes;
  ability->OnFinishReleaseEvent.Add(
      fw::Delegate<void(bool)>::Keyed({this, 2}, [&finishes](bool finish) { finishes.push_back(finish); }));
  ability->ReleseAbility(At(enemy), nullptr, {});
  RunUntil(Now() + 0.2f);
  // No time runs between this call and the checks, so the stop action, both notifications and the
  // clearing of the timeline director must all happen inside it.
  ability->StopReleseAbility();
  EXPECT_FALSE(ability->isReleasing);
  EXPECT_EQ(seen, std::vector<std::string>{"stop action"});
  EXPECT_EQ(finishes, std::vector<bool>{false});
  EXPECT_EQ(ends, std::vector<std::string>{"stopped at enemy"});
  EXPECT_EQ(agent->timelineDirector()->currentBehavior(), nullptr);
}

// Listeners on the timeline handler must find the ability already idle and its end already
// reported. The first pass hears "finished, idle, 1 ends told", the second "stopped, idle, 2 ends
// told".
TEST_F(ReleaseTest, TheReleaseEndsBeforeTheSubscribersOfItsTimelineHandlerHearTheEnd) {
  ReleasableAbility* ability = Learn(agent, Playing(Type::Normal, 0.5));
  for (const bool finish : {true, false}) {
    ability->ReleseAbility(At(enemy), nullptr, {});
    // The handler is read after each start, and the listener is added again for each release.
    ASSERT_NE(ability->timelineHandler(), nullptr);
    std::vector<std::string> heard;
    ability->timelineHandler()->FinishEvent.Add(fw::Delegate<void(bool)>::Keyed({this, 3}, [&](bool f) {
      heard.push_back(std::string(f ? "finished" : "stopped") + (ability->isReleasing ? ", releasing" : ", idle") +
                      ", " + std::to_string(ends.size()) + " ends told");
    }));
    if (finish) {
      RunUntil(Now() + 0.6f);
    } else {
      ability->StopReleseAbility();
    }
    // The size is read after the end, so it matches what the listener saw only if the finish event
    // was logged before the listener ran.
    EXPECT_EQ(heard, std::vector<std::string>{std::string(finish ? "finished" : "stopped") + ", idle, " +
                                              std::to_string(ends.size()) + " ends told"});
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"finished at enemy", "stopped at enemy"}));
}

TEST_F(ReleaseTest, ImmunityDueAfterTheStopNeverStarts) {
  auto late = Playing(Type::Little, 2.0);
  // Immunity is due at 0.5 s but the stop comes at 0.3 s. The extra second then runs well past the
  // due time, so a start left scheduled would show up as a raised flag.
  late->immuneControlStartTime = 0.5f;
  ReleasableAbility* ability = Learn(agent, late);
  ability->ReleseAbility(At(enemy), nullptr, {});
  RunUntil(Now() + 0.3f);
  EXPECT_EQ(FlagCount(agent, Flag::StopBehaviorImmune), 0);
  ability->StopReleseAbility();
  RunSeconds(1);
  EXPECT_EQ(FlagCount(agent, Flag::StopBehaviorImmune), 0);
  EXPECT_EQ(FlagCount(agent, Flag::DisplacementImmune), 0);

  auto now = Playing(Type::Little, 2.0);
  // A negative start time grants immunity at once: both flags are counted before any time runs.
  now->immuneControlStartTime = -1.0f;
  ReleasableAbility* immune = Learn(agent, now);
  immune->ReleseAbility(At(enemy), nullptr, {});
  EXPECT_EQ(FlagCount(agent, Flag::StopBehaviorImmune), 1);
  EXPECT_EQ(FlagCount(agent, Flag::DisplacementImmune), 1);
  immune->StopReleseAbility();
  EXPECT_EQ(FlagCount(agent, Flag::StopBehaviorImmune), 0);
}

TEST_F(ReleaseTest, FreeReleasesAreCountedDown) {
  auto config = Playing(Type::Normal, 0.1);
  config->manaCost = 10;
  ReleasableAbility* ability = Learn(agent, config);
  // The first two releases use up the free count and leave mana at 100; the third finds it at zero
  // and pays 10.
  behavior->noReleaseManaCostCount = 2;
  std::vector<float> mp;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(behavior->ReleseAbility(ability, At(enemy), {}));
    mp.push_back(agent->agentState()->GetMp());
    // 0.2 s outlasts the 0.1 s timeline, so each release has ended before the next one is asked
    // for.
    RunUntil(Now() + 0.2f);
  }
  EXPECT_EQ(mp, (std::vector<float>{100.0f, 100.0f, 90.0f}));
  EXPECT_EQ(behavior->noReleaseManaCostCount, 0);
}

TEST_F(ReleaseTest, AReactionBlocksReleasesAndTheDecision) {
  ReleasableAbility* ability = Learn(agent, Playing(Type::Normal, 1.0));
  TimeLineArg arg;
  // A passive timeline stands for a reaction such as a stagger. While it plays, both forms of
  // IsEnableRelese refuse, whether or not an ability is named.
  arg.priority = AnimationPriority::Passive;
  auto stagger = std::make_shared<TimelineConfig>(Timeline(1.0));
  ASSERT_NE(agent->timeLineBehavior()->DoBehavior(arg, stagger, agent->agentContext()), nullptr);
  EXPECT_FALSE(behavior->IsEnableRelese());
  EXPECT_FALSE(behavior->IsEnableRelese(ability));
  EXPECT_FALSE(behavior->DoAIBehavior());
  EXPECT_TRUE(agent->agentAI()->DoAIBehavior()) << "the AI lets the behaviour play out";
}

// The AI hands its decision to the agent's own behaviour without the tests it
// has just made itself: what is left must still keep a blocked agent idle.
TEST_F(ReleaseTest, TheAIsDecisionReleasesOnlyWhatTheBehaviourWould) {
  ReleasableAbility* ability = Learn(agent, Playing(Type::Normal, 1.0));
  // One case: the flag to raise, if any, then whether the AI reports a decision and whether the
  // ability is releasing afterwards.
  struct Row {
    const char* what;
    std::optional<Flag> flag;
    bool decided;
    bool releases;
  };
  // The unblocked row has to stay last. It leaves the ability releasing, which would spoil the
  // expectation of any row after it.
  const Row rows[] = {
      {"released skills blocked", Flag::DisableReleaseSkill, false, false},
      {"normal attacks blocked", Flag::DisableReleaseNormalSkill, false, false},
      {"nothing blocked", std::nullopt, true, true},
  };
  for (const Row& row : rows) {
    if (row.flag) agent->agentState()->AddFlagState(*row.flag);
    EXPECT_EQ(agent->agentAI()->DoAIBehavior(), row.decided) << row.what;
    EXPECT_EQ(ability->isReleasing, row.releases) << row.what;
    // Lifting the flag keeps one row's block from deciding the next.
    if (row.flag) agent->agentState()->RemoveFlagState(*row.flag);
  }
}

TEST_F(ReleaseTest, TheAIReleasesNormalAttacksPacedByTheAttackInterval) {
  agent->fightProperty().SetProperty(AgentPropertyType::AttackInterval, 0.5f);
  ReleasableAbility* ability = Learn(agent, Playing(Type::Normal, 0.2));
  // Here the world's ticks drive the AI, so it has to be active.
  agent->agentAI()->Active = true;
  std::vector<float> starts;
  float last = -1.0f;
  for (int i = 0; i < 60; ++i) {
    Tick();
    // A start is seen as a change of lastReleaseTime, so a release that spans many ticks is
    // recorded once.
    if (ability->lastReleaseTime != last) starts.push_back(last = ability->lastReleaseTime);
  }
  ASSERT_GE(starts.size(), 3u);
  // The least gap is the 0.2 s timeline plus the 0.5 s interval, so the interval counts from the
  // end of an attack. The small tolerance absorbs float rounding.
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 0.7f - 1e-3f);
}

TEST_F(ReleaseTest, AfterReleaseActionsRunOnFinishedReleasesOnly) {
  auto config = Playing(Type::Normal, 0.2, "taught");
  // This effect item teaches the ability for as long as the effect lasts, so the ability is looked
  // up by its config instead of coming from Learn.
  auto item = std::make_shared<LearnAbilityEffect>();
  item->ability = config;
  auto note = std::make_shared<CallAction>();
  note->run = [this](InvokeContext&) { seen.push_back("after release"); };
  item->affterReleaseActions.actionList.push_back(note);
  auto effect = std::make_shared<EntityEffectConfig>();
  effect->AddEntityEffectItem(item);
  auto handle = agent->AddAgentEffect(effect);
  ReleasableAbility* ability = agent->abilityManager()->GetReleasableAbility(config.get());
  ASSERT_NE(ability, nullptr);
  ability->ReleseAbility(At(enemy), nullptr, {});
  // This release is cut short and must leave no note; the second one runs its full 0.2 s and
  // leaves exactly one.
  ability->StopReleseAbility();
  EXPECT_TRUE(seen.empty());
  ability->ReleseAbility(At(enemy), nullptr, {});
  RunUntil(Now() + 0.3f);
  EXPECT_EQ(seen, std::vector<std::string>{"after release"});
  handle->Remove();
  EXPECT_EQ(agent->abilityManager()->GetReleasableAbility(config.get()), nullptr);
}

TEST_F(ReleaseTest, AnAfterReleaseActionThatEndsItsLearningEffectRemovesTheAbilityOnce) {
  auto config = Playing(Type::Normal, 0.2, "taught");
  // Declared before the action that captures it by reference, and filled only when the effect is
  // added. The action runs later, at the end of the release, when the handle is set.
  std::shared_ptr<EffectHandle> handle;
  auto item = std::make_shared<LearnAbilityEffect>();
  item->ability = config;
  auto end = std::make_shared<CallAction>();
  end->run = [&](InvokeContext&) { handle->Remove(); };
  item->affterReleaseActions.actionList.push_back(end);
  auto effect = std::make_shared<EntityEffectConfig>();
  effect->AddEntityEffectItem(item);
  handle = agent->AddAgentEffect(effect);
  ReleasableAbility* ability = agent->abilityManager()->GetReleasableAbility(config.get());
  ASSERT_NE(ability, nullptr);
  ASSERT_TRUE(behavior->ReleseAbility(ability, At(enemy), {}));
  // The finished release runs the action, which removes the effect and with it the ability, while
  // that release is still being wound up. The ability pointer must not be used after this.
  RunUntil(Now() + 0.3f);
  EXPECT_EQ(agent->abilityManager()->GetReleasableAbility(config.get()), nullptr);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_FALSE(behavior->IsReleasingAbility());
  RunSeconds(1);
}

TEST_F(ReleaseTest, ReleasesAreStoppedOneSecondAfterGameOver) {
  world->SetGameLevel(std::make_unique<RecordingLevel>(*world, rec));
  // The 5 s timeline cannot run out within the test, so the end seen below can only come from the
  // game over.
  ReleasableAbility* ability = Learn(agent, Playing(Type::Ultimate, 5.0));
  behavior->ReleseAbility(ability, At(enemy), {});
  ASSERT_TRUE(ability->isReleasing);
  world->gameLevel()->GameOver();
  EXPECT_EQ(agent->agentAI(), nullptr);
  // Taken once because Now() moves on: the checks at 0.95 s and 1.05 s bracket the one second
  // delay.
  const float over = Now();
  RunUntil(over + 0.95f);
  EXPECT_TRUE(ability->isReleasing);
  RunUntil(over + 1.05f);
  EXPECT_FALSE(ability->isReleasing);
  EXPECT_EQ(ends, std::vector<std::string>{"stopped at enemy"});
}

// Removals while the release machinery is on the stack: each must end the
// release once and leave nothing behind (the sanitizer build runs these).
TEST_F(ReleaseTest, ASignalThatRemovesTheReleasingAbilityEndsItOnce) {
  auto config = AutoTarget(Type::Little);
  // The signal captures this pointer by reference because the ability exists only after Learn,
  // which needs the finished config.
  ReleasableAbility* ability = nullptr;
  config->timelineActions.push_back(Timeline(1.0, {{0.1, Calls([&](InvokeContext&) {
                                                      agent->abilityManager()->RemoveReleasableAbility(ability);
                                                    })}}));
  config->stopAbilityAction = Note("stop action");
  ability = Learn(agent, config);
  ASSERT_TRUE(behavior->ReleseAbility(ability, At(enemy), {}));
  // The signal fires at 0.1 s of a 1 s timeline, so the ability is removed from inside its own
  // release. That counts as a stop: the stop action runs once and the event says "stopped".
  RunUntil(Now() + 0.5f);
  EXPECT_EQ(ends, std::vector<std::string>{"stopped at enemy"});
  EXPECT_EQ(seen, std::vector<std::string>{"stop action"});
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());
  EXPECT_FALSE(behavior->IsReleasingAbility());
  EXPECT_EQ(FlagCount(agent, Flag::DisableFreeMove), 0);
  RunSeconds(1);
}

// Three ways to lose an ability in one test. The log is never cleared, so its size must go 1, 2,
// 3; a release reported twice would break the count.
TEST_F(ReleaseTest, RemovalWhileReleasingAloneAtDeathAndFromAFinishListener) {
  ReleasableAbility* alone = Learn(agent, Playing(Type::Little, 1.0));
  alone->ReleseAbility(At(enemy), nullptr, {});
  agent->abilityManager()->RemoveReleasableAbility(alone);
  EXPECT_EQ(ends.size(), 1u);

  ReleasableAbility* listened = Learn(agent, Playing(Type::Normal, 0.2));
  // The listener removes the ability while that ability is still announcing its own finish.
  listened->OnFinishReleaseEvent.Add(fw::Delegate<void(bool)>::Keyed(
      {this, 3}, [&](bool) { agent->abilityManager()->RemoveReleasableAbility(listened); }));
  listened->ReleseAbility(At(enemy), nullptr, {});
  RunUntil(Now() + 0.3f);
  EXPECT_EQ(ends.size(), 2u);
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());

  ReleasableAbility* dying = Learn(agent, Playing(Type::Little, 1.0));
  dying->ReleseAbility(At(enemy), nullptr, {});
  // Death must end the release and empty the ability list within the call, since both are checked
  // before time runs again.
  agent->Die(nullptr);
  EXPECT_EQ(ends.size(), 3u);
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());
  RunSeconds(1);
}

TEST_F(ReleaseTest, AnAgentDisposedWithAPendingTryLeavesNothingBehind) {
  auto config = Playing(Type::Normal, 1.0);
  // The target stands 15 units away against a reach of 0.5, so the try cannot become a release and
  // stays pending.
  config->maxReleseDistance = 0.5f;
  ReleasableAbility* ability = Learn(agent, config);
  AgentEntity* far = Make(2, {15.0f, 0.0f});
  Join();
  behavior->TryReleaseAbility(ability, far);
  ASSERT_EQ(behavior->currentTryAbility(), ability);
  far->releaseAbilityBehavior()->lockedEnemy = agent;
  // From here on the fixture's agent and behaviour pointers must not be used; the checks go
  // through the other agent.
  agent->Destroy();
  RunSeconds(1);
  EXPECT_EQ(far->releaseAbilityBehavior()->lockedEnemy.Get(), nullptr);
  // The only other agent left is the fixture's enemy, which shares camp 2 with the searcher, so
  // nothing hostile can be found.
  EXPECT_EQ(far->releaseAbilityBehavior()->AutoFindEnemyTarget(*config), nullptr);
}

}  // namespace
}  // namespace GameLogic::test
