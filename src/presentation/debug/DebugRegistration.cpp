/*
 * Makes the debug panels, the scene jump and the character test components usable from scene files
 * and from Lua. RegisterDebugComponents supplies, under each component's name, the code that fills
 * it from authored fields and, for some, the code that copies one instance to another.
 * RegisterDebugLua exposes their properties and methods to one interpreter and registers the same
 * classes as script components. References to objects of the scene can be set after a reader has
 * returned, so the readers only record where each one goes.
 */
#include "presentation/debug/DebugRegistration.h"

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/agents/AgentEntity.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/debug/GotoBuildinScene.h"
#include "presentation/debug/LuaGmCommandInterface.h"
#include "presentation/debug/TestBattleControlPanel.h"
#include "presentation/debug/TestCreateAgentPanelUI.h"
#include "presentation/debug/TestManager.h"

namespace view {
namespace {

using platform::engine::ComponentFields;
using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::SceneFile;

// Copies field by field: object references pass through CopyRemap::Of, while camp and the config
// and ability lists are plain assignments. A field added to the panel needs its own line here,
// otherwise the copy keeps whatever `to` already holds. A reference among the new fields belongs
// with the remapped ones.
void CopyAgentPanel(const TestCreateAgentPanelUI& from, TestCreateAgentPanelUI& to) {
  to.camp = from.camp;
  to.OccupationSlector = platform::engine::CopyRemap::Of(from.OccupationSlector);
  to.ReleasableAbilityParent = platform::engine::CopyRemap::Of(from.ReleasableAbilityParent);
  to.PassiveAbilityParent = platform::engine::CopyRemap::Of(from.PassiveAbilityParent);
  to.ToggleTamplate = platform::engine::CopyRemap::Of(from.ToggleTamplate);
  to.ShowAbilityButton = platform::engine::CopyRemap::Of(from.ShowAbilityButton);
  to.CreateButton = platform::engine::CopyRemap::Of(from.CreateButton);
  to.CreateNpcButtonPanel = platform::engine::CopyRemap::Of(from.CreateNpcButtonPanel);
  to.craeteNpcButtonTemplate = platform::engine::CopyRemap::Of(from.craeteNpcButtonTemplate);
  to.npcConfigs = from.npcConfigs;
  to.ohterNpcConfigs = from.ohterNpcConfigs;
  to.SwordReleasableAbility = from.SwordReleasableAbility;
  to.SwordPassiveAbility = from.SwordPassiveAbility;
  to.ArrowReleasableAbility = from.ArrowReleasableAbility;
  to.ArrowPassiveAbility = from.ArrowPassiveAbility;
  to.DaJianReleasableAbility = from.DaJianReleasableAbility;
  to.DaJianPassiveAbility = from.DaJianPassiveAbility;
  to.FuReleasableAbility = from.FuReleasableAbility;
  to.FuPassiveAbility = from.FuPassiveAbility;
  to.FaShiReleasableAbility = from.FaShiReleasableAbility;
  to.FaShiPassiveAbility = from.FaShiPassiveAbility;
  to.HuoQiangReleasableAbility = from.HuoQiangReleasableAbility;
  to.HuoQiangPassiveAbility = from.HuoQiangPassiveAbility;
}

// An object of the file's tree by its path below the root, set once resolved.
template <class C>
void ObjectAt(const ComponentFields& f, const char* key, C& component, ObjectRef<GameObject> C::*member) {
  // An absent key leaves the member as it was, so a file can omit a reference without clearing it.
  if (!f.Has(key)) return;
  std::string path;
  f.Get(key, path);
  // The callback can run after this function has returned, and the component may be destroyed by
  // then. It therefore captures a handle and checks it again, where a captured `component`
  // reference could dangle.
  ObjectRef<C> holder(&component);
  SceneFile::ResolveLater(f.object(), path, [holder, member](GameObject* target) {
    if (C* c = holder.Get()) c->*member = target;
  });
}

void ReadAgentPanel(GameObject& o, std::string_view file, std::string_view text) {
  // The reader is given the object, not the component that the factory in RegisterDebugComponents
  // added, so it asks for the newest panel. On an object with two panels, taking the first one
  // would fill the wrong panel. Without a panel there is nothing to fill.
  auto* panel = platform::engine::NewestComponent<TestCreateAgentPanelUI>(o);
  if (panel == nullptr) return;
  const ComponentFields f(o, file, "TestCreateAgentPanelUI", text);
  f.Get("camp", panel->camp);
  f.Ref("OccupationSlector", *panel, &TestCreateAgentPanelUI::OccupationSlector);
  f.Ref("ShowAbilityButton", *panel, &TestCreateAgentPanelUI::ShowAbilityButton);
  f.Ref("CreateButton", *panel, &TestCreateAgentPanelUI::CreateButton);
  // These members refer to game objects rather than to components, so they go through ObjectAt by
  // path and are not yet dependable while the rest of this function runs.
  ObjectAt(f, "ReleasableAbilityParent", *panel, &TestCreateAgentPanelUI::ReleasableAbilityParent);
  ObjectAt(f, "PassiveAbilityParent", *panel, &TestCreateAgentPanelUI::PassiveAbilityParent);
  ObjectAt(f, "ToggleTamplate", *panel, &TestCreateAgentPanelUI::ToggleTamplate);
  ObjectAt(f, "CreateNpcButtonPanel", *panel, &TestCreateAgentPanelUI::CreateNpcButtonPanel);
  ObjectAt(f, "craeteNpcButtonTemplate", *panel, &TestCreateAgentPanelUI::craeteNpcButtonTemplate);
  // The config lists read as an authored record, so that configs share the
  // asset reader's types, references and error lines.
  static const char* const kListKeys[] = {
      "npcConfigs", "ohterNpcConfigs", "SwordReleasableAbility", "SwordPassiveAbility", "ArrowReleasableAbility",
      "ArrowPassiveAbility", "DaJianReleasableAbility", "DaJianPassiveAbility", "FuReleasableAbility",
      "FuPassiveAbility", "FaShiReleasableAbility", "FaShiPassiveAbility", "HuoQiangReleasableAbility",
      "HuoQiangPassiveAbility"};
  // Starting from an object rather than a null value makes the dump "{}" when the file has none of
  // the lists.
  nlohmann::json lists = nlohmann::json::object();
  for (const char* key : kListKeys) {
    // Only keys the file has are passed on, so SetConfigs can tell an omitted list from an
    // authored empty one.
    if (f.Has(key)) lists[key] = f.Raw(key);
  }
  // All the lists go over in one call, under the same key names as in the file. A new list must be
  // added to kListKeys, or its authored value never reaches the panel.
  panel->SetConfigs(file, lists.dump());
}

}  // namespace

void RegisterDebugComponents() {
  // The initializer of a function-local static runs once, so later calls to this function register
  // nothing again. The lambda returns a value merely to give the static something to hold.
  static const bool registered = [] {
    platform::engine::RegisterComponentFields<GotoBuildinScene>(
        "GotoBuildinScene",
        [](GotoBuildinScene& g, const ComponentFields& f) {
          f.Get("autoRun", g.autoRun);
          f.Get("scene", g.scene);
        },
        [](const GotoBuildinScene& from, GotoBuildinScene& to) {
          to.autoRun = from.autoRun;
          to.scene = from.scene;
        });
    platform::engine::RegisterComponentFields<TestBattleControlPanel>(
        "TestBattleControlPanel", [](TestBattleControlPanel& p, const ComponentFields& f) {
          f.Ref("killAllButton", p, &TestBattleControlPanel::killAllButton);
          f.Ref("speedButton", p, &TestBattleControlPanel::speedButton);
          f.Ref("audioVolumSlider", p, &TestBattleControlPanel::audioVolumSlider);
        },
        [](const TestBattleControlPanel& from, TestBattleControlPanel& to) {
          // Same rule as in CopyAgentPanel: references to scene objects go through CopyRemap::Of
          // instead of being assigned directly.
          to.killAllButton = platform::engine::CopyRemap::Of(from.killAllButton);
          to.speedButton = platform::engine::CopyRemap::Of(from.speedButton);
          to.audioVolumSlider = platform::engine::CopyRemap::Of(from.audioVolumSlider);
        });
    SceneFile::RegisterComponent<TestCreateAgentPanelUI>("TestCreateAgentPanelUI");
    // This panel has a factory and a reader of its own because ReadAgentPanel gathers many keys
    // into one record before handing them over, which needs the file name and the raw text as well
    // as the fields.
    SceneFile::RegisterComponent(
        "TestCreateAgentPanelUI", [](GameObject& o) { o.AddComponent<TestCreateAgentPanelUI>(); }, &ReadAgentPanel);
    SceneFile::RegisterCopyHook<TestCreateAgentPanelUI>(&CopyAgentPanel);
    platform::engine::RegisterComponentFields<TestManager>(
        "TestManager", [](TestManager& m, const ComponentFields& f) {
          // Each of these is a path that ObjectAt resolves later, so the reader must not touch the
          // referenced objects here.
          ObjectAt(f, "_charaInfoPrefab", m, &TestManager::_charaInfoPrefab);
          ObjectAt(f, "_charaListRoot", m, &TestManager::_charaListRoot);
          ObjectAt(f, "_charaInfoPreviewRoot", m, &TestManager::_charaInfoPreviewRoot);
          ObjectAt(f, "_character", m, &TestManager::_character);
          ObjectAt(f, "_characterHeadThumb", m, &TestManager::_characterHeadThumb);
          ObjectAt(f, "_cat", m, &TestManager::_cat);
          ObjectAt(f, "_catMao", m, &TestManager::_catMao);
        });
    // No reader is given, as there are no authored fields to fill; the call makes the name known.
    platform::engine::RegisterComponentFields<CharaInfo>("CharaInfo");
    return true;
  }();
  (void)registered;
}

// Unlike RegisterDebugComponents, this has no once-guard: it binds into the interpreter it is
// given, so a new interpreter needs its own call.
void RegisterDebugLua(platform::lua::LuaEnv& env) {
  // These are static functions and need no instance, hence Function rather than Method. Clear
  // drops the cached handlers, and the next key call looks its handler up again.
  env.Class<LuaGmCommandInterface>("view.LuaGmCommandInterface")
      .Function("OnSingleKeyUp", [](int keycode) { LuaGmCommandInterface::OnSingleKeyUp(keycode); })
      .Function("OnCombCtrlKeyUp", [](int keycode) { LuaGmCommandInterface::OnCombCtrlKeyUp(keycode); })
      .Function("OnCombShiftKeyUp", [](int keycode) { LuaGmCommandInterface::OnCombShiftKeyUp(keycode); })
      .Function("OnCombAltKeyUp", [](int keycode) { LuaGmCommandInterface::OnCombAltKeyUp(keycode); })
      .Function("Clear", [] { LuaGmCommandInterface::Clear(); });
  env.Class<TestBattleControlPanel>("view.TestBattleControlPanel")
      .Base<platform::engine::Component>()
      .Method("KillAll", &TestBattleControlPanel::KillAll)
      .Method("TurnSpeed", &TestBattleControlPanel::TurnSpeed)
      // What the speed button says ("X2"); empty without its "Text".
      .Property("speedLabel", [](const TestBattleControlPanel& self) {
        // The button, its "Text" child and the text component can each be missing, and every step
        // passes null on to the next until the empty string is returned.
        platform::gui::Button* button = self.speedButton.Get();
        platform::engine::Transform* label = button ? button->transform().Find("Text") : nullptr;
        auto* text = label ? label->gameObject()->GetComponent<platform::gui::Text>() : nullptr;
        return text ? text->text() : std::string();
      });
  env.Class<TestCreateAgentPanelUI>("view.TestCreateAgentPanelUI")
      .Base<platform::engine::Component>()
      .Property("camp", &TestCreateAgentPanelUI::camp)
      .Method("OnOccupationChange", &TestCreateAgentPanelUI::OnOccupationChange)
      .Method("CreateAgent", &TestCreateAgentPanelUI::CreateAgent)
      .Method("HideAbilityPanel", &TestCreateAgentPanelUI::HideAbilityPanel);
  // GotoBuildinScene reads autoRun in Start alone, so a later change has no effect, whereas scene
  // is read anew by each GotoScene call.
  env.Class<GotoBuildinScene>("view.GotoBuildinScene")
      .Base<platform::engine::Component>()
      .Property("autoRun", &GotoBuildinScene::autoRun)
      .Property("scene", &GotoBuildinScene::scene)
      .Method("GotoScene", &GotoBuildinScene::GotoScene);
  env.Class<TestManager>("view.TestManager")
      .Base<platform::engine::Component>()
      .Property("headCurType", &TestManager::headCurType)
      .Property("handCurType", &TestManager::handCurType)
      .Property("weaponCurType", &TestManager::weaponCurType)
      .Property("repackedSkin",
                [](const TestManager& self) {
                  // The mech, its skeleton and its skin are checked in turn before the name is
                  // read; if one is missing, the script gets an empty string.
                  auto* cat = self._catSkeletonMech.Get();
                  return cat && cat->skeleton() && cat->skeleton()->skin() ? cat->skeleton()->skin()->name()
                                                                          : std::string();
                })
      .Method("OptimizeSkin", &TestManager::OptimizeSkin)
      .Method("OnChangeHeadBtn", &TestManager::OnChangeHeadBtn)
      .Method("OnChangeHandBtn", &TestManager::OnChangeHandBtn)
      .Method("OnChangeWeaponBtn", &TestManager::OnChangeWeaponBtn)
      .Method("OnAttackBtn", &TestManager::OnAttackBtn);
  env.Class<CharaInfo>("view.CharaInfo").Base<platform::engine::Component>().Method("OnClick", &CharaInfo::OnClick);
  // The names repeat those of the class bindings above, so renaming a class for scripts means
  // changing both places.
  platform::gui::RegisterScriptComponent<TestManager>("view.TestManager");
  platform::gui::RegisterScriptComponent<CharaInfo>("view.CharaInfo");
  platform::gui::RegisterScriptComponent<TestBattleControlPanel>("view.TestBattleControlPanel");
  platform::gui::RegisterScriptComponent<TestCreateAgentPanelUI>("view.TestCreateAgentPanelUI");
  platform::gui::RegisterScriptComponent<GotoBuildinScene>("view.GotoBuildinScene");
}

}  // namespace view
