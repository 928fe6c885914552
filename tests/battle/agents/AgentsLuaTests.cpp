/*
 * Drives the agent bindings from Lua chunks: scripts build agents, change their state, attach
 * handlers and hold handles, and asserts inside the chunk or checks in C++ judge the outcome. The
 * fixture registers the framework, world and agent interfaces in one environment, then defines a
 * script helper that the tests call through Run. Globals set by one chunk stay visible to later
 * chunks and to GetGlobal, which is how a test passes an agent between Lua and C++.
 */
#include "battle/agents/AgentsLua.h"

#include <gtest/gtest.h>

#include <memory>

#include "battle/agents/AgentFixture.h"
#include "battle/level/GameWorldLua.h"
#include "framework/FrameworkLua.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace GameLogic::test {
namespace {

class AgentsLuaTest : public AgentFixture {
 protected:
  // MakeAgent reads the global character when it is called, so the global has to be set before a
  // test makes its first agent. The EXPECTs here report a broken setup without stopping the test
  // that follows.
  AgentsLuaTest() : env(platform::lua::LuaEnv::Create()) {
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    EXPECT_TRUE(env->SetGlobal("character", character.get()).ok());
    EXPECT_TRUE(Run(R"(
      function MakeAgent(camp, maxHp)
        local config = GameLogic.AgentConfig.New()
        config.characterConfig = character
        config.properties = { [GameLogic.AgentPropertyType.MaxHp] = maxHp, [GameLogic.AgentPropertyType.MaxMp] = 10 }
        local arg = GameLogic.CreateAgentArg.New()
        arg.camp = camp
        return GameLogic.GameWorld.agentManager:CreateAgent(arg, config)
      end)"));
  }

  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }

  // As a member of the derived class it is destroyed before the fixture base, so the script
  // environment goes before the objects its handles refer to.
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(AgentsLuaTest, ScriptsMakeAgentsAndReadTheirState) {
  // Raising MaxHp by 150 raises current hp along with it, from 150 to 300. The config still reads
  // 150 afterwards, because the change goes to the agent's own properties and not to the config it
  // was made from.
  ASSERT_TRUE(Run(R"(
    agent = MakeAgent(2, 150)
    assert(agent:GetMaxHp(false) == 150 and agent:GetMaxMp() == 10)
    assert(agent.agentState:GetHp() == 150 and agent.entityState:GetCamp() == 2)
    agent.fightProperty:AddPropertyValue(GameLogic.AgentPropertyType.MaxHp, 150)
    assert(agent.agentState:GetHp() == 300)
    assert(agent.agentState:AddFlagState(GameLogic.AgentFlagState.Fear))
    assert(agent.agentState.flagStates[GameLogic.AgentFlagState.Fear] == 1)
    assert(agent.agentConfig.properties[GameLogic.AgentPropertyType.MaxHp] == 150)
    assert(GameLogic.GameWorld.agentManager:GetAgent(agent.entityId) == agent))"));
  AgentEntity* agent = env->GetGlobal<AgentEntity*>("agent").value();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->GetMaxHp(false), 300);
}

TEST_F(AgentsLuaTest, ScriptsPushKnockAndStaggerAgents) {
  // A push of (1, 0) returns a motion and sets isForceMoving. One of (0.005, 0.005), about 0.007
  // long, is too short to give a direction and returns nil.
  ASSERT_TRUE(Run(R"(
    agent = MakeAgent(1, 100)
    local curve = GameLogic.SpeedCurve.New()
    curve:AddKey(0, 1, 0, 0)
    curve:AddKey(1, 1, 0, 0)
    curve:UpdateIntegral()
    local push = GameLogic.CurveMotionConfig.New(curve, 2, 0.5)
    assert(agent:Repel(platform.engine.Vector2.New(1, 0), push) ~= nil)
    assert(agent.movementControl.isForceMoving)
    assert(agent:Repel(platform.engine.Vector2.New(0.005, 0.005), push) == nil)
    -- Without animations there is nothing to knock down or fly with.
    assert(agent:HitDown(-1, 2) == false)
    agent:StrikeFly(platform.engine.Vector2.New(1, 0), 3)
    agent:Stiff(0.5))"));
}

TEST_F(AgentsLuaTest, PartsAreReadOnlyToScripts) {
  ASSERT_TRUE(Run("agent = MakeAgent(1, 100)"));
  // Even assigning a part to itself must fail, which shows that the write is refused whatever the
  // value. The writable field below is the control: assignment to an agent does work in general.
  EXPECT_FALSE(Run("agent.agentState = agent.agentState"));
  EXPECT_FALSE(Run("agent.fightProperty = nil"));
  EXPECT_TRUE(Run("agent.infiniteViewDistance = 2 assert(agent.infiniteViewDistance == 2)"));
}

TEST_F(AgentsLuaTest, AScriptHandlerIsFoundAgainByItsFunction) {
  // Registering the same function twice gives two registrations, and each removal takes off one.
  // Going to 50 therefore records "100>50" twice, going to 40 records "50>40" once, and going to
  // 30 records nothing: three entries.
  ASSERT_TRUE(Run(R"(
    agent = MakeAgent(1, 100)
    seen = {}
    function OnHp(record) seen[#seen + 1] = record.oldValue .. ">" .. record.newValue end
    agent.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.HpChagne, OnHp, GameLogic.EventDispatcheType.Syn)
    agent.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.HpChagne, OnHp, GameLogic.EventDispatcheType.Syn)
    agent.damageBahavior:SetHp(50)
    agent.agentEvent:RemoveLitsener(GameLogic.AgentEvent.HpChagne, OnHp)
    agent.damageBahavior:SetHp(40)
    agent.agentEvent:RemoveLitsener(GameLogic.AgentEvent.HpChagne, OnHp)
    agent.damageBahavior:SetHp(30)
    assert(#seen == 3 and seen[1] == "100>50" and seen[3] == "50>40", table.concat(seen, " ")))"));
}

TEST_F(AgentsLuaTest, AHandleToAGoneAgentRaisesALuaError) {
  ASSERT_TRUE(Run("agent = MakeAgent(1, 100) state = agent.agentState"));
  // The script still holds both globals after the entity is disposed. The agent handle must fail
  // at once; the handle to its state is checked after a frame has run.
  env->GetGlobal<AgentEntity*>("agent").value()->DisposeEntity();
  auto result = env->DoString("return agent:GetMaxHp(false)", "test");
  ASSERT_FALSE(result.ok());
  engine.RunFrame(0.0f);
  EXPECT_FALSE(env->DoString("return state:GetHp()", "test").ok());
}

TEST_F(AgentsLuaTest, AFailingNpcDelegateIsLoggedAndGivesNoAgent) {
  // The capture has to exist before the chunk runs, or the error logged during CreateAgent would
  // be missed.
  platform::engine::LogCapture capture;
  ASSERT_TRUE(Run(R"(
    local manager = GameLogic.GameWorld.agentManager
    manager.GetAgentConfigWithNpcIdDelegate = function(id) error("no npc " .. id) end
    assert(manager:CreateAgent(GameLogic.CreateAgentArg.New(), 7) == nil)
    manager.GetAgentConfigWithNpcIdDelegate = function(id)
      local config = GameLogic.AgentConfig.New()
      config.characterConfig = character
      config:SetProperty(GameLogic.AgentPropertyType.MaxHp, id)
      return config
    end
    assert(manager:CreateAgent(GameLogic.CreateAgentArg.New(), 7):GetMaxHp(false) == 7)
    assert(manager.GetAgentConfigWithNpcIdDelegate ~= nil))"));
  bool logged = false;
  // Lua's error puts the chunk position in front of the text, so the message is searched for a
  // part and not compared whole.
  for (const auto& e : capture.Entries()) logged |= e.message.find("no npc 7") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(AgentsLuaTest, ScriptsAddAndNegateDamageAdditionsAndCarryAttackSnapshots) {
  // Adding -a takes the fixed 5 back to 0, yet the result stays valid because the 0.3 from b
  // remains; b + (-b) has nothing left and is invalid. The tolerance covers 0.3 being stored as a
  // float and compared as a Lua double. The snapshot is 80 * 0.5 = 40 and is not attached to the
  // agent until a script assigns it.
  ASSERT_TRUE(Run(R"(
    local a = GameLogic.DamamgeAddition.New(0.1, 5, 0)
    local b = GameLogic.DamamgeAddition.New()
    b.finalCoefficien = 0.3
    local sum = a + b
    assert(sum.fixedValue == 5 and math.abs(sum.finalCoefficien - 0.3) < 1e-6)
    local back = sum + (-a)
    assert(back.fixedValue == 0 and back:IsValid())
    assert(not (b + (-b)):IsValid())
    local agent = MakeAgent(1, 100)
    agent.fightProperty:SetProperty(GameLogic.AgentPropertyType.Attack, 80)
    local p = GameLogic.AttackProperty.GetAttackProperty(agent, 0.5)
    assert(p.attack == 40 and p.damageType == GameLogic.DamageType.Normal)
    assert(agent.attackProperty == nil)
    agent.attackProperty = GameLogic.AttackPropertyBehavior.New(p)
    assert(agent.attackProperty.attackProperty.attack == 40)
    agent.attackProperty = nil
    assert(agent.attackProperty == nil))"));
}

}  // namespace
}  // namespace GameLogic::test
