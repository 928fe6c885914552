/*
 * Fills the panel from the scene's config lists and turns clicks into agents of the running
 * battle. Start wires the drop-down and buttons, and the first Update after it shows the abilities
 * of occupation 0. FillToggles rebuilds two pairs of parallel vectors, the current abilities and
 * their toggles. CreateAgent and the one-click buttons both end in Create, but only CreateAgent
 * has it read those pairs, by index. Entry i of a toggle vector must therefore keep standing for
 * entry i of its ability list.
 */
#include "presentation/debug/TestCreateAgentPanelUI.h"

#include <algorithm>

#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::ObjectRef;

namespace {

// Rows run downwards 22 units apart: row 0 sits at y -10, row 2 at -10 - 22 * 2 = -54.
constexpr float kRowHeight = 22.0f;
constexpr float kFirstRow = -10.0f;

void Place(GameObject& object, float row) {
  if (auto* rect = object.GetComponent<platform::gui::RectTransform>()) {
    rect->SetAnchoredPosition({0.0f, kFirstRow - kRowHeight * row});
  }
}

void Label(GameObject& object, const std::string& text) {
  if (auto* label = object.GetComponentInChildren<platform::gui::Text>(true)) label->SetText(text);
}

// A copy of the template, activated, under the holder.
GameObject* CopyUnder(GameObject* templateObject, GameObject* holder) {
  GameObject* copy = platform::engine::Object::Instantiate(templateObject);
  if (copy == nullptr) return nullptr;
  // False keeps the copy's local placement under the new parent rather than its world one.
  if (holder) copy->transform().SetParent(&holder->transform(), false);
  copy->SetActive(true);
  return copy;
}

// A passive config has no name of its own: its id stands for it.
const std::string& NameOf(const fw::AssetRef<GameLogic::ReleasableAbilityConfigAsset>& config) {
  // The result is a reference, so the empty case needs a string that outlives the call.
  static const std::string none;
  return config ? config->abilityName : none;
}
const std::string& NameOf(const fw::AssetRef<GameLogic::PassiveAbilityConfigAsset>& config) {
  static const std::string none;
  return config ? config->abilityId : none;
}

}  // namespace

// With a binding missing, this leaves before any listener is added and before m_secondStep is set,
// so Update does not fill the toggles either.
void TestCreateAgentPanelUI::Start() {
  platform::gui::Dropdown* selector = OccupationSlector.Get();
  if (!selector || !ReleasableAbilityParent || !PassiveAbilityParent || !ToggleTamplate) {
    platform::engine::Debug::LogError(kMissingBindings);
    return;
  }
  selector->ClearOptions();
  std::vector<std::string> names;
  // Options go in by position: the drop-down's value is an index into npcConfigs, and CreateAgent
  // relies on that.
  for (const TestNpcConfig& npc : npcConfigs) names.push_back(npc.name);
  selector->AddOptions(names);
  // The listeners hold an ObjectRef instead of a bare this, so a click that comes when the panel
  // is gone finds null and does nothing.
  ObjectRef<TestCreateAgentPanelUI> self(this);
  selector->onValueChanged.AddListener([self](int index) {
    if (TestCreateAgentPanelUI* panel = self.Get()) panel->OnOccupationChange(index);
  });
  if (platform::gui::Button* button = ShowAbilityButton.Get()) {
    button->onClick.AddListener([self] {
      if (TestCreateAgentPanelUI* panel = self.Get()) panel->HideAbilityPanel();
    });
  }
  if (platform::gui::Button* button = CreateButton.Get()) {
    button->onClick.AddListener([self] {
      if (TestCreateAgentPanelUI* panel = self.Get()) panel->CreateAgent();
    });
  }
  CreateCreateNpcButtons();
  if (GameObject* panel = CreateNpcButtonPanel.Get()) panel->SetActive(false);
  m_secondStep = true;
}

// Start builds the drop-down and the NPC buttons from these lists, so reading them later changes
// neither by itself; ability lists take effect at the next occupation change.
void TestCreateAgentPanelUI::SetConfigs(std::string_view file, std::string_view fields) {
  fw::AssetReader::ReadRecord(file, fields, *this);
}

void TestCreateAgentPanelUI::Update() {
  if (!m_secondStep) return;
  m_secondStep = false;
  OnOccupationChange(0);
}

void TestCreateAgentPanelUI::CreateCreateNpcButtons() {
  createNpcButtons.clear();
  GameObject* buttonTemplate = craeteNpcButtonTemplate.Get();
  if (buttonTemplate == nullptr) return;
  for (size_t k = 0; k < ohterNpcConfigs.size(); ++k) {
    GameObject* copy = CopyUnder(buttonTemplate, CreateNpcButtonPanel.Get());
    if (copy == nullptr) continue;
    Place(*copy, static_cast<float>(k));
    Label(*copy, ohterNpcConfigs[k].name);
    auto* button = copy->GetComponent<platform::gui::Button>();
    createNpcButtons.emplace_back(button);
    if (button == nullptr) continue;
    ObjectRef<TestCreateAgentPanelUI> self(this);
    // The click handler shares ownership of the config, which keeps it alive even if
    // ohterNpcConfigs is replaced.
    std::shared_ptr<GameLogic::NpcConfigAsset> config = ohterNpcConfigs[k].config.shared();
    button->onClick.AddListener([self, config] {
      if (TestCreateAgentPanelUI* panel = self.Get()) panel->Create(config.get(), false);
    });
  }
}

// One index picks from both arrays and from npcConfigs, so all three must list the occupations in
// the same order. Index -1 or 6 gives empty lists, which hides the toggles.
void TestCreateAgentPanelUI::OnOccupationChange(int index) {
  const Releasables* releasables[] = {&SwordReleasableAbility, &ArrowReleasableAbility, &DaJianReleasableAbility,
                                      &FuReleasableAbility,    &FaShiReleasableAbility, &HuoQiangReleasableAbility};
  const Passives* passives[] = {&SwordPassiveAbility, &ArrowPassiveAbility, &DaJianPassiveAbility,
                                &FuPassiveAbility,    &FaShiPassiveAbility, &HuoQiangPassiveAbility};
  const bool known = index >= 0 && index < 6;
  const Releasables releasable = known ? *releasables[index] : Releasables{};
  const Passives passive = known ? *passives[index] : Passives{};
  FillToggles(ReleasableAbilityParent.Get(), releasable, currentreleasableAbilites, releasableAbilitytoggles);
  FillToggles(PassiveAbilityParent.Get(), passive, currentpassiveAbilites, passiveAbilitytoggles);
}

// Existing toggles are reused and only the shortfall is copied. With 5 abilities and 2 toggles,
// indices 2 to 4 get copies; with 2 abilities and 5 toggles, indices 2 to 4 are switched off and
// hidden.
template <class List>
void TestCreateAgentPanelUI::FillToggles(GameObject* holder, const List& list, List& current,
                                         std::vector<ObjectRef<platform::gui::Toggle>>& toggles) {
  current = list;
  toggles.clear();
  if (holder) {
    // Inactive children are included, so toggles hidden for a shorter list are found again instead
    // of copied anew.
    for (platform::gui::Toggle* toggle : holder->GetComponentsInChildren<platform::gui::Toggle>(true)) {
      toggles.emplace_back(toggle);
    }
  }
  const size_t rows = std::max(list.size(), toggles.size());
  for (size_t i = 0; i < rows; ++i) {
    if (i >= list.size()) {
      if (platform::gui::Toggle* toggle = toggles[i].Get()) {
        toggle->SetIsOn(false);
        toggle->gameObject()->SetActive(false);
      }
      continue;
    }
    if (i >= toggles.size()) {
      GameObject* copy = CopyUnder(ToggleTamplate.Get(), holder);
      // A null goes in when the copy yields no toggle; without that placeholder the later toggles
      // would slip one index away from their abilities.
      toggles.emplace_back(copy ? copy->GetComponent<platform::gui::Toggle>() : nullptr);
    }
    platform::gui::Toggle* toggle = toggles[i].Get();
    if (toggle == nullptr) continue;
    GameObject& object = *toggle->gameObject();
    object.SetActive(true);
    Place(object, static_cast<float>(i));
    Label(object, NameOf(list[i]));
    toggle->SetIsOn(false);
  }
}

GameLogic::AgentEntity* TestCreateAgentPanelUI::CreateAgent() {
  const platform::gui::Dropdown* selector = OccupationSlector.Get();
  const int chosen = selector ? selector->value() : -1;
  if (chosen < 0 || chosen >= static_cast<int>(npcConfigs.size())) return nullptr;
  return Create(npcConfigs[static_cast<size_t>(chosen)].config.get(), true);
}

// The checks come before the first draw, so a call that cannot create anything leaves the battle's
// generator untouched.
GameLogic::AgentEntity* TestCreateAgentPanelUI::Create(const GameLogic::NpcConfigAsset* npc, bool withChoices) {
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  if (world == nullptr || world->agentManager() == nullptr || npc == nullptr) return nullptr;
  GameLogic::CreateAgentArg arg;
  // x before y: the draws are part of the battle log.
  const float x = static_cast<float>(world->GetRandom(-4, 4) + 8) - (camp == 0 ? 16.0f : 0.0f);
  // For x, a draw of 3 becomes 3 + 8 = 11, or 11 - 16 = -5 for camp 0, which puts the camps on
  // opposite sides; y is the bare draw.
  const float y = static_cast<float>(world->GetRandom(-6, 6));
  arg.position = {x, y};
  arg.rotation = fw::rotation2(0.0f, camp == 0 ? 1.0f : -1.0f);
  arg.camp = camp;
  arg.preUltimateAbility = true;
  std::shared_ptr<GameLogic::AgentConfig> config = npc->CraeteAgentConfig();
  if (withChoices) {
    // Choices are appended to what the config already lists. The loop stops at the shorter vector,
    // and an empty asset reference is passed over even when its toggle is on.
    for (size_t i = 0; i < currentreleasableAbilites.size() && i < releasableAbilitytoggles.size(); ++i) {
      const platform::gui::Toggle* toggle = releasableAbilitytoggles[i].Get();
      if (toggle && toggle->isOn() && currentreleasableAbilites[i]) {
        config->behaviors.releasableabilityList.emplace_back(currentreleasableAbilites[i]);
      }
    }
    for (size_t i = 0; i < currentpassiveAbilites.size() && i < passiveAbilitytoggles.size(); ++i) {
      const platform::gui::Toggle* toggle = passiveAbilitytoggles[i].Get();
      if (toggle && toggle->isOn() && currentpassiveAbilites[i]) {
        config->behaviors.passiveAbilityList.emplace_back(currentpassiveAbilites[i]);
      }
    }
  }
  GameLogic::AgentEntity* agent = world->agentManager()->CreateAgent(arg, config);
  if (agent && withChoices) {
    if (auto* ai = agent->GetBehavior<GameLogic::CommonBattleAI>()) ai->autoReleaseUltimateAbility = true;
  }
  return agent;
}

// Swaps the ability toggles for the NPC buttons and back. The releasable holder's state decides
// for all three objects, so they cannot drift apart from one click to the next.
void TestCreateAgentPanelUI::HideAbilityPanel() {
  GameObject* releasable = ReleasableAbilityParent.Get();
  if (releasable == nullptr) return;
  const bool visible = releasable->activeSelf();
  releasable->SetActive(!visible);
  if (GameObject* passive = PassiveAbilityParent.Get()) passive->SetActive(!visible);
  if (GameObject* panel = CreateNpcButtonPanel.Get()) panel->SetActive(visible);
}

}  // namespace view
