/*
 * Builds a battle control panel by hand, clicks its buttons through their onClick events and
 * checks the effect on the time scale, the battle world and the label. The fixture wires the
 * panel's references before the first frame, because start-up runs in that frame. Some tests
 * create a world first and others leave it out, to show that the panel works with and without a
 * battle.
 */
#include "presentation/debug/TestBattleControlPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/agents/AgentConfig.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

using platform::engine::GameObject;

class ControlPanelTest : public PresentationFixture {
 protected:
  ControlPanelTest() {
    GameObject* object = GameObject::Create("Panel");
    panel = object->AddComponent<TestBattleControlPanel>();
    panel->killAllButton = Child(object, "KillAll")->AddComponent<platform::gui::Button>();
    GameObject* speed = Child(object, "Speed");
    panel->speedButton = speed->AddComponent<platform::gui::Button>();
    label = Child(speed, "Text")->AddComponent<platform::gui::Text>();
    panel->audioVolumSlider = Child(object, "Volume")->AddComponent<platform::gui::Slider>();
  }
  // The time scale is static and the speed button changes it, so it is put back to 1 for the tests
  // that follow.
  ~ControlPanelTest() override { platform::engine::Time::SetTimeScale(1.0f); }
  static GameObject* Child(GameObject* parent, const char* name) {
    GameObject* child = GameObject::Create(name);
    child->AddComponent<platform::gui::RectTransform>();
    child->transform().SetParent(&parent->transform(), false);
    return child;
  }
  static void Click(platform::gui::Button* button) { button->onClick.Invoke(); }
  // Makes an agent with a config of its own, placed at x equal to its camp number, so two agents
  // of camp 2 share the spot (2, 0).
  GameLogic::AgentEntity* Agent(GameLogic::GameWorld* world, int camp) {
    auto config = std::make_shared<GameLogic::AgentConfig>();
    config->characterConfig = std::make_shared<GameLogic::CharacterConfig>();
    config->SetProperty(GameLogic::AgentPropertyType::MaxHp, 50.0f);
    GameLogic::CreateAgentArg where;
    where.camp = camp;
    where.position = {static_cast<float>(camp), 0.0f};
    return world->agentManager()->CreateAgent(where, config);
  }

  TestBattleControlPanel* panel = nullptr;
  platform::gui::Text* label = nullptr;
};

TEST_F(ControlPanelTest, TurnSpeedTogglesScaleStepsAndLabel) {
  GameLogic::GameWorld* world = World(false);
  Frames(1);
  struct Press {
    float scale;
    int steps;
    const char* label;
  };
  // The third press returns to 2, which tells a toggle from a counter that would climb further.
  const Press presses[] = {{2.0f, 2, "X2"}, {1.0f, 1, "X1"}, {2.0f, 2, "X2"}};
  for (const Press& p : presses) {
    Click(panel->speedButton.Get());
    EXPECT_EQ(platform::engine::Time::timeScale(), p.scale);
    EXPECT_EQ(world->updateStepCount, p.steps);
    EXPECT_EQ(label->text(), p.label);
  }
}

TEST_F(ControlPanelTest, StartSetsTheVolumeToHalfAndTheButtonsWorkWithoutABattle) {
  Frames(1);
  EXPECT_FLOAT_EQ(panel->audioVolumSlider.Get()->value(), 0.5f);
  // No world was created here, so this click has no agents to act on and only has to pass quietly.
  Click(panel->killAllButton.Get());
  Click(panel->speedButton.Get());
  EXPECT_EQ(platform::engine::Time::timeScale(), 2.0f);
}

TEST_F(ControlPanelTest, KillAllKillsEveryAgentOfTheRunningBattle) {
  GameLogic::GameWorld* world = World(false);
  // Agents of both camps are used, so a kill limited to one side would fail the check.
  std::vector<GameLogic::AgentEntity*> agents = {Agent(world, 1), Agent(world, 2), Agent(world, 2)};
  Frames(1);
  Click(panel->killAllButton.Get());
  for (GameLogic::AgentEntity* agent : agents) EXPECT_TRUE(agent->IsDead());
}

TEST_F(ControlPanelTest, AMissingReferenceIsLeftAlone) {
  GameObject* bare = GameObject::Create("Bare");
  auto* lone = bare->AddComponent<TestBattleControlPanel>();
  Frames(1);
  // None of this panel's references is set; the scale still goes from 1 to 2 although there is no
  // label to write to.
  lone->TurnSpeed();
  EXPECT_EQ(platform::engine::Time::timeScale(), 2.0f);
}

}  // namespace
}  // namespace view::test
