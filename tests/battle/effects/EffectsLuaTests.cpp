/*
 * Runs script chunks against the effect and buff bindings and checks both sides: asserts inside
 * the chunk, then values read back in C++. The fixture registers the config classes and the script
 * interfaces, builds one effect and two buffs, and hands them with a joined agent to the scripts
 * as globals. The configs are passed by reference, so the tests can tell a shared config from a
 * copy, by address or through the Conflict rule, which refuses a second activation of the same
 * config.
 */
#include "battle/effects/EffectsLua.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentsLua.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/GlobalGameConfig.h"
#include "framework/FrameworkLua.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace GameLogic::test {
namespace {

// The members belong to the derived class, so the script environment and its references are
// destroyed before the base fixture and its world.
class EffectsLuaTest : public AgentFixture {
 protected:
  EffectsLuaTest() : env(platform::lua::LuaEnv::Create()) {
    // Configs reach the scripts as records of their registered classes.
    RegisterBattleConfigClasses();
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    RegisterEffectsLua(*env);
    auto item = std::make_shared<AddAgentPropertyEffect>();
    // Adds a flat 10 to Attack, a difference the tests can read from the agent's properties.
    item->property = {PropertyCalcType::Absolute, AgentPropertyType::Attack, {10.0f, {}}};
    effect->AddEntityEffectItem(item);
    // A copy of the config would be let in a second time.
    effect->sameHostSuperposition = EffectSuperposition::Conflict;
    rage->buffName = "Rage";
    rage->buffEffectType = BuffEffectType::Positive;
    rage->effect = effect;
    // Root has a type but no effect, so it serves filter matching, while rage is the buff that
    // gets added.
    root->buffName = "Root";
    // The field is a plain integer mask rather than the enum, hence the cast.
    root->buffType = static_cast<std::int16_t>(BuffType::Root);
    EXPECT_TRUE(env->SetGlobal("effect", fw::AssetRef<EntityEffectConfig>(effect)).ok());
    EXPECT_TRUE(env->SetGlobal("rage", fw::AssetRef<BuffConfigAsset>(rage)).ok());
    EXPECT_TRUE(env->SetGlobal("root", fw::AssetRef<BuffConfigAsset>(root)).ok());
    agent = Make(1);
    Join();
    EXPECT_TRUE(env->SetGlobal("agent", agent).ok());
  }

  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }
  // Goes through the fight property, so the result includes what active effects add.
  float Attack() const { return agent->fightProperty().GetProperty(AgentPropertyType::Attack); }

  std::unique_ptr<platform::lua::LuaEnv> env;
  std::shared_ptr<EntityEffectConfig> effect = std::make_shared<EntityEffectConfig>();
  std::shared_ptr<BuffConfigAsset> rage = std::make_shared<BuffConfigAsset>();
  std::shared_ptr<BuffConfigAsset> root = std::make_shared<BuffConfigAsset>();
  AgentEntity* agent = nullptr;
};

TEST_F(EffectsLuaTest, AFilterBuiltByAScriptMatchesTheVerySameConfigs) {
  // The criteria are alternatives: a new filter does not match rage, and one fitting criterion is
  // enough. Root | Control is 6, and root, with 4, matches by the one bit they share; the name
  // "nobody" fits neither buff and does not stop the match.
  ASSERT_TRUE(Run(R"(
    assert(GameLogic.BuffType.Property == 1 and GameLogic.BuffType.Control == 2 and GameLogic.BuffType.Root == 4)
    assert(GameLogic.BuffEffectType.None == 0 and GameLogic.BuffEffectType.Nagtive == 2)
    filter = GameLogic.BuffFilter.New()
    assert(not filter:IsMatch(rage) and #filter.buffs == 0)
    filter.buffs = { root, rage }
    assert(#filter.buffs == 2 and filter.buffs[1].buffName == "Root" and filter.buffs[2].buffName == "Rage")
    assert(filter:IsMatch(rage))
    filter.buffs = {}
    filter.buffEffectType = 1
    assert(filter.buffEffectType == GameLogic.BuffEffectType.Positive)
    assert(filter:IsMatch(rage) and not filter:IsMatch(root))
    filter.buffType = GameLogic.BuffType.Root | GameLogic.BuffType.Control
    filter.name = "nobody"
    assert(filter:IsMatch(root))
    filter.buffs = { rage })"));
  auto* filter = env->GetGlobal<BuffFilter*>("filter").value();
  ASSERT_NE(filter, nullptr);
  ASSERT_EQ(filter->buffs.size(), 1u);
  // Same address as the fixture's config, so the list went through the script without being
  // copied.
  EXPECT_EQ(filter->buffs[0].get(), rage.get());
  EXPECT_EQ(filter->name, "nobody");
  // An element that is not a buff config makes the whole chunk fail instead of being skipped.
  EXPECT_FALSE(Run("filter.buffs = { 3 }"));
}

TEST_F(EffectsLuaTest, AnEffectOfAScriptsAssetActsOnTheAgentAndIsUndoneByItsHandle) {
  // Taken before the effect comes on, so the test does not depend on the agent's authored attack
  // value.
  const float base = Attack();
  ASSERT_TRUE(Run(R"(
    local asset = GameLogic.EffectConfigAsset.New()
    assert(asset.effect == nil)
    asset.effect = effect
    handle = agent:AddAgentEffect(asset.effect)
    assert(handle.isActived)
    assert(agent:AddAgentEffect(effect) == nil)
    attack = agent.fightProperty:GetProperty(GameLogic.AgentPropertyType.Attack, 0))"));
  // The second AddAgentEffect() in the chunk was refused and returned nil, so the bonus counts
  // once: base + 10, not base + 20.
  EXPECT_EQ(env->GetGlobal<float>("attack").value(), base + 10.0f);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 1);
  // The handle may be removed twice from a script; the second call must not raise an error.
  ASSERT_TRUE(Run("handle:Remove() assert(not handle.isActived) handle:Remove()"));
  EXPECT_EQ(Attack(), base);
  EXPECT_EQ(agent->buffEffectManager()->Count(), 0);
}

TEST_F(EffectsLuaTest, ABuffAddedByAScriptIsAnnouncedToItsHandlers) {
  // The refused second AddBuff() must leave no entry in seen. The list is compared inside the same
  // chunk with no tick between, so handlers registered as Syn have to run within the calls
  // themselves.
  ASSERT_TRUE(Run(R"(
    seen = {}
    local function Note(kind) return function(e) seen[#seen + 1] = kind .. " " .. e.buff.buffConfig.buffName end end
    agent.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.AddBuff, Note("add"), GameLogic.EventDispatcheType.Syn)
    agent.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.RemoveBuff, Note("remove"), GameLogic.EventDispatcheType.Syn)
    buff = agent.buffManager:AddBuff(rage, 3)
    assert(buff.isActived and buff.hostAgent == agent and agent.buffManager:GetBuffCount(rage) == 1)
    assert(agent.buffManager:AddBuff(rage, 3) == nil)
    buff:Remove()
    assert(not buff.isActived and agent.buffManager:GetBuffByName("Rage") == nil)
    assert(table.concat(seen, ",") == "add Rage,remove Rage", table.concat(seen, ",")))"));
}

}  // namespace
}  // namespace GameLogic::test
