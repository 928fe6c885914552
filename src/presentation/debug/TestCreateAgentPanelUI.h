// A test panel for a battle scene that puts agents into the running battle:
// a drop-down of NPC configs, toggles for the abilities of the chosen
// occupation (one releasable and one passive list per occupation), a create
// button, and a panel of one-click buttons for further NPC configs. Agents
// are placed by draws of the battle's generator (logged like every draw) but
// are not recorded as commands, so a battle they join does not replay.
// A component on the panel's object; the scene sets its fields. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/level/NpcConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/gui/Widgets.h"

namespace GameLogic {
class AgentEntity;
}

namespace view {

// An NPC config with the name the panel shows for it.
struct TestNpcConfig {
  std::string name;
  fw::AssetRef<GameLogic::NpcConfigAsset> config;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("config", self.config);
  }
};

class TestCreateAgentPanelUI : public platform::engine::Component {
 public:
  using Releasables = std::vector<fw::AssetRef<GameLogic::ReleasableAbilityConfigAsset>>;
  using Passives = std::vector<fw::AssetRef<GameLogic::PassiveAbilityConfigAsset>>;
  static constexpr const char* kMissingBindings = "请绑定组件";

  int camp = 0;
  platform::engine::ObjectRef<platform::gui::Dropdown> OccupationSlector;
  platform::engine::ObjectRef<platform::engine::GameObject> ReleasableAbilityParent;
  platform::engine::ObjectRef<platform::engine::GameObject> PassiveAbilityParent;
  platform::engine::ObjectRef<platform::engine::GameObject> ToggleTamplate;
  platform::engine::ObjectRef<platform::gui::Button> ShowAbilityButton;
  platform::engine::ObjectRef<platform::gui::Button> CreateButton;
  std::vector<TestNpcConfig> npcConfigs;
  Releasables SwordReleasableAbility, ArrowReleasableAbility, DaJianReleasableAbility, FuReleasableAbility,
      FaShiReleasableAbility, HuoQiangReleasableAbility;
  Passives SwordPassiveAbility, ArrowPassiveAbility, DaJianPassiveAbility, FuPassiveAbility, FaShiPassiveAbility,
      HuoQiangPassiveAbility;
  platform::engine::ObjectRef<platform::engine::GameObject> CreateNpcButtonPanel;
  platform::engine::ObjectRef<platform::engine::GameObject> craeteNpcButtonTemplate;
  std::vector<TestNpcConfig> ohterNpcConfigs;

  std::vector<platform::engine::ObjectRef<platform::gui::Button>> createNpcButtons;
  std::vector<platform::engine::ObjectRef<platform::gui::Toggle>> releasableAbilitytoggles;
  Releasables currentreleasableAbilites;
  std::vector<platform::engine::ObjectRef<platform::gui::Toggle>> passiveAbilitytoggles;
  Passives currentpassiveAbilites;

  void CreateCreateNpcButtons();
  // 0 Sword, 1 Arrow, 2 DaJian, 3 Fu, 4 FaShi, 5 HuoQiang; others list nothing.
  void OnOccupationChange(int index);
  // An agent of the chosen NPC config with the abilities whose toggles are
  // on; none without a running battle or a chosen config.
  GameLogic::AgentEntity* CreateAgent();
  void HideAbilityPanel();

  // The config lists as a scene gives them: "npcConfigs", "ohterNpcConfigs"
  // (lists of {"name", "config"}) and the twelve ability lists by their
  // field names. What does not read is logged with the file's name.
  void SetConfigs(std::string_view file, std::string_view fields);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("npcConfigs", self.npcConfigs);
    v("ohterNpcConfigs", self.ohterNpcConfigs);
    v("SwordReleasableAbility", self.SwordReleasableAbility);
    v("SwordPassiveAbility", self.SwordPassiveAbility);
    v("ArrowReleasableAbility", self.ArrowReleasableAbility);
    v("ArrowPassiveAbility", self.ArrowPassiveAbility);
    v("DaJianReleasableAbility", self.DaJianReleasableAbility);
    v("DaJianPassiveAbility", self.DaJianPassiveAbility);
    v("FuReleasableAbility", self.FuReleasableAbility);
    v("FuPassiveAbility", self.FuPassiveAbility);
    v("FaShiReleasableAbility", self.FaShiReleasableAbility);
    v("FaShiPassiveAbility", self.FaShiPassiveAbility);
    v("HuoQiangReleasableAbility", self.HuoQiangReleasableAbility);
    v("HuoQiangPassiveAbility", self.HuoQiangPassiveAbility);
  }

  std::string TypeName() const override { return "TestCreateAgentPanelUI"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  template <class List>
  void FillToggles(platform::engine::GameObject* holder, const List& list, List& current,
                   std::vector<platform::engine::ObjectRef<platform::gui::Toggle>>& toggles);
  GameLogic::AgentEntity* Create(const GameLogic::NpcConfigAsset* npc, bool withChoices);

  // Set-up runs over two frames: bindings and buttons, then the first occupation.
  bool m_secondStep = false;
};

}  // namespace view
