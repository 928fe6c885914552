// The character view from a script in a real interpreter: the agent hands
// out its view, whose companions, animation control and skin-change event
// the script drives.
#include "presentation/CharactorRepresentLua.h"

#include <gtest/gtest.h>

#include "battle/agents/AgentsLua.h"
#include "battle/effects/EffectsLua.h"
#include "battle/level/GameWorldLua.h"
#include "framework/FrameworkLua.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/CharacterFixture.h"
#include "presentation/PresentationLua.h"
#include "resources/ResourcesLua.h"
#include "ui/UILua.h"

namespace view::test {
namespace {

class CharactorRepresentLuaTest : public CharacterFixture {
 protected:
  CharactorRepresentLuaTest() {
    env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    GameLogic::RegisterGameWorldLua(*env);
    GameLogic::RegisterAgentsLua(*env);
    GameLogic::RegisterEffectsLua(*env);
    res::RegisterResourcesLua(*env);
    platform::gui::RegisterGuiLua(*env);
    ui::RegisterUiLua(*env);
    RegisterPresentationLua(*env);
  }
  ::testing::AssertionResult Run(std::string_view chunk) {
    // A failed Lua assert comes back as a result, not an exception. Turning it into an assertion
    // failure with message and traceback shows which script line failed.
    auto result = env->DoString(chunk, "test");
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().message << "\n" << result.error().traceback;
  }
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(CharactorRepresentLuaTest, AScriptGetsTheAgentsViewAndDrivesItsAnimation) {
  GameLogic::AgentEntity* agent = Hero();
  CharactorRepresent* view = ViewOf(agent);
  ASSERT_TRUE(env->SetGlobal("agent", agent).ok());
  // The view is local to this chunk, while fired and handler are globals, because the second chunk
  // and the final check need them after this one has ended.
  ASSERT_TRUE(Run(R"(
    local view = agent:GetAgentRepresent()
    assert(view ~= nil and view.changeSkinState == 0)
    assert(view.entityClient ~= nil and view.timelinePlayer ~= nil and view.characterState ~= nil)
    assert(view.hangUpSystem ~= nil and view.animator.animator ~= nil)
    assert(view.animator:PlayAnimation("attack", 1, 1.5))
    assert(not view.animator:PlayAnimation("no such", 1, 1))
    view.disableHpBar = true
    fired = 0
    handler = function() fired = fired + 1 end
    view.ChangeSkinFinishEvent:Add(handler)
    view:SetVisiable(false)
  )"));
  EXPECT_EQ(State(agent)->GetCurrent(3)->animation().name, "attack");
  EXPECT_EQ(State(agent)->GetCurrent(3)->timeScale, 1.5f);
  EXPECT_TRUE(view->disableHpBar);
  // SetVisiable(false) switches off the position node of the client, which is where hiding can be
  // observed.
  EXPECT_FALSE(ClientOf(agent)->viewPositionNode.Get()->activeSelf());
  view->ChangeSkinFinishEvent.Invoke();
  // Remove has to recognise the very function that Add was given, although it arrives through a
  // separate call and a freshly fetched view.
  ASSERT_TRUE(Run("view = agent:GetAgentRepresent(); view.ChangeSkinFinishEvent:Remove(handler)"));
  view->ChangeSkinFinishEvent.Invoke();
  // The first Invoke raises the count to 1. The second comes after the removal and must not reach
  // the script.
  EXPECT_EQ(env->GetGlobal<int>("fired").value(), 1);
}

}  // namespace
}  // namespace view::test
