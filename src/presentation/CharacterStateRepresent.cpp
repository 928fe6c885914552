/*
 * Shows a character's buff names and shield value as debug text, and does nothing unless the
 * configuration turns it on. OnCreated reads that switch once, AttachRepresentObj then picks up
 * the text objects, and OnEnable and OnDisable add and remove the buff listeners. With the switch
 * off the text references are never filled, so the methods that write text return early.
 */
#include "presentation/CharacterStateRepresent.h"

#include "battle/agents/AgentEntity.h"
#include "battle/effects/Buff.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/AgentEventBehavior.h"
#include "framework/text/Format.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/CharactorRepresent.h"
#include "presentation/config/RepresentConfig.h"

namespace view {

void CharacterStateRepresent::OnCreated() {
  CharactorRepresentCom::OnCreated();
  GameLogic::ConfigManager* configs = GameLogic::ConfigManager::Instance();
  const RepresentConfig* config = configs ? configs->representConfig() : nullptr;
  // A missing manager or configuration counts as off.
  m_showState = config && config->debugShow;
}

void CharacterStateRepresent::AttachRepresentObj(platform::engine::GameObject* /*object*/) {
  // The texts hang under the view's attachment node, not under the object passed in, which is why
  // the parameter is ignored.
  platform::engine::GameObject* attach = charactorRepresent ? charactorRepresent.Get()->attachNode.Get() : nullptr;
  CharacterNode* node = attach ? attach->GetComponent<CharacterNode>() : nullptr;
  if (!m_showState || !node) return;
  buffText = node->buffText.Get();
  shieldText = node->shieldText.Get();
  angerText = node->angerText.Get();
  // Both start hidden; ShowArmor brings the shield text back once there is a value above zero.
  if (auto* text = shieldText.Get()) text->gameObject()->SetActive(false);
  if (auto* text = angerText.Get()) text->gameObject()->SetActive(false);
}

void CharacterStateRepresent::OnEnable() {
  GameLogic::AgentEntity* agent = hostAgent();
  GameLogic::AgentEventBehavior* events = agent ? agent->agentEvent() : nullptr;
  // The m_listening test keeps a repeated enable from registering the handlers twice.
  if (!m_showState || m_listening || !events) return;
  events->RegsiterLitsener<GameLogic::AddBuffEvent>(
      GameLogic::AgentEvent::AddBuff, {this, &CharacterStateRepresent::OnAddBuff}, GameLogic::EventDispatcheType::Asyn);
  events->RegsiterLitsener<GameLogic::RemoveBuffEvent>(GameLogic::AgentEvent::RemoveBuff,
                                                       {this, &CharacterStateRepresent::OnRemoveBuff},
                                                       GameLogic::EventDispatcheType::Asyn);
  m_listening = true;
}

void CharacterStateRepresent::OnDisable() {
  GameLogic::AgentEntity* agent = hostAgent();
  GameLogic::AgentEventBehavior* events = agent ? agent->agentEvent() : nullptr;
  // Tests m_listening rather than m_showState, so only handlers that were really registered are
  // removed.
  if (!m_listening || !events) return;
  events->RemoveLitsener<GameLogic::AddBuffEvent>(GameLogic::AgentEvent::AddBuff,
                                                  {this, &CharacterStateRepresent::OnAddBuff});
  events->RemoveLitsener<GameLogic::RemoveBuffEvent>(GameLogic::AgentEvent::RemoveBuff,
                                                     {this, &CharacterStateRepresent::OnRemoveBuff});
  m_listening = false;
}

void CharacterStateRepresent::OnAddBuff(const GameLogic::AddBuffEvent& e) {
  if (e.buff && e.buff->buffConfig()) AddBuffName(e.buff->buffConfig()->buffName);
}

void CharacterStateRepresent::OnRemoveBuff(const GameLogic::RemoveBuffEvent& e) {
  if (e.buff && e.buff->buffConfig()) RemoveBuffName(e.buff->buffConfig()->buffName);
}

void CharacterStateRepresent::AddBuffName(const std::string& name) {
  platform::gui::TextMesh* text = buffText.Get();
  if (!text || name.empty()) return;
  // The break goes before the name, so even the first name in an empty text starts at index 1,
  // which RemoveBuffName relies on.
  text->text += "\n" + name;
}

void CharacterStateRepresent::RemoveBuffName(const std::string& name) {
  platform::gui::TextMesh* text = buffText.Get();
  if (!text || name.empty()) return;
  // The line break before the name stays.
  const std::size_t at = text->text.find(name);
  // A match at index 0 was not put there by AddBuffName and is left alone. Otherwise one
  // occurrence goes per call: taking "A" from "\nA\nB" leaves "\n\nB", and a name added twice
  // needs two removals.
  if (at == std::string::npos || at == 0) return;
  text->text.erase(at, name.size());
}

void CharacterStateRepresent::ShowArmor(float value) {
  platform::gui::TextMesh* text = shieldText.Get();
  if (!text) return;
  // Zero hides the text as well; the old value stays in it unseen and is overwritten at the next
  // showing.
  if (value <= 0.0f) {
    text->gameObject()->SetActive(false);
    return;
  }
  text->gameObject()->SetActive(true);
  text->text = fw::Format("护甲:{0}", value);
}

}  // namespace view
