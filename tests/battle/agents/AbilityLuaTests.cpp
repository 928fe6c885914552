/*
 * Checks that Lua scripts can work with abilities: learn, find and remove them through the
 * manager, steer the release behaviour and the AI, and receive release events. The fixture
 * registers the bindings in a new Lua environment and publishes an agent and an enemy as globals.
 * The tests run chunks through Run, and a Lua assert that fails makes the chunk, and so the test,
 * fail. Globals outlive a chunk, so a later chunk in the same test can read what earlier handlers
 * stored.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentsLua.h"
#include "battle/level/GameWorldLua.h"
#include "framework/FrameworkLua.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace GameLogic::test {
namespace {

class AbilityLuaTest : public AbilityFixture {
 protected:
  AbilityLuaTest() : env(platform::lua::LuaEnv::Create()) {
    Bounds(40.0f, 40.0f);
    // The bindings are registered before the globals are set, so the environment knows the entity
    // types when the two agents are handed to it.
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    // The AI stays active here, unlike in a fixture that switches it off; the test that drives the
    // release behaviour turns it off from its script.
    agent = Walker(1.0f);
    enemy = Make(2, {3.0f, 0.0f});
    Join();
    EXPECT_TRUE(env->SetGlobal("agent", agent).ok());
    EXPECT_TRUE(env->SetGlobal("enemy", enemy).ok());
  }
  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }

  // Members of a derived class are destroyed before its base, so the environment and the script's
  // references go before the world that the base fixture holds.
  std::unique_ptr<platform::lua::LuaEnv> env;
  AgentEntity* agent = nullptr;
  AgentEntity* enemy = nullptr;
};

// GetReleasableAbility takes a config and gives one ability, or takes a filter and gives a list:
// only "fire" has a mana cost, so the costMana filter finds 1 of the 2 learned. Lookups by name or
// type give nil when nothing matches, not an empty list. Reading a removed ability raises a Lua
// error, which pcall turns into false. The same passive at level 2 is refused the second time,
// since only a higher level is accepted.
TEST_F(AbilityLuaTest, ScriptsLearnFindAndRemoveAbilitiesThroughTheManager) {
  ASSERT_TRUE(Run(R"(
    local T = GameLogic.ReleasableAbilityType
    config = GameLogic.ReleasableAbilityConfigAsset.New()
    config.abilityName = "fire"
    config.abilityType = T.Little
    config.coolDown = 3
    config.manaCost = 5
    assert(config.abilityTarget == nil)
    config.abilityTarget = GameLogic.ReleasableAbilityTargetSelector.New{ findType = 1 }
    assert(config.abilityTarget.findType == 1)
    local manager = agent.abilityManager
    local fire = manager:LearnReleasableAbility(config)
    local normal = manager:LearnReleasableAbility(GameLogic.ReleasableAbilityConfigAsset.New())
    assert(fire.config.abilityName == "fire" and fire.config.coolDown == 3)
    assert(manager:GetReleasableAbility(config) == fire)
    local filter = GameLogic.ReleasableAbilityFilter.New()
    filter.costMana = true
    local costing = manager:GetReleasableAbility(filter)
    assert(#costing == 1 and costing[1] == fire)
    assert(#manager:GetReleasableAbilityWithName("fire") == 1)
    assert(manager:GetReleasableAbilityWithName("water") == nil)
    assert(#manager:GetAllReleasableAbility() == 2)
    fire.releasablePriority = 3
    fire:EnableRelese(false)
    assert(fire.disableRelease == 1 and not fire:IsEnableRelese())
    manager:RemoveReleasableAbility(fire)
    assert(manager:GetReleasableAbilityWithType(T.Little) == nil)
    local ok = pcall(function() return fire.releasablePriority end)
    assert(not ok, "a removed ability's handle is dead")
    local passive = GameLogic.PassiveAbilityConfigAsset.New()
    passive.abilityId = "thorns"
    passive.level = 2
    assert(manager:LearnPassiveAbility(passive).actived)
    assert(manager:LearnPassiveAbility(passive) == nil)
    assert(#manager:GetAllPassiveAbility() == 1)
    manager:RemoveAllAbilities()
    assert(#manager:GetAllReleasableAbility() == 0))"));
}

// The target selector is put on the config after learning, and FindTarget goes from nil to the
// enemy, so a learned ability keeps reading its shared config. Trying is not yet releasing:
// TryReleaseAbility stores the ability, the target and the argument, which read back until
// ClearCurrentTryAbility drops the attempt.
TEST_F(AbilityLuaTest, ScriptsDriveTheReleaseBehaviourAndTheAI) {
  ASSERT_TRUE(Run(R"(
    local behavior = agent.releaseAbilityBehavior
    local ai = agent.agentAI
    ai.stopReleaseAbility = true
    assert(ai.stopReleaseAbility and ai.releaseAbilityAIBehavior ~= nil)
    ai.Active = false
    behavior.lockedEnemy = enemy
    assert(behavior.lockedEnemy == enemy)
    behavior.noReleaseManaCostCount = 2
    local config = GameLogic.ReleasableAbilityConfigAsset.New()
    config.abilityType = GameLogic.ReleasableAbilityType.Normal
    config.maxReleseDistance = 1
    local ability = agent.abilityManager:LearnReleasableAbility(config)
    assert(behavior:IsEnableRelese() and behavior:IsEnableRelese(ability))
    assert(behavior:FindTarget(ability) == nil)
    config.abilityTarget = GameLogic.ReleasableAbilityTargetSelector.New{ findType = 0 }
    assert(behavior:FindTarget(ability) == enemy)
    local arg = GameLogic.ReleaseAbilityArg.New()
    arg.radis = 2
    assert(behavior:TryReleaseAbility(ability, enemy, arg))
    assert(behavior.currentTryAbility == ability and behavior.tryReleaseTarget == enemy)
    assert(behavior.releaseAbilityArg.radis == 2)
    assert(#behavior:GetAbilityToRelease({ ability }) == 1)
    behavior:ClearCurrentTryAbility()
    assert(behavior.currentTryAbility == nil and not behavior:IsReleasingAbility()))"));
}

TEST_F(AbilityLuaTest, ReleaseEventsReachScriptHandlersWithTheirAbilityAndTarget) {
  // The 0.2 s timeline keeps the release running, so the stop in the same chunk interrupts it and
  // the finish event reports false.
  auto config = Playing(ReleasableAbilityType::Normal, 0.2, "jab");
  Learn(agent, config);
  ASSERT_TRUE(Run(R"(
    seen = {}
    local E = GameLogic.AgentEvent
    agent.agentEvent:RegsiterLitsener(E.ReleseAbility, function(e)
      seen[#seen + 1] = "release " .. e.ability.config.abilityName .. " at " .. e.abilityTarget.entityId
    end, GameLogic.EventDispatcheType.Syn)
    agent.agentEvent:RegsiterLitsener(E.FinishReleseAbility, function(e)
      seen[#seen + 1] = "finish " .. tostring(e.finish)
    end, GameLogic.EventDispatcheType.Syn)
    local ability = agent.abilityManager:GetReleasableAbilityWithName("jab")[1]
    assert(agent.releaseAbilityBehavior:ReleseAbility(ability, enemy, GameLogic.ReleaseAbilityArg.New()))
    ability:StopReleseAbility())"));
  // No tick passes between the chunks. Both handlers are registered as Syn and must have run
  // during the dispatch, so the two entries are already there, in release and finish order.
  ASSERT_TRUE(Run(R"(
    assert(#seen == 2, #seen)
    assert(seen[1] == "release jab at " .. enemy.entityId, seen[1])
    assert(seen[2] == "finish false", seen[2]))"));
}

}  // namespace
}  // namespace GameLogic::test
