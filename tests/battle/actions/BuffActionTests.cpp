/*
 * Runs the actions that add and remove buffs and effects against a live agent, then checks what
 * the agent still carries. A shared fixture sets up a catalogue from which the random additions
 * pick, two agents, and a context whose current target is the first of them. Where chance is
 * involved, the tests also count the random draws by reading the battle log, because an extra or
 * missing draw would shift every later result of a seeded battle. Timed cases let the world run
 * for whole seconds and look again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/BuffActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/LocalBattleLog.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

// An agent with a buff catalogue in the configuration registry and the
// world's draws read back from the battle log.
class BuffActionTest : public EffectFixture {
 protected:
  // The log capture is a member, so it already listens when this body starts. Draws made during
  // setup would therefore be counted by a test's first Draws call. The catalogue is shared with
  // the configuration registry, so buffs a test adds to it later are seen by the actions too.
  BuffActionTest() {
    configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
    configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
    catalogue = std::make_shared<BuffConfigMap>();
    configs->globalGameConfig->buffConfigs = catalogue;
    battleLog = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    agent = Make(1);
    other = Make(1);
    Join();
    context = InvokeContext(agent);
    context.SetCurrentTarget(agent);
  }
  // The fixture holds these two components by raw pointer only, so it destroys the game objects it
  // created itself.
  ~BuffActionTest() override {
    platform::engine::Object::Destroy(battleLog->gameObject());
    platform::engine::Object::Destroy(configs->gameObject());
  }
  // Makes the buff stackable, so that one agent can hold several of the same configuration, as the
  // removal by filter needs.
  std::shared_ptr<BuffConfigAsset> Catalogued(std::string name, BuffEffectType type = BuffEffectType::Positive) {
    auto config = std::make_shared<BuffConfigAsset>();
    config->buffName = std::move(name);
    config->buffEffectType = type;
    config->superposition = true;
    catalogue->configs.push_back(config);
    return config;
  }
  // The world's draws logged since the last call.
  int Draws() {
    // Recounts the whole log each time and returns only the increase: with 1 draw seen before and
    // 1 in the log now, the result is 0. Calling it and ignoring the result resets the count.
    int n = 0;
    for (const auto& e : capture.Entries()) n += e.message.find("GetRandom") != std::string::npos ? 1 : 0;
    const int counted = n - m_drawsSeen;
    m_drawsSeen = n;
    return counted;
  }
  int BuffCount(const std::shared_ptr<BuffConfigAsset>& config) { return agent->buffManager()->GetBuffCount(config.get()); }
  static EntityEffect Slot(std::shared_ptr<EntityEffectConfig> config, bool removeWithParent = false) {
    EntityEffect slot;
    slot.config = std::move(config);
    slot.removeWithParent = removeWithParent;
    return slot;
  }

  platform::engine::LogCapture capture;
  ConfigManager* configs = nullptr;
  std::shared_ptr<BuffConfigMap> catalogue;
  LocalBattleLog* battleLog = nullptr;
  AgentEntity* agent = nullptr;
  AgentEntity* other = nullptr;
  InvokeContext context;

 private:
  int m_drawsSeen = 0;
};

// Each of the first three buffs is barred by a different exclusion: one is already held, one is
// immune and one shares its name with a held buff. Only "free" remains, and picking it still costs
// one draw.
TEST_F(BuffActionTest, RandomBuffDrawsOnceEvenForOneCandidateAndNeverForNone) {
  auto held = Catalogued("held");
  auto immune = Catalogued("immune");
  auto sameName = Catalogued("named");
  auto free = Catalogued("free");
  agent->buffManager()->AddBuff(held, 0.0f, context);
  // A separate object outside the catalogue with the same name, so the same-buff rule does not
  // match it and only the same-name rule can bar the catalogued one.
  auto namesake = std::make_shared<BuffConfigAsset>();
  namesake->buffName = "named";
  agent->buffManager()->AddBuff(namesake, 0.0f, context);
  auto filter = std::make_shared<BuffFilter>();
  filter->name = "immune";
  agent->buffManager()->AddBuffImmune(filter);
  // Drops whatever the setup above drew.
  Draws();

  RandomAddBuffCmdAction action;
  action.target = CurrentTarget();
  action.excludeImmunedBuff = action.excludeSameBuff = action.excludeSameNameBuff = true;
  action.duration = Number(5.0f);
  action.Run(context);
  EXPECT_EQ(Draws(), 1);
  EXPECT_EQ(BuffCount(free), 1);

  agent->buffManager()->AddBuffImmune([] {
    auto f = std::make_shared<BuffFilter>();
    f->name = "free";
    return f;
  }());
  // No candidate is left now: "free" is immune and, since the first run, also held. The count of 1
  // below is the buff from that run.
  action.Run(context);
  EXPECT_EQ(Draws(), 0);
  EXPECT_EQ(BuffCount(free), 1);
}

// A negative duration ends the action before any draw, while zero is a valid duration that adds
// the buff.
TEST_F(BuffActionTest, RandomBuffDurationZeroAddsAndBelowZeroDoesNot) {
  auto only = Catalogued("only");
  RandomAddBuffCmdAction action;
  action.target = CurrentTarget();
  action.duration = Number(-1.0f);
  action.Run(context);
  EXPECT_EQ(BuffCount(only), 0);
  EXPECT_EQ(Draws(), 0);
  action.duration = Number(0.0f);
  action.Run(context);
  EXPECT_EQ(BuffCount(only), 1);
}

// The catalogue holds one buff of each type, so the outcome depends on the type asked for and not
// on the draw.
TEST_F(BuffActionTest, RandomBuffTakesItsPoolFromTheEffectType) {
  auto good = Catalogued("good", BuffEffectType::Positive);
  auto bad = Catalogued("bad", BuffEffectType::Nagtive);
  RandomAddBuffCmdAction action;
  action.target = CurrentTarget();
  action.buffEffectType = BuffEffectType::Nagtive;
  action.Run(context);
  EXPECT_EQ(BuffCount(bad), 1);
  EXPECT_EQ(BuffCount(good), 0);
}

// The variable's type tells the outcomes apart: Int -1 when no buff matched, Float seconds when
// one was removed. Code reading it must look at the type first.
TEST_F(BuffActionTest, RandomRemovalStoresTheLeftTimeOrMinusOne) {
  auto config = Catalogued("b");
  RandomRemoveBuffCmdAction action;
  action.target = CurrentTarget();
  action.buffFilter.name = "b";

  action.Run(context);
  EXPECT_EQ(Draws(), 0);
  EXPECT_TRUE(context.GetValue("").IsNull());

  action.leftTimeToVariable = "left";
  action.Run(context);
  const GameDataValue none = context.GetValue("left");
  EXPECT_EQ(none.type, GameDataValue::Type::Int);
  EXPECT_EQ(none.intValue(), -1);

  agent->buffManager()->AddBuff(config, 4.0f, context);
  RunSeconds(1);
  action.Run(context);
  // Covers both runs since the last count: the one that found nothing drew nothing, and this one
  // drew once.
  EXPECT_EQ(Draws(), 1);
  const GameDataValue left = context.GetValue("left");
  EXPECT_EQ(left.type, GameDataValue::Type::Float);
  // Four seconds less the one that has run leaves just under 3.
  EXPECT_GT(left.value.floatValue, 2.9f);
  EXPECT_LT(left.value.floatValue, 3.0f);
  EXPECT_EQ(BuffCount(config), 0);
}

TEST_F(BuffActionTest, RemovalByFilterTakesEveryMatch) {
  auto a = Catalogued("a");
  auto b = Catalogued("b");
  for (int i = 0; i < 3; ++i) agent->buffManager()->AddBuff(a, 0.0f, context);
  agent->buffManager()->AddBuff(b, 0.0f, context);
  RemoveBuffAction action;
  action.target = CurrentTarget();
  action.buffFilter.name = "a";
  action.Run(context);
  EXPECT_EQ(BuffCount(a), 0);
  EXPECT_EQ(BuffCount(b), 1);
}

TEST_F(BuffActionTest, RemovingTheCurrentEffectCanTakeItsParentBuffToo) {
  for (bool includeParentBuff : {false, true}) {
    SCOPED_TRACE(includeParentBuff);
    auto config = Catalogued("carrier");
    config->effect = Effect({Item("buff")});
    auto buff = agent->buffManager()->AddBuff(config, 0.0f, context);
    ASSERT_TRUE(buff && buff->effectHandle());
    // Kept apart from the buff so that it can still be asked after the action may have ended both.
    const auto carried = buff->effectHandle();
    // Starting the child in the carried effect's context is what makes that effect, and through it
    // the buff, its parent.
    auto child = agent->buffEffectManager()->ActiveEffect(Slot(Effect({Item("child")}), true), carried->context);
    ASSERT_TRUE(child);
    // The action works out what to remove from the context it runs in, so it must be given the
    // child's and not the fixture's.
    InvokeContext inChild = child->context;
    RemoveCurrentEffectAction action;
    action.includeParentBuff = includeParentBuff;
    action.Run(inChild);
    EXPECT_FALSE(child->isListed());
    EXPECT_EQ(carried->isListed(), !includeParentBuff);
    EXPECT_EQ(buff->isActived(), !includeParentBuff);
    // Leaves the agent clean for the second pass, which adds a buff of the same name.
    agent->buffManager()->RemoveAllBuffs();
  }
}

TEST_F(BuffActionTest, AllAgentEffectStopsAtItsCountLimit) {
  ToAllAgentEffectCommandAction action;
  action.agentFilterArg.isIncludeSelf = true;
  action.effect = Slot(Effect({Item("e")}));
  // With a limit of 1 the first agent gets the effect and the second gets none.
  action.countLimit = 1.0f;
  action.duration = 1.0f;
  action.Run(context);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 1);
  EXPECT_EQ(other->buffEffectManager()->Count(), 0);
  // The effect lasts one second, so it is gone before the next run and the sum of 2 below comes
  // from that run alone.
  RunSeconds(1);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 0);

  // Zero means no limit: both agents get the effect.
  action.countLimit = 0.0f;
  action.Run(context);
  EXPECT_EQ(agent->buffEffectManager()->Count() + other->buffEffectManager()->Count(), 2);
}

TEST_F(BuffActionTest, AnEffectOfTheListGoesAfterItsDurationDespiteALongerLifetime) {
  RandomAddBuffInRangeCommandAction action;
  action.target = CurrentTarget();
  action.effects = {Slot(Effect({Item("e")}))};
  action.duration = Number(2.0f);
  action.Run(context);
  // A list with a single entry still costs one draw.
  EXPECT_EQ(Draws(), 1);
  ASSERT_EQ(agent->buffEffectManager()->Count(), 1);
  // The effect's own lifetime is stretched to 10 seconds, yet the action's removal after 2 must
  // still take it.
  agent->buffEffectManager()->Effects().front()->SetDuration(10.0f);
  RunSeconds(1);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 1);
  RunSeconds(1);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 0);
}

TEST_F(BuffActionTest, TheTimedRemovalIsHarmlessOnceTheEffectOrItsAgentIsGone) {
  RandomAddBuffInRangeCommandAction action;
  action.target = CurrentTarget();
  action.effects = {Slot(Effect({Item("e")}))};
  action.duration = Number(1.0f);
  action.Run(context);
  // Ends the effect while its removal at one second is still pending; running two seconds takes
  // the world past that moment.
  agent->buffEffectManager()->DisableAllEffects();
  RunSeconds(2);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 0);

  context.SetCurrentTarget(other);
  action.Run(context);
  // The same with the whole agent gone before the removal falls due.
  other->Destroy();
  RunSeconds(2);
  EXPECT_EQ(agents->GetAgent(other->entityId()), nullptr);
}

}  // namespace
}  // namespace GameLogic::test
