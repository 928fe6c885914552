/*
 * Drives an agent's movement control from Lua and checks the result on both sides: by asserts
 * inside the script, then by expectations on the same agent in C++. The fixture registers the
 * script interfaces in a new Lua environment and publishes one walker as the global agent. Chunks
 * of one test share that environment, so what a script leaves in a global is there for the next
 * chunk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentsLua.h"
#include "battle/level/GameWorldLua.h"
#include "framework/FrameworkLua.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;

class MovementLuaTest : public AgentFixture {
 protected:
  MovementLuaTest() : env(platform::lua::LuaEnv::Create()) {
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    agent = Walker(3.0f);
    EXPECT_TRUE(env->SetGlobal("agent", agent).ok());
  }

  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }

  std::unique_ptr<platform::lua::LuaEnv> env;
  AgentEntity* agent = nullptr;
};

TEST_F(MovementLuaTest, ScriptsPushAgentsAndReadTheControl) {
  ASSERT_TRUE(Run(R"(
    local c = agent.movementControl
    local arg = GameLogic.LinearMotionArg.New()
    arg.direction = platform.engine.Vector2.New(1, 0)
    arg.initSpeed = 3
    arg.maxDuration = 0.5
    assert(arg.initSpeed == 3 and arg.maxDuration == 0.5 and arg.maxSpeed == 0)
    c.selfMove = true
    motion = c:AddMotionData("GameLogic.LinearMotion", arg, GameLogic.MotionPriority.Forced)
    assert(motion ~= nil and c.isForceMoving)
    assert(c:AddMotionData("GameLogic.NoSuchMotion", arg, GameLogic.MotionPriority.Mechanics) == nil)
    c:OnUpdate()
    assert(c.isMechanicsMoving and c.mechanicsVelocity.x > 0.09)
    c.additionMotionVelocity = platform.engine.Vector2.New(0, 1)
    c.radius = 0.75
    assert(c.radius == 0.75 and c.additionMotionVelocity.y == 1))"));
  // One update at speed 3 gives a step of 0.1. The addition velocity of (0, 1) is set only after
  // that update, so y is still 0.
  EXPECT_EQ(agent->position(), (Vector2{0.1f, 0.0f}));
  EXPECT_EQ(agent->movementControl()->radius, 0.75f);
}

TEST_F(MovementLuaTest, ScriptsJoinBothEventsAndLoseDroppedMotions) {
  AgentEntity* target = Walker(3.0f, 1, {0.5f, 0.0f});
  ASSERT_TRUE(env->SetGlobal("target", target).ok());
  // The target stands 0.5 away and the stop distance is 1, so the first update already ends the
  // tracking. Starting to track has by then ended the walk to (5, 0), which puts "destination"
  // first in the list. RemoveMotionBehavior leaves the motion alive, as AddForceMotion takes it
  // again; StopAllMotion is what drops it. The handle goes into a global because a local would end
  // with this chunk.
  ASSERT_TRUE(Run(R"(
    local c = agent.movementControl
    ended = {}
    c.OnFinishTrackingEvent:Add(function(e) ended[#ended + 1] = e end)
    c.OnFinishMoveToDestinationEvent:Add(function() ended[#ended + 1] = "destination" end)
    c:MoveToDestination(platform.engine.Vector2.New(5, 0), 0)
    assert(c.movingToDestination and c.freeMoveDestination.x == 5)
    c:TrackTarget(target, 1)
    assert(c.trackingTarget == target and ended[1] == "destination")
    c:OnUpdate()
    assert(ended[2] == target and c.trackingTarget == nil)
    local arg = GameLogic.LinearMotionArg.New()
    arg.direction = platform.engine.Vector2.New(1, 0)
    arg.initSpeed = 1
    local m = c:AddMotionData("GameLogic.LinearMotion", arg, GameLogic.MotionPriority.Mechanics)
    c:RemoveMotionBehavior(m)
    c:AddForceMotion(m)
    assert(c.isForceMoving)
    c:StopAllMotion()
    dropped = m)"));
  // The control freed the motion it dropped: the script's handle is dead.
  const auto handedBack = env->DoString("agent.movementControl:AddMotionBehavior(dropped)", "test");
  ASSERT_FALSE(handedBack.ok());
  EXPECT_NE(handedBack.error().message.find("MotionBehavior behind this handle was destroyed"), std::string::npos)
      << handedBack.error().message;
  // The refused call must not have put any forced motion back.
  EXPECT_FALSE(agent->movementControl()->isForceMoving());
}

}  // namespace
}  // namespace GameLogic::test
