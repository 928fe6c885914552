/*
 * Shows battle state on a panel while the config's debug switch is on. Start registers on the
 * active world and remembers it; damage and ability events become lines that Prepend puts at the
 * front of one log string, while Update rewrites the counters each frame from the world active at
 * that moment. The ability buttons do not ask for the switch: a click comes back through weak
 * references into RelseseAbility, which looks everything up again.
 */
#include "presentation/BattleControlUI.h"

#include <string_view>

#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/level/PVELevel.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/text/Format.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"

namespace view {

using GameLogic::AgentEntity;

namespace {

using AgentDispatcher = GameLogic::EventDispatcher<GameLogic::AgentEvent, AgentEntity>;
using WorldDispatcher = GameLogic::EventDispatcher<GameLogic::GameWorldEvent>;

}  // namespace

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx) and cuts just before the
// character that would pass the limit. With limit 2, "aéb" has four bytes: a and é make two
// points, b finds the limit reached, and three bytes remain. A text within the limit is left as it
// is.
void BattleControlUI::CutToCodePoints(std::string& text, size_t limit) {
  size_t points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (points == limit) {
      text.resize(i);
      return;
    }
    ++points;
  }
}

// The canvas is looked up before the debug check because GenRelseseAbilityButton uses it without
// asking for debug. The switch is read once, so a later config change does not reach a started
// panel. Without an active world nothing is registered and no event reaches the log, though Update
// can still show counters later.
void BattleControlUI::Start() {
  parentCanvas = platform::gui::Canvas::Of(gameObject());
  GameLogic::ConfigManager* configs = GameLogic::ConfigManager::Instance();
  const RepresentConfig* config = configs ? configs->representConfig() : nullptr;
  debug = config && config->debugShow;
  if (!debug) return;
  battleInfo.clear();
  attackInfo.clear();
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  if (world == nullptr) return;
  GameLogic::GameWorldEventManager& events = world->worldEventManager();
  // The returned id is what RemoveHandlers needs to take this callback out. The two listeners
  // below are removed by an action built again from the same event, object and method, so both
  // places must change together.
  m_damageHandler = events.agentEventBroadcaster.AddEventCallback<GameLogic::AfterGetDamageEvent>(
      {this, &BattleControlUI::OnAfterGetDamage}, m_life);
  events.agentEvent.RegsiterLitsener<GameLogic::ReleasableAbilityEvent>(
      GameLogic::AgentEvent::ReleseAbility,
      AgentDispatcher::EventAction<GameLogic::ReleasableAbilityEvent>(this, &BattleControlUI::OnReleaseAbility),
      GameLogic::EventDispatcheType::Syn);
  events.worldEvent.RegsiterLitsener<GameLogic::CreateAgentEvent>(
      GameLogic::GameWorldEvent::AfterCreateAgent,
      WorldDispatcher::EventAction<GameLogic::CreateAgentEvent>(this, &BattleControlUI::OnAfterCreateAgent),
      GameLogic::EventDispatcheType::Asyn);
  m_world = world;
  m_registered = true;
}

void BattleControlUI::RemoveHandlers() {
  if (!m_registered) return;
  m_registered = false;
  // Only from the world it registered on, and only while that world lives.
  GameLogic::GameWorld* world = m_world.Get();
  m_world = nullptr;
  if (world == nullptr) return;
  GameLogic::GameWorldEventManager& events = world->worldEventManager();
  events.agentEventBroadcaster.RemoveEventCallback<GameLogic::AfterGetDamageEvent>(m_damageHandler);
  events.agentEvent.RemoveLitsener<GameLogic::ReleasableAbilityEvent>(
      GameLogic::AgentEvent::ReleseAbility,
      AgentDispatcher::EventAction<GameLogic::ReleasableAbilityEvent>(this, &BattleControlUI::OnReleaseAbility));
  events.worldEvent.RemoveLitsener<GameLogic::CreateAgentEvent>(
      GameLogic::GameWorldEvent::AfterCreateAgent,
      WorldDispatcher::EventAction<GameLogic::CreateAgentEvent>(this, &BattleControlUI::OnAfterCreateAgent));
}

void BattleControlUI::OnDisable() {
  if (debug) RemoveHandlers();
}

// New lines go in front, so the cut drops the oldest text, possibly in the middle of a line. The
// string is updated even without a text widget, which keeps LastAttackLine current.
void BattleControlUI::Prepend(const std::string& line) {
  attackInfo.insert(0, line);
  CutToCodePoints(attackInfo, kLogLimit);
  if (platform::gui::Text* text = attackInfoText.Get()) text->SetText(attackInfo);
}

// The host is the agent that was hit: source 7 and host 12 give a line that starts with "7 Attack
// 12". A hit whose source is unset or gone is not logged.
void BattleControlUI::OnAfterGetDamage(const GameLogic::AfterGetDamageEvent& damage, const AgentEntity& host) {
  const AgentEntity* source = damage.damage.damageInput.source.Get();
  if (source == nullptr) return;
  Prepend(fw::Format("{0} Attack {1},Damage {2} From {3}\n", source->entityId(), host.entityId(),
                     damage.damage.damageValue, damage.damage.damagefrom));
}

// Unlike a hit, a release is logged even with parts missing: a null host shows as 0, a missing
// ability or config as an empty name.
void BattleControlUI::OnReleaseAbility(AgentEntity* host, const GameLogic::ReleasableAbilityEvent& released) {
  const GameLogic::ReleasableAbility* ability = released.ability.Get();
  Prepend(fw::Format("{0} Ability {1}\n", host ? host->entityId() : 0u, ability && ability->config() ? ability->config()->abilityName : std::string()));
}

std::string BattleControlUI::LastAttackLine() const {
  const size_t end = attackInfo.find('\n');
  return attackInfo.substr(0, end);
}

void BattleControlUI::Update() {
  if (!debug) return;
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  if (world == nullptr) return;
  GameLogic::AgentManager* agents = world->agentManager();
  battleInfo = fw::Format("AllAgent count:{0}\n", agents ? agents->GetAllAgentsList().size() : size_t{0});
  // The cast gives null for another kind of level or none, and the agent count then stands alone.
  if (auto* level = dynamic_cast<GameLogic::PVELevel*>(world->gameLevel())) {
    battleInfo += fw::Format("Player count:{0}\n", level->playerCount);
    battleInfo += fw::Format("Enemy count:{0}\n", level->enemyCount);
    battleInfo += fw::Format("IsWin:{0}\n", level->isWin);
    battleInfo += fw::Format("GameOVer:{0}\n", level->gameOver);
  }
  if (platform::gui::Text* text = battleInfoText.Get()) text->SetText(battleInfo);
}

void BattleControlUI::GenRelseseAbilityButton(AgentEntity* agent) {
  // The old row goes before any check, so a null agent simply clears the buttons.
  for (auto& button : abilityButtons)
    if (platform::gui::Button* live = button.Get()) platform::engine::Object::Destroy(live->gameObject());
  abilityButtons.clear();
  GameLogic::AbilityManager* abilities = agent ? agent->abilityManager() : nullptr;
  platform::gui::Canvas* canvas = parentCanvas.Get();
  platform::engine::GameObject* buttonTemplate = templateButton.Get();
  if (abilities == nullptr || buttonTemplate == nullptr) return;
  const auto& list = abilities->GetAllReleasableAbility();
  platform::engine::ObjectRef<AgentEntity> target(agent);
  for (size_t i = 0; i < list.size(); ++i) {
    platform::engine::GameObject* copy = platform::engine::Object::Instantiate(buttonTemplate);
    if (copy == nullptr) continue;
    if (canvas) copy->transform().SetParent(&canvas->transform(), false);
    auto* button = copy->GetComponent<platform::gui::Button>();
    abilityButtons.emplace_back(button);
    // The list index sets the place, 60 units apart: the third button sits at x = 300 + 120 = 420.
    // A copy that fails leaves a gap.
    const platform::engine::Vector3 at = startPosition + platform::engine::Vector3(60.0f * static_cast<float>(i), 0, 0);
    if (auto* rect = copy->GetComponent<platform::gui::RectTransform>()) rect->SetAnchoredPosition({at.x, at.y});
    copy->transform().localPosition.z = at.z;
    if (auto* label = copy->GetComponentInChildren<platform::gui::Text>()) label->SetText(list[i]->config() ? list[i]->config()->abilityName : std::string());
    if (button) {
      platform::engine::ObjectRef<BattleControlUI> self(this);
      const int index = static_cast<int>(i);
      // The click holds weak references and an index, not raw pointers, because the panel, the
      // agent or the ability list may have changed by then; each is checked on use.
      button->onClick.AddListener([self, target, index] {
        if (BattleControlUI* panel = self.Get()) panel->RelseseAbility(target.Get(), index);
      });
    }
  }
}

void BattleControlUI::RelseseAbility(AgentEntity* agent, int index) {
  GameLogic::ReleaseAbilityBehavior* behavior = agent ? agent->releaseAbilityBehavior() : nullptr;
  GameLogic::AbilityManager* abilities = agent ? agent->abilityManager() : nullptr;
  if (behavior == nullptr || abilities == nullptr || index < 0) return;
  const auto& list = abilities->GetAllReleasableAbility();
  if (static_cast<size_t>(index) >= list.size()) return;
  GameLogic::ReleasableAbility* ability = list[static_cast<size_t>(index)];
  GameLogic::TimeLineBehavior* timeline = agent->timeLineBehavior();
  // A click on an ability that is still charging ends the charge and stops there; in other cases
  // the click looks for a target and tries a release.
  if (ability->isReleasing && timeline && timeline->currentBehavior() && timeline->currentBehavior()->isCharging()) {
    timeline->FinishCurrentBehavior();
    return;
  }
  if (AgentEntity* target = behavior->FindTarget(ability)) behavior->TryReleaseAbility(ability, target);
}

}  // namespace view
