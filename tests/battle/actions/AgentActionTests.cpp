/*
 * Runs the agent actions one at a time against a small battle and checks what they leave on the
 * target agent. A host and an agent of different camps are made anew for each case, and a context
 * carries the host with the agent as current target, so an action that hit the wrong one would
 * show. A table of short rows covers single effects. Separate tests cover the killer named on
 * death, the after-release handlers of learned abilities, missing abilities or targets, and
 * reading from JSON. Recorded runs collect in the shared Seen() list, which has to be emptied
 * before each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/ActionFixture.h"
#include "battle/actions/AgentActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/data/AssetReader.h"

namespace GameLogic::test {
namespace {

using F = AgentFlagState;
using P = AgentPropertyType;

// Agents that learn and release abilities; their AI stays off, the tests decide.
class AgentActionTest : public AbilityFixture {
 public:
  // The base here is AbilityFixture and not ActionFixture, so the test classes have to be
  // registered by this constructor. Registration happens once per process; later calls find it
  // done.
  AgentActionTest() {
    RegisterTestActions();
    Bounds(40.0f, 40.0f);
  }
  // Runs once before each test and again for each row of the table test, so everything a case
  // depends on has to be reset here. The world is not rebuilt: agents of earlier rows stay in it.
  void SetUp() override {
    Seen().clear();
    host = Make(1);
    agent = Make(2);
    Join();
    // With the AI on, an agent could release an ability or start an animation by itself once time
    // runs, and the checks could no longer credit the action under test.
    host->agentAI()->Active = false;
    agent->agentAI()->Active = false;
    context = InvokeContext(host);
    context.SetCurrentTarget(agent);
  }
  // Works for actions with a `target` selector. The actions that select an ability have an
  // `ability` field instead, and the tests build those directly.
  template <class A>
  static std::shared_ptr<A> On() {
    auto action = std::make_shared<A>();
    action->target = CurrentTarget();
    return action;
  }
  AgentStateBehavior& State() { return *agent->agentState(); }
  // The action that teaches the agent `config`, with a recording after-release action.
  static std::shared_ptr<LearnReleseAbilityAction> Teach(const AbilityConfigPtr& config, bool enable,
                                                        std::int32_t priority = 0) {
    auto a = On<LearnReleseAbilityAction>();
    a->abilityConfigAsset = config;
    a->enableRelese = enable;
    a->releasablePriority = priority;
    // The recorder is the first entry of the list. Tests that append further actions count on that
    // order: "after" is noted before the appended action runs.
    auto after = std::make_shared<RecordingAction>();
    after->name = "after";
    a->affterReleaseActions.actionList.push_back(after);
    return a;
  }
  // Sets just the agent and leaves the other selector fields at their defaults. The tests use it
  // where the agent has one ability or none, so which one is meant is not in doubt.
  static AbilitySelector AgentsFirstAbility() {
    AbilitySelector s;
    s.agent = CurrentTarget();
    return s;
  }
  const AbilityManager::AbilityList& Abilities() { return agent->abilityManager()->GetAllReleasableAbility(); }
  // Null for an empty list and also for two or more abilities, so reaching an ability through it
  // also shows that no second entry was added.
  ReleasableAbility* Only() { return Abilities().size() == 1 ? Abilities().front() : nullptr; }
  const auto& Shields() { return agent->armorBehavior()->armors(); }
  const TimeLineBehavior::HandlerPtr& Current() { return agent->timeLineBehavior()->currentBehavior(); }
  static AnimationActionConfig Animation(std::string name) {
    auto reference = std::make_shared<AnimationReference>();
    // The rows that play animations never advance time, so a behaviour that is gone at the check
    // was ended by an action and did not run out.
    reference->animationName = std::move(name);
    reference->length = 5.0f;
    AnimationActionConfig config;
    config.animation = reference;
    return config;
  }
  // Starts the authored animation `name` at that priority through the action.
  void Animate(const char* name, AnimationPriority priority) {
    // Leaves animationActionType at its default, so the authored animation is the one played. The
    // context supplies the agent; with no current target nothing starts.
    auto a = On<DoAnimationAction>();
    a->arg.priority = priority;
    a->animationName = Animation(name);
    a->Run(context);
  }
  static std::shared_ptr<FinishCurrentAnimationAction> Finish(AnimationPriority priority, bool continueNext) {
    auto a = On<FinishCurrentAnimationAction>();
    a->priority = priority;
    a->continueNext = continueNext;
    return a;
  }

  // Both pointers and the context are replaced by each SetUp. A lambda should reach them through
  // the fixture it is given and not keep a copy from an earlier row.
  AgentEntity* host = nullptr;
  AgentEntity* agent = nullptr;
  InvokeContext context;
};

// Each row is a sentence, a step that acts and a predicate on the result. Expectations inside the
// step check states in between, or objects local to it, which the predicate can no longer see. An
// ASSERT there leaves just that lambda; the loop goes on to the predicate.
TEST_F(AgentActionTest, EachActionChangesOnlyWhatItNames) {
  struct Case {
    const char* sentence;
    std::function<void(AgentActionTest&)> run;
    std::function<bool(AgentActionTest&)> holds;
  };
  const Case cases[] = {
      {"learning a new then a known ability: one ability, the priority, two disabling counts, one handler",
       [](AgentActionTest& t) {
         // Both runs have to share one config object, since the second is meant to meet an ability
         // the agent already knows. Each run with enable off adds one disabling count, hence 2.
         const auto config = AbilityConfig(ReleasableAbilityType::Little, "fire");
         Teach(config, false, 3)->Run(t.context);
         Teach(config, false, 3)->Run(t.context);
         ASSERT_NE(t.Only(), nullptr);
         // The event is raised by hand, without a release. The unfinished call must record nothing
         // and the finished one exactly one "after"; two would mean that the second teaching had
         // added a second handler.
         t.Only()->OnFinishReleaseEvent.Invoke(false);
         t.Only()->OnFinishReleaseEvent.Invoke(true);
       },
       [](AgentActionTest& t) {
         return t.Only()->releasablePriority == 3 && t.Only()->disableRelease == 2 &&
                SeenNames() == std::vector<std::string>{"after"};
       }},
      {"two disabling runs need two enables",
       [](AgentActionTest& t) {
         // The count goes 2, 1, 0 over the first two enables. The third enable shows that it stays
         // at 0 and does not go to -1, which would swallow a later disable.
         const auto config = AbilityConfig(ReleasableAbilityType::Little);
         Teach(config, false)->Run(t.context);
         Teach(config, false)->Run(t.context);
         SetReleasableAbilityEnableAction enable;
         enable.ability = AgentsFirstAbility();
         enable.enable = true;
         enable.Run(t.context);
         EXPECT_EQ(t.Only()->disableRelease, 1);
         enable.Run(t.context);
         enable.Run(t.context);
       },
       [](AgentActionTest& t) { return t.Only()->disableRelease == 0; }},
      {"the priority action sets the selected ability's priority",
       [](AgentActionTest& t) {
         Learn(t.agent, AbilityConfig(ReleasableAbilityType::Little));
         SetReleasableAbilityPriorityAction a;
         a.ability = AgentsFirstAbility();
         a.priority = 5;
         a.Run(t.context);
       },
       [](AgentActionTest& t) { return t.Only()->releasablePriority == 5; }},
      {"each free-release run gives one more release without MP",
       [](AgentActionTest& t) {
         On<SetReleseAbilityNoManaCostAction>()->Run(t.context);
         On<SetReleseAbilityNoManaCostAction>()->Run(t.context);
       },
       [](AgentActionTest& t) { return t.agent->releaseAbilityBehavior()->noReleaseManaCostCount == 2; }},
      {"releasing at once aims at the target the host finds for the ability",
       [](AgentActionTest& t) {
         // Nearer than the agents the earlier rows left at the origin.
         t.agent->SetPosition({10.0f, 0.0f});
         // The host stands 1 from the agent, while a host left at the origin by an earlier row is
         // 10 away, so the nearest enemy is this row's host.
         t.host->SetPosition({9.0f, 0.0f});
         ReleasableAbility* ability = Learn(t.agent, Playing(ReleasableAbilityType::Little, 1.0));
         ReleaseReleasableAbilityEnableAction a;
         a.ability = AgentsFirstAbility();
         a.Run(t.context);
         EXPECT_EQ(ability->releasaeTarget(), t.host);
       },
       [](AgentActionTest& t) { return t.Only()->isReleasing; }},
      {"releasing at once without a target to find does nothing",
       [](AgentActionTest& t) {
         // The ability has a timeline to play, so what holds the release back is the missing
         // target. The predicate also checks that the ability is not left waiting as the current
         // try.
         auto config = AbilityConfig(ReleasableAbilityType::Little);
         config->timelineActions.push_back(Timeline(1.0));
         Learn(t.agent, config);
         ReleaseReleasableAbilityEnableAction a;
         a.ability = AgentsFirstAbility();
         a.Run(t.context);
       },
       [](AgentActionTest& t) {
         return !t.Only()->isReleasing && t.agent->releaseAbilityBehavior()->currentTryAbility() == nullptr;
       }},
      {"two adds and one removal leave the flag on; a second removal turns it off",
       [](AgentActionTest& t) {
         auto add = On<ActiveAgentStateCmdAction>();
         add->flagState = F::DamageImmune;
         auto off = On<ActiveAgentStateCmdAction>();
         off->flagState = F::DamageImmune;
         off->remove = true;
         // Flags are counted, not switched: the count goes 1, 2, then 1 after the first removal,
         // which still reads as on, and 0 after the second.
         add->Run(t.context);
         add->Run(t.context);
         off->Run(t.context);
         EXPECT_TRUE(t.agent->CheackFlagState(F::DamageImmune));
         off->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.agent->CheackFlagState(F::DamageImmune); }},
      {"the None property is skipped by the single-property action",
       [](AgentActionTest& t) {
         auto a = On<AddAgentPropertyCmdAction>();
         // The value is deliberately not 0 and the property type is left at its default, so the
         // skip can only come from the type.
         a->value = Number(3.0f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.agent->fightProperty().HasProperty(P::None); }},
      {"0 is still added by the single-property action",
       [](AgentActionTest& t) {
         auto a = On<AddAgentPropertyCmdAction>();
         a->propertyType = P::Attack;
         // No value is set, so 0 is added. HasProperty tells an entry holding 0 from no entry at
         // all, which reading the value would not show.
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.agent->fightProperty().HasProperty(P::Attack); }},
      {"the list skips zeros and adds a Percentage entry's plain number",
       [](AgentActionTest& t) {
         // With 50 in place the two readings of 0.5 differ: added as a plain number it gives 50.5,
         // applied as a percentage it would give 75.
         t.agent->fightProperty().SetProperty(P::Defense, 50.0f);
         auto a = On<AddAgentPropertiesAction>();
         a->properties = {{PropertyCalcType::Absolute, P::Attack, Number(0.0f)},
                          {PropertyCalcType::Percentage, P::Defense, Number(0.5f)}};
         a->Run(t.context);
       },
       [](AgentActionTest& t) {
         return !t.agent->fightProperty().HasProperty(P::Attack) && t.agent->fightProperty().GetProperty(P::Defense) == 50.5f;
       }},
      {"armour 2.7 adds one shield of 2 at priority 0",
       [](AgentActionTest& t) {
         auto a = On<AddArmorAction>();
         // The fraction is cut off, not rounded: 2.7 gives 2, where rounding would give 3. The
         // shield and the behaviour's running total must agree on that.
         a->value = Number(2.7f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) {
         return t.Shields().size() == 1 && t.Shields()[0]->value == 2.0f && t.Shields()[0]->priority == 0 &&
                t.agent->armorBehavior()->currentValue == 2.0f;
       }},
      {"armour -2.7 still adds a shield, of -2",
       [](AgentActionTest& t) {
         auto a = On<AddArmorAction>();
         // Cutting goes toward zero, so -2.7 becomes -2 and not -3. A negative amount is not
         // filtered out and becomes a shield of its own.
         a->value = Number(-2.7f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.Shields().size() == 1 && t.Shields()[0]->value == -2.0f; }},
      {"an animation of a type plays the agent's animation of that type with the arg and wrap mode",
       [](AgentActionTest& t) {
         // The agent's set and the action each name an animation, so the name that plays tells
         // which source won. With a type given, the set's "stiff" is used and "authored" is
         // ignored. The arg's speed of 1 comes out as a playing speed of 2, so the arg is not the
         // final speed.
         auto set = std::make_shared<AgentAnimationConfig>();
         set->animations.push_back({AnimationActionType::Stiff, {Animation("stiff")}});
         t.agent->currentAgentAnimationConfig = set;
         auto a = On<DoAnimationAction>();
         a->arg.priority = AnimationPriority::Passive;
         a->arg.speed = 1.0f;
         a->animationActionType = AnimationActionType::Stiff;
         a->animationName = Animation("authored");
         a->wrapMode = DirectorWrapMode::Loop;
         a->Run(t.context);
       },
       [](AgentActionTest& t) {
         return t.Current() && t.Current()->animation()->animation->animationName == "stiff" &&
                t.Current()->priority() == AnimationPriority::Passive && t.Current()->speed() == 2.0f &&
                t.Current()->config()->wrapMode == DirectorWrapMode::Loop;
       }},
      {"an animation of type None plays the authored one",
       [](AgentActionTest& t) { t.Animate("authored", AnimationPriority::Normal); },
       [](AgentActionTest& t) {
         return t.Current() && t.Current()->animation()->animation->animationName == "authored";
       }},
      {"finishing at None stops a Normal behaviour",
       [](AgentActionTest& t) {
         t.Animate("swing", AnimationPriority::Normal);
         // Without this check an animation that never started would pass for one that was stopped.
         ASSERT_TRUE(t.Current());
         Finish(AnimationPriority::None, false)->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.Current(); }},
      {"finishing at None leaves a Passive behaviour running",
       [](AgentActionTest& t) {
         t.Animate("stagger", AnimationPriority::Passive);
         Finish(AnimationPriority::None, false)->Run(t.context);
       },
       [](AgentActionTest& t) { return t.Current() && t.Current()->priority() == AnimationPriority::Passive; }},
      {"finishing at Passive stops a Passive behaviour",
       [](AgentActionTest& t) {
         t.Animate("stagger", AnimationPriority::Passive);
         Finish(AnimationPriority::Passive, false)->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.Current(); }},
      {"continueNext ends even a Passive behaviour, as finished",
       [](AgentActionTest& t) {
         t.Animate("stagger", AnimationPriority::Passive);
         ASSERT_TRUE(t.Current());
         // The handler has to be added before the finish action runs. It stores the flag in the
         // context, where true tells an ending counted as finished from an interruption. Although
         // the priority is None, which alone spares a Passive behaviour, continueNext ends it.
         t.Current()->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
             {&t, 1}, [&t](bool finished) { t.context.SetValue("finished", GameDataValue(finished)); }));
         Finish(AnimationPriority::None, true)->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.Current() && t.context.GetValue("finished").GetBool(); }},
      {"a counter set to 4.99 stores 4",
       [](AgentActionTest& t) {
         auto a = On<SetAgentCounterAction>();
         a->counterId = "c";
         // Counters hold whole numbers and the fraction is dropped: 4.99 becomes 4, where rounding
         // would give 5.
         a->value = Number(4.99f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetCounter("c") == 4; }},
      {"adding -3.7 to a counter of 2 stops at 0",
       [](AgentActionTest& t) {
         t.State().SetCounter("c", 2);
         auto a = On<AddAgentCounterAction>();
         a->counterId = "c";
         // The sum falls below zero however -3.7 is made whole (2 - 3 = -1, 2 - 4 = -2), so the 0
         // comes from the lower limit.
         a->value = Number(-3.7f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetCounter("c") == 0; }},
      {"mana -5 at 3 leaves 0",
       [](AgentActionTest& t) {
         t.State().SetMp(3.0f);
         auto a = On<AddManaAction>();
         // 3 - 5 would be -2; mana is held at 0.
         a->value = Number(-5.0f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetMp() == 0.0f; }},
      {"mana +5 stops at the maximum",
       [](AgentActionTest& t) {
         t.agent->fightProperty().SetProperty(P::MaxMp, 6.0f);
         t.State().SetMp(3.0f);
         auto a = On<AddManaAction>();
         // 3 + 5 would be 8; the maximum of 6 set above cuts it.
         a->value = Number(5.0f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetMp() == 6.0f; }},
      {"disappearing adds one count that nothing here takes off",
       [](AgentActionTest& t) { On<DisappearAgentAction>()->Run(t.context); },
       [](AgentActionTest& t) { return t.State().IsDisappeared(); }},
      {"the look change sets the animation set",
       [](AgentActionTest& t) {
         auto a = On<DeformationAction>();
         a->agentAnimationConfig = std::make_shared<AgentAnimationConfig>();
         a->Run(t.context);
         // Compared here because the action is local to this step. It checks for the very same
         // object, while the predicate can only see that some set is present.
         EXPECT_EQ(t.agent->currentAgentAnimationConfig, a->agentAnimationConfig.shared());
       },
       [](AgentActionTest& t) { return t.agent->currentAgentAnimationConfig != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    // Needed although the framework has already called it once: without fresh agents, shields,
    // flags and counters of one row would carry into the next.
    SetUp();
    c.run(*this);
    EXPECT_TRUE(c.holds(*this));
  }
}

TEST_F(AgentActionTest, DeathNamesTheHostAsKiller) {
  std::string seen;
  // The listener has to be in place before the action runs. Synchronous dispatch means that `seen`
  // is filled by the time Run returns, so no tick is needed before the check. A missing killer
  // would show as 0.
  world->worldEventManager().agentEvent.RegsiterLitsener<AgentDieEvent>(
      AgentEvent::Die,
      fw::Delegate<void(AgentEntity*, const AgentDieEvent&)>::Keyed({this, 1}, [&](AgentEntity* dead, const AgentDieEvent& e) {
        seen = std::to_string(dead->entityId()) + " by " + std::to_string(e.killer.Get() ? e.killer.Get()->entityId() : 0);
      }),
      EventDispatcheType::Syn);
  On<DieAction>()->Run(context);
  EXPECT_TRUE(agent->IsDead());
  EXPECT_EQ(seen, std::to_string(agent->entityId()) + " by " + std::to_string(host->entityId()));
}

TEST_F(AgentActionTest, AfterReleaseActionsRunInAChildOfTheTeachingContextAfterFinishedReleases) {
  // Written before the teaching action runs, so that the handler's context can find it later
  // through its parent.
  context.SetValue("taught", GameDataValue(true));
  auto teach = Teach(Playing(ReleasableAbilityType::Little, 0.5), true);
  auto seeTeaching = std::make_shared<CallAction>();
  seeTeaching->run = [](InvokeContext& child) {
    Seen().push_back(child.GetValue("taught").GetBool() ? "sees the teaching context" : "sees nothing");
  };
  teach->affterReleaseActions.actionList.push_back(seeTeaching);
  teach->Run(context);
  ReleasableAbility* ability = Only();
  ASSERT_NE(ability, nullptr);
  // The cast to the engine's base class picks the object form of GameDataValue for the release
  // target.
  const GameDataValue at(static_cast<platform::engine::Object*>(host));
  ability->ReleseAbility(at, nullptr, {});
  // The first release is cut short before any time passes, so it ends unfinished and must record
  // nothing. The second gets one second for a timeline of half a second, so it finishes and both
  // actions run in list order.
  ability->StopReleseAbility();
  EXPECT_TRUE(Seen().empty());
  ability->ReleseAbility(at, nullptr, {});
  RunSeconds(1);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"after target=" + std::to_string(agent->entityId()) + " state=0 host=" +
                                                  std::to_string(host->entityId()),
                                              "sees the teaching context"}));
  // What the handler writes stays in its own context.
  EXPECT_EQ(context.GetValue("ran.after").type, GameDataValue::Type::None);
}

TEST_F(AgentActionTest, AnAfterReleaseHandlerLivesExactlyAsLongAsItsAbility) {
  auto teach = Teach(Playing(ReleasableAbilityType::Little, 0.5), true);
  // A weak pointer watches the recorder without keeping it alive, so it can tell when the last
  // owner has let go.
  const std::weak_ptr<IRunableAction> after = teach->affterReleaseActions.actionList.front().shared();
  // A second action removes the ability while its handler runs.
  auto remove = std::make_shared<CallAction>();
  // The ability is looked up when the action runs, not now, since it is not learned yet. Removing
  // it from inside its own finish event is the hard case: the handler being run must survive until
  // its list is done.
  remove->run = [this](InvokeContext&) { agent->abilityManager()->RemoveReleasableAbility(Only()); };
  teach->affterReleaseActions.actionList.push_back(remove);
  teach->Run(context);
  ReleasableAbility* ability = Only();
  ASSERT_NE(ability, nullptr);
  // The handler owns its copy of the actions: the teaching record may go first.
  teach.reset();
  // Drops the test's own share of the remover, too, so that the learned ability's handler is what
  // still holds the actions.
  remove.reset();
  EXPECT_FALSE(after.expired());
  ability->ReleseAbility(GameDataValue(static_cast<platform::engine::Object*>(host)), nullptr, {});
  RunSeconds(1);
  EXPECT_EQ(SeenNames(), std::vector<std::string>{"after"});
  EXPECT_TRUE(Abilities().empty());
  // The ability is gone and its handler with it, which frees the recorder. The raw `ability`
  // pointer must not be used from here on.
  EXPECT_TRUE(after.expired());
  // Another second passes to show that no leftover handler records a second "after".
  RunSeconds(1);
  EXPECT_EQ(SeenNames(), std::vector<std::string>{"after"});
}

TEST_F(AgentActionTest, AbilityActionsWithoutTheirAbilityDoNothing) {
  // With no config there is nothing to learn, and the agent's list stays empty for the actions
  // below.
  Teach(nullptr, false)->Run(context);
  EXPECT_TRUE(Abilities().empty());
  // `enable` keeps its default, which makes this the disabling form. Had the count been kept
  // somewhere, the ability learned below would start with 1 and not 0.
  SetReleasableAbilityEnableAction disable;
  disable.ability = AgentsFirstAbility();
  disable.Run(context);
  SetReleasableAbilityPriorityAction priority;
  priority.ability = AgentsFirstAbility();
  priority.priority = 4;
  priority.Run(context);
  ReleaseReleasableAbilityEnableAction release;
  release.ability = AgentsFirstAbility();
  release.Run(context);
  // An ability learned afterwards is untouched by them.
  ReleasableAbility* later = Learn(agent, AbilityConfig(ReleasableAbilityType::Little));
  EXPECT_EQ(later->disableRelease, 0);
  EXPECT_EQ(later->releasablePriority, 0);
}

TEST_F(AgentActionTest, WithoutATargetNothingChanges) {
  // The context still has its host, so this also shows that the actions do not fall back on the
  // host when the current target is missing.
  context.SetCurrentTarget(nullptr);
  auto mana = On<AddManaAction>();
  mana->value = Number(5.0f);
  mana->Run(context);
  On<DieAction>()->Run(context);
  On<DisappearAgentAction>()->Run(context);
  auto armour = On<AddArmorAction>();
  armour->value = Number(3.0f);
  armour->Run(context);
  Animate("swing", AnimationPriority::Normal);
  // The host is checked as well as the former target: a death that fell back on the host would
  // show here.
  EXPECT_FALSE(host->IsDead());
  EXPECT_TRUE(agent->armorBehavior()->armors().empty());
  EXPECT_FALSE(agent->timeLineBehavior()->currentBehavior());
  EXPECT_FALSE(agent->IsDead());
  EXPECT_FALSE(agent->agentState()->IsDisappeared());
}

// The class is found by its "$type" name, so this relies on the registration in the fixture's
// constructor. Keys must match the field names letter for letter, odd spellings included, and
// enums are given as numbers: 2 reads as Passive, 201 as Stiff and wrapMode 1 as Loop. Renumbering
// an enum would change the meaning of authored data.
TEST_F(AgentActionTest, AbilityAndAnimationActionsReadTheirAuthoredFields) {
  std::vector<std::string> errors;
  auto animate = fw::AssetReader::Read<IRunableAction>("animate.json", R"({"$type": "GameLogic.DoAnimationAction",
      "arg": {"priority": 2, "speed": 0.5, "noStop": true}, "animationActionType": 201, "wrapMode": 1})", &errors);
  auto finish = fw::AssetReader::Read<IRunableAction>(
      "finish.json", R"({"$type": "GameLogic.FinishCurrentAnimationAction", "continueNext": true})", &errors);
  auto armour = fw::AssetReader::Read<IRunableAction>("armour.json", R"({"$type": "GameLogic.AddArmorAction"})", &errors);
  EXPECT_TRUE(errors.empty());
  auto* a = dynamic_cast<DoAnimationAction*>(animate.get());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->arg.priority, AnimationPriority::Passive);
  EXPECT_EQ(a->arg.speed, 0.5f);
  EXPECT_TRUE(a->arg.noStop);
  EXPECT_EQ(a->animationActionType, AnimationActionType::Stiff);
  EXPECT_EQ(a->wrapMode, DirectorWrapMode::Loop);
  auto* f = dynamic_cast<FinishCurrentAnimationAction*>(finish.get());
  ASSERT_NE(f, nullptr);
  // The JSON gives no priority, so this checks the default that authored records get when they
  // leave it out.
  EXPECT_EQ(f->priority, AnimationPriority::None);
  EXPECT_TRUE(f->continueNext);
  EXPECT_NE(dynamic_cast<AddArmorAction*>(armour.get()), nullptr);

  auto learn = fw::AssetReader::Read<IRunableAction>("learn.json", R"({"$type": "GameLogic.LearnReleseAbilityAction",
      "releasablePriority": 2, "enableRelese": true, "affterReleaseActions": {"delayTime": 1.5}})", &errors);
  auto enable = fw::AssetReader::Read<IRunableAction>("enable.json",
      R"({"$type": "GameLogic.SetReleasableAbilityEnableAction", "ability": {"currentAbility": true}, "enable": true})",
      &errors);
  EXPECT_TRUE(errors.empty());
  auto* l = dynamic_cast<LearnReleseAbilityAction*>(learn.get());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->releasablePriority, 2);
  EXPECT_TRUE(l->enableRelese);
  // The action list is a nested object, and its delay is read through it even though no actions
  // are given.
  EXPECT_EQ(l->affterReleaseActions.delayTime, 1.5f);
  auto* e = dynamic_cast<SetReleasableAbilityEnableAction*>(enable.get());
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->ability.currentAbility);
  EXPECT_TRUE(e->enable);
  // These records give just their type, so the loop checks that each name is registered and that
  // leaving out all fields is no error. The type is printed on failure because the three share one
  // file name.
  for (const char* type : {"SetReleasableAbilityPriorityAction", "SetReleseAbilityNoManaCostAction",
                           "ReleaseReleasableAbilityEnableAction"}) {
    const std::string json = std::string(R"({"$type": "GameLogic.)") + type + R"("})";
    EXPECT_NE(fw::AssetReader::Read<IRunableAction>("ability.json", json, &errors), nullptr) << type;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace GameLogic::test
