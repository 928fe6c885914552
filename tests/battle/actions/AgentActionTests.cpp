#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ActionBuilders.h"
#include "ActionFixture.h"
#include "battle/actions/AgentActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"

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
  EXPECT_FALSE(host->IsDead());
  EXPECT_FALSE(agent->IsDead());
  EXPECT_FALSE(agent->agentState()->IsDisappeared());
}

}  // namespace
}  // namespace GameLogic::test
