/*
 * Exposes the body classes, their enumerations and the drag components to Lua by filling one
 * LuaEnv with bindings. RegisterBodyLua runs the Bind functions in turn; they add to the
 * environment and keep no state here. Calls from scripts enter through small lambdas that cast
 * integers to enumerations, turn a Lua function into a C++ callback or event handler, and forward
 * to the component. Control returns to the scripts in two ways: through callbacks wrapped by
 * CallbackOf, and through drag events, whose handlers are added and removed through pointers into
 * the component itself.
 */
#include "body/BodyLua.h"

#include <stdexcept>
#include <vector>

#include "body/BodyData.h"
#include "body/BodyDataCtrl.h"
#include "body/BodyElement.h"
#include "body/HeroDrag.h"
#include "body/TeamFormationDrag.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/ScriptHandler.h"
#include "framework/text/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "platform/lua/LuaRef.h"

namespace body {
namespace {

using platform::lua::LuaFunction;

// A script callback's failure is the script's: logged, never raised into the
// body step that ran it.
BodyData::Callback CallbackOf(LuaFunction function) {
  // An empty function becomes a null callback and not a wrapper around nothing, so code that tests
  // its callback before calling sees that there is none.
  if (!function) return nullptr;
  // The function is moved into the lambda, so the callback holds it for as long as it is kept,
  // even after the binding call that received it has returned.
  return [function = std::move(function)] {
    auto result = function.Call();
    if (!result.ok()) {
      // Log::Error() can give null; the failure is then dropped without a message, and the
      // callback returns normally either way.
      if (auto* log = fw::Log::Error()) log->Put("body callback failed: {0}", result.error().message);
    }
  };
}

// The lists are written out by hand: scripts see just the names entered here, so a new enumerator
// has to be added to its list as well. The numbers come from the C++ enumerators, and a changed
// value there needs no edit here.
void BindEnums(platform::lua::LuaEnv& env) {
  using T = BodyElementType;
  env.Enum<T>("body.BodyElementType", {{"logicType", T::logicType},
                                       {"resType_ditu", T::resType_ditu},
                                       {"resType_yifu", T::resType_yifu},
                                       {"resType_wuqi", T::resType_wuqi},
                                       {"resType_dunpai", T::resType_dunpai}});
  using E = BodyElementDefine;
  // These are the numbers that GetResId of body.BodyData expects; it casts its integer argument
  // straight to this enumeration.
  env.Enum<E>("body.BodyElementDefine",
              {{"element_none", E::element_none}, {"element_min", E::element_min}, {"tou_mianbu", E::tou_mianbu},
               {"tou_huawen", E::tou_huawen}, {"tou_zui", E::tou_zui}, {"tou_bizi", E::tou_bizi},
               {"tou_yan", E::tou_yan}, {"tou_mao_q", E::tou_mao_q}, {"tou_mao_h", E::tou_mao_h},
               {"shen_ditu", E::shen_ditu}, {"shen_yifu", E::shen_yifu}, {"shen_yifuzs", E::shen_yifuzs},
               {"qshou_shangbi_ditu", E::qshou_shangbi_ditu}, {"qshou_shangbi_yifu", E::qshou_shangbi_yifu},
               {"qshou_xiabi_ditu", E::qshou_xiabi_ditu}, {"qshou_xiabi_yifu", E::qshou_xiabi_yifu},
               {"qshou_shou_ditu", E::qshou_shou_ditu}, {"qshou_shou_yifu", E::qshou_shou_yifu},
               {"qshou_shouzhi_ditu", E::qshou_shouzhi_ditu}, {"qshou_shouzhi_yifu", E::qshou_shouzhi_yifu},
               {"qshou_jian_yifu", E::qshou_jian_yifu}, {"hshou_shangbi_ditu", E::hshou_shangbi_ditu},
               {"hshou_shangbi_yifu", E::hshou_shangbi_yifu}, {"hshou_xiabi_ditu", E::hshou_xiabi_ditu},
               {"hshou_xiabi_yifu", E::hshou_xiabi_yifu}, {"hshou_shou_ditu", E::hshou_shou_ditu},
               {"hshou_shou_yifu", E::hshou_shou_yifu}, {"hshou_shouzhi_ditu", E::hshou_shouzhi_ditu},
               {"hshou_shouzhi_yifu", E::hshou_shouzhi_yifu}, {"hshou_jian_yifu", E::hshou_jian_yifu},
               {"kuabu_ditu", E::kuabu_ditu}, {"kuabu_yifu", E::kuabu_yifu},
               {"qjiao_datui_ditu", E::qjiao_datui_ditu}, {"qjiao_datui_kuzi", E::qjiao_datui_kuzi},
               {"qjiao_xiaotui_ditu", E::qjiao_xiaotui_ditu}, {"qjiao_xiaotui_kuzi", E::qjiao_xiaotui_kuzi},
               {"qjiao_jiao_ditu", E::qjiao_jiao_ditu}, {"qjiao_jiao_kuzi", E::qjiao_jiao_kuzi},
               {"qjiao_jiao_kuzi_q", E::qjiao_jiao_kuzi_q}, {"hjiao_jiao_kuzi_q", E::hjiao_jiao_kuzi_q},
               {"hjiao_datui_ditu", E::hjiao_datui_ditu}, {"hjiao_datui_kuzi", E::hjiao_datui_kuzi},
               {"hjiao_xiaotui_ditu", E::hjiao_xiaotui_ditu}, {"hjiao_xiaotui_kuzi", E::hjiao_xiaotui_kuzi},
               {"hjiao_jiao_ditu", E::hjiao_jiao_ditu}, {"hjiao_jiao_kuzi", E::hjiao_jiao_kuzi},
               {"qshou_wuqi", E::qshou_wuqi}, {"hshou_wuqi", E::hshou_wuqi}, {"hshou_wuqi_q", E::hshou_wuqi_q},
               {"qshou_dunpai", E::qshou_dunpai}, {"hshou_dunpai", E::hshou_dunpai},
               {"qshou_dunpai_3", E::qshou_dunpai_3}, {"qshou_wuqi_j", E::qshou_wuqi_j},
               {"qshou_wuqi_x", E::qshou_wuqi_x}, {"hshou_wuqi_g", E::hshou_wuqi_g}, {"hshou_wuqi2", E::hshou_wuqi2},
               {"hshou_wuqi2_q", E::hshou_wuqi2_q}, {"body_touying", E::body_touying},
               {"element_max", E::element_max}});
  using P = BodyPartDefine;
  env.Enum<P>("body.BodyPartDefine",
              {{"none", P::none}, {"body_part_min", P::body_part_min}, {"tou_base", P::tou_base},
               {"tou_mao", P::tou_mao}, {"shen_base", P::shen_base}, {"shen_yifu", P::shen_yifu},
               {"shou_base", P::shou_base}, {"shou_yifu", P::shou_yifu}, {"jiao_base", P::jiao_base},
               {"jiao_kuzi", P::jiao_kuzi}, {"wuqi", P::wuqi}, {"tou_base_yan", P::tou_base_yan},
               {"tou_base_bizi", P::tou_base_bizi}, {"tou_base_zui", P::tou_base_zui},
               {"tou_base_huawen", P::tou_base_huawen}, {"shen_yifuzs", P::shen_yifuzs},
               {"body_part_max", P::body_part_max}});
  using H = HeroProf;
  // The profession properties of both body classes pass as plain integers, so a script compares
  // them with the values of this table.
  env.Enum<H>("body.HeroProf", {{"Sword", H::Sword},       {"Claymore", H::Claymore}, {"Axe", H::Axe},
                                {"Arrow", H::Arrow},       {"Wand", H::Wand},         {"Rifle", H::Rifle},
                                {"knight", H::knight},     {"swordman", H::swordman}, {"warrior", H::warrior},
                                {"archer", H::archer},     {"mage", H::mage},         {"fighter", H::fighter},
                                {"bastion", H::bastion},   {"assassin", H::assassin}, {"prof_min", H::prof_min},
                                {"prof_max", H::prof_max}});
  using R = HeroRare;
  env.Enum<R>("body.HeroRare", {{"N", R::N}, {"R", R::R}, {"SR", R::SR}, {"SSR", R::SSR}});
}

// Gives the scripts a view of a body's state: the properties come with a getter alone, and changes
// go through the methods of body.BodyDataCtrl. WaitMergeSkin and bodySkinName look like fields to
// a script but are fetched by a call at each read.
void BindBodyData(platform::lua::LuaEnv& env) {
  env.Class<BodyData>("body.BodyData")
      .Property("HeroId", [](const BodyData& b) { return b.HeroId; })
      .Property("heroGender", [](const BodyData& b) { return b.heroGender; })
      .Property("heroProf", [](const BodyData& b) { return static_cast<int>(b.heroProf); })
      .Property("IsSkinMergedDone", [](const BodyData& b) { return b.IsSkinMergedDone; })
      .Property("DoingMergeSkin", [](const BodyData& b) { return b.DoingMergeSkin; })
      .Property("WaitMergeSkin", [](const BodyData& b) { return b.WaitMergeSkin(); })
      .Property("bodySkinName", [](const BodyData& b) { return b.bodySkin->name(); })
      .Method("GetBodyElemDataMapCount", [](const BodyData& b) { return b.GetBodyElemDataMapCount(); })
      .Method("GetResId", [](const BodyData& b, int element) {
        // The lookup gives null for an element the body does not hold, and the script then gets
        // -1. That is also the initial value of _bodyElemResId, so a script cannot tell the two
        // cases apart.
        const BodyElementData* data = b.GetBodyElementData(static_cast<BodyElementDefine>(element));
        return data ? data->_bodyElemResId : -1;
      });
}

void BindBodyDataCtrl(platform::lua::LuaEnv& env) {
  using Ctrl = BodyDataCtrl;
  RegisterBodyDataCtrlComponent();
  // New, FinishAllSkinMerge and ClearCache are bound as functions and need no instance; the rest
  // works on one controller. Script callbacks taken here pass through CallbackOf, so an error in
  // one is logged and does not unwind a merge or an animation. _heroProf has its own getter and
  // setter because the field is an enumeration and scripts deal in integers. _bodyData hands out a
  // raw pointer, and the ownership stays with the controller.
  env.Class<Ctrl>("body.BodyDataCtrl")
      .Function("New",
                []() -> Ctrl* {
                  // The component needs an object to sit on, so each New makes a fresh one; two
                  // calls give two controllers on two objects.
                  auto* object = platform::engine::GameObject::Create("BodyDataCtrl");
                  // Create gives null when there is no engine; the throw ends the call before
                  // AddComponent would be reached through that null pointer.
                  if (!object) throw std::runtime_error("body.BodyDataCtrl.New: there is no engine");
                  return object->AddComponent<Ctrl>();
                })
      .Function("FinishAllSkinMerge", [] { Ctrl::FinishAllSkinMerge(); })
      .Function("ClearCache", [] { Ctrl::ClearCache(); })
      .Property("HeroId", [](const Ctrl& c) { return c.HeroId; })
      .Property("IsSkinMerged", &Ctrl::IsSkinMerged)
      .Property(
          "_actionText", [](const Ctrl& c) { return c._actionText.Get(); },
          [](Ctrl& c, platform::gui::Text* text) { c._actionText = text; })
      .Property("_bodyData", [](const Ctrl& c) { return c._bodyData.get(); })
      .Property("_heroGender", &Ctrl::_heroGender)
      .Property(
          "_heroProf", [](const Ctrl& c) { return static_cast<int>(c._heroProf); },
          [](Ctrl& c, int prof) { c._heroProf = static_cast<HeroProf>(prof); })
      .Property("_isOwnSkeleton", &Ctrl::_isOwnSkeleton)
      .Property("_maxAtlasSize", &Ctrl::_maxAtlasSize)
      .Property("gameObject",
                [](const Ctrl& c) {
                  // The script gets a handle around an ObjectRef and not the bare pointer, because
                  // the engine owns the object and may destroy it while the script still holds the
                  // value.
                  return platform::engine::GameObjectHandle{platform::engine::ObjectRef<platform::engine::GameObject>(
                      c.gameObject())};
                })
      .Method("SetHeroProf",
              [](Ctrl& c, int prof, int gender, LuaFunction cb) { c.SetHeroProf(prof, gender, CallbackOf(cb)); })
      .Method("SetHeroGender", [](Ctrl& c, int gender, LuaFunction cb) { c.SetHeroGender(gender, CallbackOf(cb)); })
      .Method("SetHeroId", [](Ctrl& c, const std::string& id) { c.SetHeroId(id); })
      .Method("SetGeneKey", [](Ctrl& c, const std::string& key) { c.SetGeneKey(key); })
      .Method("SetAutoGen", [](Ctrl& c) { c.SetAutoGen(); })
      .Method("SetAsBodyPart", [](Ctrl& c, int prof, int gender,
                                  const std::vector<int>& parts) { c.SetAsBodyPart(prof, gender, parts); })
      .Method("SetResId", [](Ctrl& c, int element, int resId) { c.SetResId(element, resId); })
      .Method("SetPartResId", [](Ctrl& c, int part, int resId) { c.SetPartResId(part, resId); })
      .Method("SetWeaponResId", [](Ctrl& c, int resId) { c.SetWeaponResId(resId); })
      .Method("MergeSkin", [](Ctrl& c, int count, bool instantly, LuaFunction cb,
                              bool doMerge) { c.MergeSkin(count, instantly, CallbackOf(cb), doMerge); })
      .Method("MergeSkinNow", [](Ctrl& c) { c.MergeSkinNow(); })
      .Method("MergeCoreSkin", [](Ctrl& c, int count, bool instantly,
                                  LuaFunction cb) { return c.MergeCoreSkin(count, instantly, CallbackOf(cb)); })
      .Method("AlreadySetResId", [](const Ctrl& c) { return c.AlreadySetResId(); })
      .Method("IsSkinNeedMerge", [](const Ctrl& c) { return c.IsSkinNeedMerge(); })
      .Method("AddListenMergeDone", [](Ctrl& c, LuaFunction cb) { c.AddListenMergeDone(CallbackOf(cb)); })
      .Method("IsSkinMergedDone", [](const Ctrl& c) { return c.IsSkinMergedDone(); })
      .Method("UpdateFromBodyCtrl", [](Ctrl& c, Ctrl* other) { c.UpdateFromBodyCtrl(other); })
      .Method("AllEquipOff", [](Ctrl& c) { c.AllEquipOff(); })
      .Method("SetSlotAlpha", [](Ctrl& c, const std::string& slot, float alpha) { c.SetSlotAlpha(slot, alpha); })
      .Method("SetSlotNull", [](Ctrl& c, const std::string& slot) { c.SetSlotNull(slot); })
      .Method("PlayAni", [](Ctrl& c, const std::string& name, bool loop,
                            LuaFunction cb) { c.PlayAni(name, loop, CallbackOf(cb)); })
      .Method("PlayNextAni", [](Ctrl& c, int step, bool loop) { c.PlayNextAni(step, loop); })
      .Method("CurrentAniIndex", [](const Ctrl& c) { return c._curSpineAniIdx; })
      .Method("DoRefresh", [](Ctrl& c) { c.DoRefresh(); })
      .Method("PrepareForDressingInEditMode", [](Ctrl& c) { return c.PrepareForDressingInEditMode(); });
}

void BindBodySuitSkin(platform::lua::LuaEnv& env) {
  // SetSkin and GetSkinName go through the component's methods, whereas DefaultSkin is bound by
  // member pointer: writing it does not run SetSkin.
  env.Class<BodySuitSkin>("body.BodySuitSkin")
      .Property("DefaultSkin", &BodySuitSkin::DefaultSkin)
      .Method("SetSkin", [](BodySuitSkin& s, const std::string& name) { s.SetSkin(name); })
      .Method("GetSkinName", [](const BodySuitSkin& s) { return s.GetSkinName(); });
}

// One template serves the events of different signatures: A... are the argument types an event
// passes to its handlers, none for body.DragEvent and one int for body.DragIntEvent. An event with
// another signature needs a further instantiation under a name of its own.
template <class... A>
void BindDragEvent(platform::lua::LuaEnv& env, const char* name) {
  using Event = DragEvent<void(A...)>;
  // Add and Remove each wrap the function in a new ScriptHandler. Removal therefore depends on two
  // handlers made from the same Lua function being recognised as equal, and a script has to pass
  // the very function it added.
  env.Class<Event>(name)
      .Method("Add",
              [](Event& e, LuaFunction f) {
                // An empty function is ignored, so a script cannot put a handler with nothing to
                // call into the event.
                if (f) e.Add(GameLogic::ScriptHandler<A...>(f));
              })
      .Method("Remove", [](Event& e, LuaFunction f) { e.Remove(GameLogic::ScriptHandler<A...>(f)); });
}

// Takes any component, so the drag classes and the slot share one way of handing their object to a
// script.
platform::engine::GameObjectHandle HandleOf(const platform::engine::Component& c) {
  return platform::engine::GameObjectHandle{platform::engine::ObjectRef<platform::engine::GameObject>(c.gameObject())};
}

// The members both drag components show the scripts.
template <class Drag>
void BindDragCommon(platform::lua::ClassBuilder<Drag>& drag) {
  // The event properties return the address of the component's own event, not a copy: Add from a
  // script must reach the list that the component fires. That address is good only while the
  // component lives. The methods from Start to OnDestroy are the component's own, so a script call
  // runs them at once, in addition to any call the engine makes.
  drag.Property("gameObject", [](const Drag& d) { return HandleOf(d); })
      .Property("OnClick", [](Drag& d) { return &d.OnClick; })
      .Property("OnDragSuccess", [](Drag& d) { return &d.OnDragSuccess; })
      .Property("OnLongPressed", [](Drag& d) { return &d.OnLongPressed; })
      .Property("campId", &Drag::campId)
      .Property("isDragging", [](const Drag& d) { return d.isDragging; })
      .Property("isMouseDown", [](const Drag& d) { return d.isMouseDown; })
      .Method("CancelDrag", [](Drag& d) { d.CancelDrag(); })
      .Method("IsOverUI", [](const Drag& d) { return d.IsOverUI(); })
      .Method("OnDrag", [](Drag& d) { d.OnDrag(); })
      .Method("OnMouseClick", [](Drag& d) { d.OnMouseClick(); })
      .Method("Start", [](Drag& d) { d.Start(); })
      .Method("LateUpdate", [](Drag& d) { d.LateUpdate(); })
      .Method("OnMouseDown", [](Drag& d) { d.OnMouseDown(); })
      .Method("OnMouseUp", [](Drag& d) { d.OnMouseUp(); })
      .Method("OnDestroy", [](Drag& d) { d.OnDestroy(); });
}

// Works in two passes: first the classes with their properties and methods, then the registrations
// by which a component can be added to an object by name.
void BindDrags(platform::lua::LuaEnv& env) {
  // The components' event properties return pointers to these two types, so both need a class for
  // a script to call Add on them.
  BindDragEvent<>(env, "body.DragEvent");
  BindDragEvent<int>(env, "body.DragIntEvent");
  // BindDragCommon takes the builder by non-const reference, so the builder has to be a named
  // variable. The chain after it adds what HeroDrag has beyond the shared members.
  auto hero = env.Class<HeroDrag>("body.HeroDrag");
  BindDragCommon(hero);
  // FlushDragPosToLogic is bound as a function: it gets the agent as its argument and needs no
  // HeroDrag.
  hero.Property("OnStartDrag", [](HeroDrag& d) { return &d.OnStartDrag; })
      .Property("dragInterval", &HeroDrag::dragInterval)
      .Function("FlushDragPosToLogic", [](GameLogic::AgentEntity* agent) { HeroDrag::FlushDragPosToLogic(agent); });
  auto formation = env.Class<TeamFormationDrag>("body.TeamFormationDrag");
  BindDragCommon(formation);
  // The slot has no drag state or drag events, so it is bound by hand and not through
  // BindDragCommon, which would not compile for a class lacking those members.
  env.Class<TeamFormationSlot>("body.TeamFormationSlot")
      .Property("gameObject", [](const TeamFormationSlot& s) { return HandleOf(s); })
      .Property("OnClick", [](TeamFormationSlot& s) { return &s.OnClick; })
      .Property("campId", &TeamFormationSlot::campId)
      .Property("slotId", &TeamFormationSlot::slotId)
      .Method("OnMouseUp", [](TeamFormationSlot& s) { s.OnMouseUp(); });
  env.Class<CharaSlotPanelClickClose>("body.CharaSlotPanelClickClose")
      .Property("OnClick", [](CharaSlotPanelClickClose& c) { return &c.OnClick; })
      .Method("OnMouseUp", [](CharaSlotPanelClickClose& c) { c.OnMouseUp(); });
  RegisterDragComponents();
  // The names repeat those of the class bindings above and have to stay the same: one is the
  // string by which a component is added, the other the type a script then works with.
  platform::gui::RegisterScriptComponent<HeroDrag>("body.HeroDrag");
  platform::gui::RegisterScriptComponent<TeamFormationDrag>("body.TeamFormationDrag");
  platform::gui::RegisterScriptComponent<TeamFormationSlot>("body.TeamFormationSlot");
  platform::gui::RegisterScriptComponent<CharaSlotPanelClickClose>("body.CharaSlotPanelClickClose");
}

}  // namespace

// The bindings go into the environment given, so a further LuaEnv needs a call of its own.
void RegisterBodyLua(platform::lua::LuaEnv& env) {
  BindEnums(env);
  BindBodyData(env);
  BindBodyDataCtrl(env);
  BindBodySuitSkin(env);
  BindDrags(env);
}

}  // namespace body
