// The debug battle panel the battle canvas shows when debug display is on:
// counters of the running level, a newest-first log of hits and ability
// releases (at most 500 characters) and optional buttons that release an
// agent's abilities. Its handlers live on the world that was active when it
// started, from its start to its disabling or that world's end. A component
// on the panel's object; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/world/GameWorld.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"

namespace GameLogic {
class AgentEntity;
struct AfterGetDamageEvent;
struct ReleasableAbilityEvent;
struct CreateAgentEvent;
}

namespace view {

class BattleControlUI : public platform::engine::Component {
 public:
  static constexpr int kLogLimit = 500;
  static inline platform::engine::Vector3 startPosition{300.0f, 50.0f, 200.0f};

  platform::engine::ObjectRef<platform::gui::Text> battleInfoText;
  platform::engine::ObjectRef<platform::gui::Text> attackInfoText;
  platform::engine::ObjectRef<platform::engine::GameObject> templateButton;
  std::string battleInfo;
  std::string attackInfo;
  platform::engine::ObjectRef<platform::gui::Canvas> parentCanvas;
  bool debug = false;
  std::vector<platform::engine::ObjectRef<platform::gui::Button>> abilityButtons;

  void GenRelseseAbilityButton(GameLogic::AgentEntity* agent);
  void RelseseAbility(GameLogic::AgentEntity* agent, int index);
  void ShowAgentAbility(GameLogic::AgentEntity* /*agent*/) {}

  void OnAfterGetDamage(const GameLogic::AfterGetDamageEvent& damage, const GameLogic::AgentEntity& host);
  void OnReleaseAbility(GameLogic::AgentEntity* host, const GameLogic::ReleasableAbilityEvent& released);
  void OnAfterCreateAgent(const GameLogic::CreateAgentEvent& /*created*/) {}

  // Keeps the first `limit` code points of the text: a cut never splits a character.
  static void CutToCodePoints(std::string& text, size_t limit);

  // The newest line of the attack log, without its line end; empty before any.
  std::string LastAttackLine() const;

  std::string TypeName() const override { return "BattleControlUI"; }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Prepend(const std::string& line);
  void RemoveHandlers();

  platform::engine::ObjectRef<GameLogic::GameWorld> m_world;
  std::uint64_t m_damageHandler = 0;
  bool m_registered = false;
  std::shared_ptr<const char> m_life = std::make_shared<const char>('\0');
};

}  // namespace view
