/*
 * Wires a test panel's buttons and slider to battle controls. Start attaches the listeners, after
 * which a click either kills every listed agent or switches between normal and double speed.
 * Missing widgets are skipped, and both actions can also be called directly.
 */
#include "presentation/debug/TestBattleControlPanel.h"

#include <vector>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/GameWorld.h"
#include "framework/text/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Graphic.h"

namespace view {

void TestBattleControlPanel::Start() {
  // The listeners belong to the widgets and may outlive the panel, so they hold a handle and check
  // it on each click.
  platform::engine::ObjectRef<TestBattleControlPanel> self(this);
  if (platform::gui::Button* button = killAllButton.Get()) {
    button->onClick.AddListener([self] {
      if (TestBattleControlPanel* panel = self.Get()) panel->KillAll();
    });
  }
  if (platform::gui::Button* button = speedButton.Get()) {
    button->onClick.AddListener([self] {
      if (TestBattleControlPanel* panel = self.Get()) panel->TurnSpeed();
    });
  }
  if (platform::gui::Slider* slider = audioVolumSlider.Get()) {
    // Set before the listener is added, so the initial value does not reach it.
    slider->SetValue(0.5f);
    slider->onValueChanged.AddListener([](float) {});
  }
}

void TestBattleControlPanel::KillAll() {
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  GameLogic::AgentManager* agents = world ? world->agentManager() : nullptr;
  if (agents == nullptr) return;
  // The manager's list is shared and refilled by every query, and deaths
  // query it: walk a copy, by handles, since one death may take others along.
  std::vector<platform::engine::ObjectRef<GameLogic::AgentEntity>> all;
  for (GameLogic::AgentEntity* agent : agents->GetAllAgentsList()) all.emplace_back(agent);
  for (const auto& handle : all) {
    if (GameLogic::AgentEntity* agent = handle.Get()) agent->Die(nullptr);
  }
}

void TestBattleControlPanel::TurnSpeed() {
  // Any scale of 1 or below goes to 2, so a slowed 0.5 becomes 2 as well, and anything faster
  // returns to 1.
  const float scale = platform::engine::Time::timeScale() > 1.0f ? 1.0f : 2.0f;
  platform::engine::Time::SetTimeScale(scale);
  if (GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld()) {
    // The active world's step count follows the scale, 1 or 2; without a world only the time scale
    // and label change.
    world->updateStepCount = static_cast<std::int32_t>(scale);
  }
  platform::gui::Button* button = speedButton.Get();
  platform::engine::Transform* label = button ? button->transform().Find("Text") : nullptr;
  if (auto* text = label ? label->gameObject()->GetComponent<platform::gui::Text>() : nullptr) {
    text->SetText(fw::Format("X{0}", scale));
  }
}

}  // namespace view
