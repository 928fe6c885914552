#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionBuilders.h"
#include "ActionFixture.h"
#include "battle/actions/AgentActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/AssetReader.h"

namespace GameLogic::test {
namespace {

using F = AgentFlagState;
using P = AgentPropertyType;

class AgentActionTest : public ActionFixture {
 public:
  void SetUp() override {
    host = Make(1);
    agent = Make(2);
    Join();
    context = InvokeContext(host);
    context.SetCurrentTarget(agent);
  }
  template <class A>
  static std::shared_ptr<A> On() {
    auto action = std::make_shared<A>();
    action->target = CurrentTarget();
    return action;
  }
  AgentStateBehavior& State() { return *agent->agentState(); }
  const auto& Shields() { return agent->armorBehavior()->armors(); }
  const TimeLineBehavior::HandlerPtr& Current() { return agent->timeLineBehavior()->currentBehavior(); }
  static AnimationActionConfig Animation(std::string name) {
    auto reference = std::make_shared<AnimationReference>();
    reference->animationName = std::move(name);
    reference->length = 5.0f;
    AnimationActionConfig config;
    config.animation = reference;
    return config;
  }
  // Starts the authored animation `name` at that priority through the action.
  void Animate(const char* name, AnimationPriority priority) {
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

  AgentEntity* host = nullptr;
  AgentEntity* agent = nullptr;
  InvokeContext context;
};

TEST_F(AgentActionTest, EachActionChangesOnlyWhatItNames) {
  struct Case {
    const char* sentence;
    std::function<void(AgentActionTest&)> run;
    std::function<bool(AgentActionTest&)> holds;
  };
  const Case cases[] = {
      {"two adds and one removal leave the flag on; a second removal turns it off",
       [](AgentActionTest& t) {
         auto add = On<ActiveAgentStateCmdAction>();
         add->flagState = F::DamageImmune;
         auto off = On<ActiveAgentStateCmdAction>();
         off->flagState = F::DamageImmune;
         off->remove = true;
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
         a->value = Number(3.0f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.agent->fightProperty().HasProperty(P::None); }},
      {"0 is still added by the single-property action",
       [](AgentActionTest& t) {
         auto a = On<AddAgentPropertyCmdAction>();
         a->propertyType = P::Attack;
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.agent->fightProperty().HasProperty(P::Attack); }},
      {"the list skips zeros and adds a Percentage entry's plain number",
       [](AgentActionTest& t) {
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
         a->value = Number(-2.7f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.Shields().size() == 1 && t.Shields()[0]->value == -2.0f; }},
      {"an animation of a type plays the agent's animation of that type with the arg and wrap mode",
       [](AgentActionTest& t) {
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
         t.Current()->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
             {&t, 1}, [&t](bool finished) { t.context.SetValue("finished", GameDataValue(finished)); }));
         Finish(AnimationPriority::None, true)->Run(t.context);
       },
       [](AgentActionTest& t) { return !t.Current() && t.context.GetValue("finished").GetBool(); }},
      {"a counter set to 4.99 stores 4",
       [](AgentActionTest& t) {
         auto a = On<SetAgentCounterAction>();
         a->counterId = "c";
         a->value = Number(4.99f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetCounter("c") == 4; }},
      {"adding -3.7 to a counter of 2 stops at 0",
       [](AgentActionTest& t) {
         t.State().SetCounter("c", 2);
         auto a = On<AddAgentCounterAction>();
         a->counterId = "c";
         a->value = Number(-3.7f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetCounter("c") == 0; }},
      {"mana -5 at 3 leaves 0",
       [](AgentActionTest& t) {
         t.State().SetMp(3.0f);
         auto a = On<AddManaAction>();
         a->value = Number(-5.0f);
         a->Run(t.context);
       },
       [](AgentActionTest& t) { return t.State().GetMp() == 0.0f; }},
      {"mana +5 stops at the maximum",
       [](AgentActionTest& t) {
         t.agent->fightProperty().SetProperty(P::MaxMp, 6.0f);
         t.State().SetMp(3.0f);
         auto a = On<AddManaAction>();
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
         EXPECT_EQ(t.agent->currentAgentAnimationConfig, a->agentAnimationConfig.shared());
       },
       [](AgentActionTest& t) { return t.agent->currentAgentAnimationConfig != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    SetUp();
    c.run(*this);
    EXPECT_TRUE(c.holds(*this));
  }
}

TEST_F(AgentActionTest, DeathNamesTheHostAsKiller) {
  std::string seen;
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

TEST_F(AgentActionTest, WithoutATargetNothingChanges) {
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
  EXPECT_FALSE(host->IsDead());
  EXPECT_TRUE(agent->armorBehavior()->armors().empty());
  EXPECT_FALSE(agent->timeLineBehavior()->currentBehavior());
  EXPECT_FALSE(agent->IsDead());
  EXPECT_FALSE(agent->agentState()->IsDisappeared());
}

TEST_F(AgentActionTest, AnimationActionsReadTheirAuthoredFields) {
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
  EXPECT_EQ(f->priority, AnimationPriority::None);
  EXPECT_TRUE(f->continueNext);
  EXPECT_NE(dynamic_cast<AddArmorAction*>(armour.get()), nullptr);
}

}  // namespace
}  // namespace GameLogic::test
