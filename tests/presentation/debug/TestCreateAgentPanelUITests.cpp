/*
 * Drives the panel that creates test agents: picking an occupation lays out ability toggles, and
 * creating an agent adds the abilities switched on. Panel binds the holders, templates and
 * configs, and the frames run afterwards let the component set itself up from them, so bindings
 * have to be in place before Frames. Rows turns the toggles into plain values that ExpectRows
 * compares. Tests that create agents also need a world, made before the panel is used.
 */
#include "presentation/debug/TestCreateAgentPanelUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "platform/engine/Debug.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"
#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using Releasable = GameLogic::ReleasableAbilityConfigAsset;
using Passive = GameLogic::PassiveAbilityConfigAsset;

// An ability known by its name alone, which is what the toggle labels and the agent's ability list
// are compared by.
fw::AssetRef<Releasable> Ability(const std::string& name) {
  auto config = std::make_shared<Releasable>();
  config->abilityName = name;
  return config;
}

TestNpcConfig Npc(const std::string& name) {
  auto config = std::make_shared<GameLogic::NpcConfigAsset>();
  config->characterConfig = std::make_shared<GameLogic::CharacterConfig>();
  return {name, config};
}

// The panel as a scene lays it out: a drop-down, two ability holders, a
// toggle template (a labelled toggle) kept outside them, buttons and the
// panel of NPC buttons with its button template.
class AgentPanelTest : public PresentationFixture {
 protected:
  AgentPanelTest() {
    platform::gui::RegisterComponents();
    root = GameObject::Create("Panel");
    releasable = Child(root, "Releasable");
    passive = Child(root, "Passive");
    npcPanel = Child(root, "NpcButtons");
    toggleTemplate = Labelled(GameObject::CreateTemplate("Toggle"));
    toggleTemplate->AddComponent<platform::gui::Toggle>();
    buttonTemplate = Labelled(GameObject::CreateTemplate("NpcButton"));
    buttonTemplate->AddComponent<platform::gui::Button>();
  }
  static GameObject* Child(GameObject* parent, const char* name) {
    GameObject* child = GameObject::Create(name);
    child->AddComponent<platform::gui::RectTransform>();
    child->transform().SetParent(&parent->transform(), false);
    return child;
  }
  // Gives a template root its label child. The label is made with CreateTemplate as well, so the
  // whole tree consists of templates, unlike Child, which makes ordinary objects.
  static GameObject* Labelled(GameObject* object) {
    object->AddComponent<platform::gui::RectTransform>();
    GameObject* text = GameObject::CreateTemplate("Label");
    text->AddComponent<platform::gui::RectTransform>();
    text->AddComponent<platform::gui::Text>();
    text->transform().SetParent(&object->transform(), false);
    return object;
  }
  // With bound false only the drop-down is left out, so the set-up check is tested against a
  // single missing reference. The order of npcConfigs matters: index 0 goes with the Sword
  // abilities and index 1 with the Arrow ones. The names in ohterNpcConfigs become the NPC
  // buttons.
  TestCreateAgentPanelUI* Panel(bool bound = true) {
    auto* panel = root->AddComponent<TestCreateAgentPanelUI>();
    if (bound) panel->OccupationSlector = Child(root, "Occupation")->AddComponent<platform::gui::Dropdown>();
    panel->ReleasableAbilityParent = releasable;
    panel->PassiveAbilityParent = passive;
    panel->ToggleTamplate = toggleTemplate;
    panel->CreateNpcButtonPanel = npcPanel;
    panel->craeteNpcButtonTemplate = buttonTemplate;
    panel->npcConfigs = {Npc("Sword"), Npc("Arrow")};
    panel->ohterNpcConfigs = {Npc("Boss"), Npc("Slime")};
    panel->SwordReleasableAbility = {Ability("Slash"), Ability("Spin"), Ability("Dash")};
    panel->ArrowReleasableAbility = {Ability("Shot")};
    return panel;
  }

 public:
  // Public so that ExpectRows, a free function outside the fixture, can name the type.
  struct Row {
    bool active;
    bool on;
    float y;
    std::string label;
  };
  // Reads hidden toggles too: passing true to GetComponentInChildren includes inactive objects.
  // Each reference must still point to a live toggle, as it is used without a check.
  static std::vector<Row> Rows(const std::vector<platform::engine::ObjectRef<platform::gui::Toggle>>& toggles) {
    std::vector<Row> rows;
    for (const auto& ref : toggles) {
      platform::gui::Toggle* toggle = ref.Get();
      GameObject* object = toggle->gameObject();
      rows.push_back({object->activeSelf(), toggle->isOn(),
                      object->GetComponent<platform::gui::RectTransform>()->anchoredPosition().y,
                      object->GetComponentInChildren<platform::gui::Text>(true)->text()});
    }
    return rows;
  }

 protected:
  GameObject* root = nullptr;
  GameObject* releasable = nullptr;
  GameObject* passive = nullptr;
  GameObject* npcPanel = nullptr;
  GameObject* toggleTemplate = nullptr;
  GameObject* buttonTemplate = nullptr;
};

void ExpectRows(const std::vector<AgentPanelTest::Row>& rows, const std::vector<AgentPanelTest::Row>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("toggle " + std::to_string(i));
    EXPECT_EQ(rows[i].active, expected[i].active);
    EXPECT_EQ(rows[i].on, expected[i].on);
    // A hidden toggle keeps whatever position and label it had last, so only its two flags are
    // compared; the 0 and "" in the expected rows are fillers.
    if (!expected[i].active) continue;
    EXPECT_FLOAT_EQ(rows[i].y, expected[i].y);
    EXPECT_EQ(rows[i].label, expected[i].label);
  }
}

TEST_F(AgentPanelTest, MissingBindingsStopTheSetUp) {
  platform::engine::LogCapture log;
  TestCreateAgentPanelUI* panel = Panel(false);
  Frames(2);
  bool logged = false;
  for (const auto& e : log.Entries()) logged |= e.message == "请绑定组件";
  EXPECT_TRUE(logged);
  EXPECT_TRUE(panel->createNpcButtons.empty());
  EXPECT_TRUE(panel->releasableAbilitytoggles.empty());
  // A completed set-up hides this panel, so its still being active shows that the set-up stopped
  // early.
  EXPECT_TRUE(npcPanel->activeSelf());
}

TEST_F(AgentPanelTest, TogglesAreLaidOutEveryTwentyTwoUnitsAndReusedAcrossOccupations) {
  TestCreateAgentPanelUI* panel = Panel();
  Frames(2);
  ASSERT_EQ(panel->OccupationSlector.Get()->options.size(), 2u);
  EXPECT_EQ(panel->OccupationSlector.Get()->options[1].text, "Arrow");
  // Toggle i sits at -10 - 22 * i, so the third one is at -10 - 44 = -54.
  ExpectRows(Rows(panel->releasableAbilitytoggles),
             {{true, false, -10, "Slash"}, {true, false, -32, "Spin"}, {true, false, -54, "Dash"}});
  EXPECT_TRUE(panel->passiveAbilitytoggles.empty());

  // Switched on just before the change of occupation, to show that a choice is not carried over:
  // the toggle is off while hidden and still off when "Dash" comes back.
  panel->releasableAbilitytoggles[2].Get()->SetIsOn(true);
  panel->OccupationSlector.Get()->SetValue(1);
  ExpectRows(Rows(panel->releasableAbilitytoggles),
             {{true, false, -10, "Shot"}, {false, false, 0, ""}, {false, false, 0, ""}});
  // Three copies were made for Sword; Arrow needs one, so it takes the first and the other two are
  // hidden rather than destroyed.
  EXPECT_EQ(releasable->GetComponentsInChildren<platform::gui::Toggle>(true).size(), 3u) << "no new copies";

  // No occupation has index 6, so every toggle is hidden. The call goes straight to the handler
  // and leaves the drop-down's own value at 1.
  panel->OnOccupationChange(6);
  ExpectRows(Rows(panel->releasableAbilitytoggles),
             {{false, false, 0, ""}, {false, false, 0, ""}, {false, false, 0, ""}});
  panel->OnOccupationChange(0);
  ExpectRows(Rows(panel->releasableAbilitytoggles),
             {{true, false, -10, "Slash"}, {true, false, -32, "Spin"}, {true, false, -54, "Dash"}});
}

TEST_F(AgentPanelTest, NpcButtonsStackDownwardAndTheirPanelSwapsWithTheAbilities) {
  TestCreateAgentPanelUI* panel = Panel();
  Frames(2);
  // The buttons come from ohterNpcConfigs, "Boss" and "Slime", and not from the occupations in
  // npcConfigs.
  ASSERT_EQ(panel->createNpcButtons.size(), 2u);
  const float ys[] = {-10.0f, -32.0f};
  const char* labels[] = {"Boss", "Slime"};
  for (size_t k = 0; k < 2; ++k) {
    GameObject* button = panel->createNpcButtons[k].Get()->gameObject();
    EXPECT_EQ(button->transform().parent(), &npcPanel->transform());
    EXPECT_FLOAT_EQ(button->GetComponent<platform::gui::RectTransform>()->anchoredPosition().y, ys[k]);
    EXPECT_EQ(button->GetComponentInChildren<platform::gui::Text>(true)->text(), labels[k]);
  }
  EXPECT_FALSE(npcPanel->activeSelf());
  // Each call swaps the two sides: the first shows the NPC buttons and hides both ability holders,
  // the second turns that around.
  panel->HideAbilityPanel();
  EXPECT_FALSE(releasable->activeSelf());
  EXPECT_FALSE(passive->activeSelf());
  EXPECT_TRUE(npcPanel->activeSelf());
  panel->HideAbilityPanel();
  EXPECT_TRUE(releasable->activeSelf());
  EXPECT_FALSE(npcPanel->activeSelf());
}

TEST_F(AgentPanelTest, CreateAgentPlacesByTheBattlesDrawsAndAddsTheChosenAbilities) {
  struct Case {
    int camp;
    float facing;
    float xShift;
  };
  for (const Case c : {Case{0, 1.0f, -16.0f}, Case{1, -1.0f, 0.0f}}) {
    SCOPED_TRACE(c.camp);
    // The same seed's first two draws, taken from a world of its own.
    GameLogic::GameWorld* reference = World(false, 11);
    // The draws must be taken in this order, x before y, or the values would be swapped against
    // the panel's. A draw of 3 gives 3 + 8 - 16 = -5 for camp 0 and 3 + 8 = 11 for camp 1, so the
    // camps stand on opposite sides.
    const float x = static_cast<float>(reference->GetRandom(-4, 4) + 8) + c.xShift;
    const float y = static_cast<float>(reference->GetRandom(-6, 6));
    GameLogic::GameWorld::DestroyCurrentWorld();
    // A fresh world with the same seed starts the sequence over, so the panel's first two draws
    // equal the ones just taken.
    World(false, 11);
    TestCreateAgentPanelUI* panel = Panel();
    panel->camp = c.camp;
    Frames(2);
    // Only the second toggle is on, so exactly one ability, "Spin", may reach the agent.
    panel->releasableAbilitytoggles[1].Get()->SetIsOn(true);
    GameLogic::AgentEntity* agent = panel->CreateAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->position().x, x);
    EXPECT_EQ(agent->position().y, y);
    EXPECT_EQ(static_cast<int>(agent->entityState()->camp), c.camp);
    EXPECT_EQ(agent->rotation().c, c.facing);
    const auto& added = agent->agentConfig()->behaviors.releasableabilityList;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->abilityName, "Spin");
    EXPECT_TRUE(agent->GetBehavior<GameLogic::CommonBattleAI>()->autoReleaseUltimateAbility);
    GameLogic::GameWorld::DestroyCurrentWorld();
    // Both cases put their panel on the same root, so the old one is destroyed and a frame is run
    // before the next is added.
    platform::engine::Object::Destroy(panel);
    Frames(1);
  }
}

TEST_F(AgentPanelTest, AnNpcButtonMakesItsAgentWithoutExtras) {
  World(false);
  TestCreateAgentPanelUI* panel = Panel();
  Frames(2);
  // Switched on to prove the contrast with CreateAgent: an agent made by an NPC button ignores the
  // chosen abilities and does not release its ultimate by itself.
  panel->releasableAbilitytoggles[0].Get()->SetIsOn(true);
  panel->createNpcButtons[0].Get()->onClick.Invoke();
  Frames(1);  // the world lists a new entity from its next tick
  auto& agents = GameLogic::GameWorld::activedWorld()->agentManager()->GetAllAgentsList();
  ASSERT_EQ(agents.size(), 1u);
  EXPECT_TRUE(agents[0]->agentConfig()->behaviors.releasableabilityList.empty());
  EXPECT_FALSE(agents[0]->GetBehavior<GameLogic::CommonBattleAI>()->autoReleaseUltimateAbility);
}

TEST_F(AgentPanelTest, WithoutABattleNothingIsCreated) {
  TestCreateAgentPanelUI* panel = Panel();
  Frames(2);
  EXPECT_EQ(panel->CreateAgent(), nullptr);
}

}  // namespace
}  // namespace view::test
