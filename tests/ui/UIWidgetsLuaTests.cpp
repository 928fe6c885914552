// The widgets as the scripts reach them: the counter, the button, the
// trigger's callbacks, tweens and the pointer, and the Lua error of a bad
// scroll axis.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/Registration.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "support/ScriptFixture.h"
#include "ui/JumpingNumberTextComponent.h"
#include "ui/NodeSwapButton.h"
#include "ui/UIExtend.h"
#include "ui/UILua.h"
#include "ui/UIDraggableButton.h"
#include "ui/UIEventTrigger.h"
#include "ui/UIPanel.h"
#include "ui/UIRegistration.h"
#include "ui/WidgetBinders.h"

namespace ui {
namespace {

using platform::engine::GameObject;

// Each test starts with a canvas that takes pointer input, a counter, an item under the canvas and
// a scroll view, which the scripts reach as the globals counter, item and scroll.
class WidgetScriptTest : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    // The base set-up runs ahead of everything that goes through env, the script environment this
    // fixture fills.
    ScriptTest::SetUp();
    platform::gui::RegisterComponents();
    RegisterUiComponents();
    platform::gui::RegisterGuiLua(*env);
    RegisterUiLua(*env);
    // The pointer's state is static and would carry over from one test to the next, so it is
    // cleared here and again in TearDown.
    platform::gui::PointerInput::Reset();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::gui::RectTransform>();
    canvas->AddComponent<platform::gui::Canvas>();
    canvas->AddComponent<platform::gui::GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
    GameObject* counter = GameObject::Create("Counter");
    counter->AddComponent<platform::gui::Text>();
    // The counter shares its object with a Text, which is where the script reads what SetNumber
    // wrote.
    counter->AddComponent<JumpingNumberTextComponent>();
    GameObject* item = GameObject::Create("Item");
    item->SetParent(canvas);
    item->AddComponent<platform::gui::RectTransform>();
    item->AddComponent<platform::gui::Image>();
    GameObject* scroll = GameObject::Create("Scroll");
    scroll->AddComponent<platform::gui::RectTransform>();
    scroll->AddComponent<platform::gui::ScrollRect>();
    env->SetGlobal("counter", platform::engine::GameObjectHandle{counter});
    env->SetGlobal("item", platform::engine::GameObjectHandle{item});
    // The scroll view goes in as the component itself, not as an object handle, because the
    // UIExtend calls take it directly.
    env->SetGlobal("scroll", scroll->GetComponent<platform::gui::ScrollRect>());
  }
  // This runs before the fixture's members are destroyed, so the engine still exists while the
  // static tweens and pointer state are dropped.
  void TearDown() override {
    platform::gui::PointerInput::Reset();
    platform::engine::Tween::KillAll(false);
  }
  platform::engine::Engine engine;
};

TEST_F(WidgetScriptTest, CountersTriggersTweensAndThePointerFromScripts) {
  // The counter's list holds the amount for each step, not running totals: 250 uses up the first
  // 100, and the 150 left falls short of 200, giving "150/200". The down callback fires on the
  // press and the click on the release, in that order. The coordinate arrives as a float, so Lua
  // prints 960.0. Kill(true) completes the tween, so OnComplete runs without a frame passing. Axis
  // 3 is past a vector's 0 to 2, and the error surfaces through pcall.
  EXPECT_TRUE(Run(R"(
    local c = counter:GetComponent("JumpingNumberTextComponent")
    c:SetNumber(250, "100,200,300", false, 0.5)
    assert(counter:GetComponent("Text").text == "150/200")
    local trigger = ui.UIEventTrigger.Get(item, true)
    local seen = {}
    trigger:SetOnDown(function(go, x, y) seen[#seen + 1] = (go:GetComponent("Image") and "Item" or "?") .. " down at " .. x end)
    trigger:AddClickListener(function() seen[#seen + 1] = "click" end)
    local P = platform.gui.PointerInput
    P.PointerDown(960, 540)
    P.PointerUp(960, 540)
    assert(#seen == 2 and seen[1] == "Item down at 960.0" and seen[2] == "click", table.concat(seen, ","))
    local done = false
    local t = ui.UIExtend.DOScrollToCenter(scroll, item, 1, 0.5, 0)
    t:SetEase(platform.engine.Ease.Linear):OnComplete(function() done = true end)
    assert(t:IsPlaying())
    t:Kill(true)
    assert(done and not t:IsPlaying())
    local ok, err = pcall(ui.UIExtend.NormalizeScrollDistance, scroll, 3, 1)
    assert(not ok and tostring(err):find("Invalid Vector3 index!"), tostring(err))
  )"));
}

// The widgets' binders and both skeleton kinds' write their components into
// the panel's table, where the scripts use them; the one-argument trigger
// lookup adds a selectable for a transform only.
TEST_F(WidgetScriptTest, BindersHandWidgetsAndSkeletonsToThePanelsTable) {
  GameObject* panel = GameObject::Create("Panel");
  panel->AddComponent<UIPanel>();
  // The name matters: the script finds each bound widget in the table under its object's name, as
  // with t.Simple.
  auto child = [panel](const char* name) {
    GameObject* object = GameObject::Create(name);
    object->SetParent(panel);
    object->AddComponent<platform::gui::RectTransform>();
    return object;
  };
  GameObject* simple = child("Simple");
  simple->AddComponent<SimpleButton>();
  simple->AddComponent<UISimpleButtonBinder>();
  GameObject* trigger = child("Trigger");
  trigger->AddComponent<UIEventTrigger>();
  trigger->AddComponent<UIEventTriggerBinder>();
  GameObject* drag = child("Drag");
  drag->AddComponent<UIDraggableButton>();
  drag->AddComponent<UIDraggableButtonBinder>();
  child("Spine")->AddComponent<platform::skeleton::SkeletonGraphic>();
  panel->transform().Find("Spine")->gameObject()->AddComponent<UISkeletonGraphicBinder>();
  child("Actor")->AddComponent<platform::skeleton::SkeletonAnimation>();
  panel->transform().Find("Actor")->gameObject()->AddComponent<UISkeletonAnimationBinder>();
  // These three start without a trigger, so each Get in the script has to supply one.
  for (const char* name : {"ByObject", "ByTransform", "ByTransformNoAdd"}) child(name);
  env->SetGlobal("panel", platform::engine::GameObjectHandle{panel});
  EXPECT_TRUE(Run(R"(
    local t = {}
    panel:GetComponent("UIPanel"):BindLua(t)
    t.Simple:SetSelected(true)
    local downs = 0
    t.Trigger:SetOnDown(function() downs = downs + 1 end)
    t.Drag:AddClickListener(function() end)
    assert(t.Spine.name == "Spine" and t.Actor.name == "Actor")
    ui.UIExtend.SetSkeletonAnimation(t.Spine, 0, "", true)
    ui.UIExtend.SetSkeletonSkin(t.Actor, "")
    local find = function(name) return panel.transform:Find(name) end
    assert(ui.UIEventTrigger.Get(find("ByObject").gameObject))
    assert(ui.UIEventTrigger.Get(find("ByTransform")))
    assert(ui.UIEventTrigger.Get(find("ByTransformNoAdd"), false))
    assert(find("ByObject").gameObject:GetComponent("Selectable") == nil)
    assert(find("ByTransform").gameObject:GetComponent("Selectable") ~= nil)
    assert(find("ByTransformNoAdd").gameObject:GetComponent("Selectable") == nil)
  )"));
  // The script's calls went through the table, and these checks show that they reached the very
  // components created above.
  EXPECT_TRUE(simple->GetComponent<SimpleButton>()->isSelected());
  EXPECT_TRUE(trigger->GetComponent<UIEventTrigger>()->onDown);
}

}  // namespace
}  // namespace ui
