// The scripts' `ui.UIHelper`, `ui.UIPanelManager`, `ui.UIExtend` (with its
// `TransformAlignment`) and `ui.UITextLanguage`. Operations that take a node
// accept a transform or a scene object alike.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"
#include "ui/UILua.h"
#include "ui/UIPanelManager.h"
#include "ui/UITextLanguage.h"

namespace ui {

// A node as the scripts pass it: a transform or a scene object, or nil.
struct NodeArg {
  // A plain pointer that keeps nothing alive, meant for use during the one script call that passed
  // it. Code that needs the node later has to take its own ObjectRef, as UIHelper's loaders do.
  platform::engine::GameObject* object = nullptr;
  // Nil stays null here too, so the helpers' own null checks decide what a missing node means.
  platform::engine::Transform* transform() const { return object ? &object->transform() : nullptr; }
};

// Whether a script value stands for no engine object: nil, or a handle whose
// object is gone.
struct NullArg {
  // The default matches a missing argument; the conversion below sets the value explicitly in each
  // case.
  bool isNull = true;
};

}  // namespace ui

namespace platform::lua::detail {
// Reads the argument of the scripts' IsNull. The kinds are tried one after another, and a
// ConversionError only means "not this kind, try the next", which is why the catch blocks are
// empty. No ConversionError from these attempts leaves the function, so a script can ask about a
// value of whatever type.
template <>
struct Stack<ui::NullArg> {
  static ui::NullArg Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return {true};
    // Numbers, strings, booleans and tables are plain script values and count as present, so 0,
    // false and "" are not null here.
    if (lua_type(L, index) != LUA_TUSERDATA) return {false};
    try {
      // A component can still be readable after it was destroyed, so reading it is not enough and
      // its destroyed flag is the answer.
      return {Stack<engine::Component>::Get(L, index).IsDestroyed()};
    } catch (const ConversionError&) {
    }
    try {
      // A scene object handle may outlive its object. Its reference then tests false, which makes
      // the value null.
      return {!Stack<engine::GameObjectHandle>::Get(L, index).ref};
    } catch (const ConversionError&) {
    }
    try {
      (void)Stack<engine::Transform>::Get(L, index);
      // A transform that can be read at all counts as living, so the value itself is not needed.
      return {false};
    } catch (const ConversionError&) {
    }
    // Program values the scripts hold are engine objects here: one that reads
    // as none of their kinds is a handle whose object is gone.
    return {true};
  }
};

// Lets a bound function declare a NodeArg parameter and receive a transform, a scene object or nil
// without telling them apart itself.
template <>
struct Stack<ui::NodeArg> {
  static ui::NodeArg Get(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return {};
    try {
      // A transform is reduced to its scene object, so later code has one form to deal with;
      // NodeArg::transform() leads back to the transform when a helper wants that.
      return {Stack<engine::Transform>::Get(L, index).gameObject()};
    } catch (const ConversionError&) {
      // The last attempt is not guarded: a value that is neither kind, such as a number, raises a
      // ConversionError that leaves this function. Such an argument is therefore a failed
      // conversion and not the same as nil.
      return {&Stack<engine::GameObjectHandle>::Get(L, index).Get()};
    }
  }
};
}  // namespace platform::lua::detail

namespace ui {

using platform::engine::Camera;
using platform::engine::GameObject;
using platform::engine::GameObjectHandle;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::RectTransform;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;
using VT::UIHelper;

namespace {

// Turns the raw pointer of a C++ helper into a handle for the scripts. Null becomes an empty
// optional instead of a handle to nothing.
std::optional<GameObjectHandle> Handle(GameObject* object) {
  if (!object) return std::nullopt;
  return GameObjectHandle{object};
}

// A nil node and a node without a RectTransform both give null, so the size and layout bindings
// pass null to their helper in either case.
RectTransform* RectOf(const NodeArg& node) {
  return node.object ? node.object->GetComponent<RectTransform>() : nullptr;
}

// A script function as a parameterless callback; a failure is logged.
std::function<void()> Call(const LuaFunction& function) {
  // An empty script function becomes an empty std::function, not a closure that would fail when
  // called. Receivers such as SetImageAsync test for that before they call.
  if (!function) return nullptr;
  // The closure keeps its own copy of the function value, because a load may finish long after the
  // script's call has returned and its arguments are gone.
  return [function] {
    // The error comes back as a result value. It is logged here and goes no further, since the C++
    // code that runs the callback has no script caller to report to.
    auto result = function.Call();
    if (!result.ok()) {
      if (auto* log = fw::Log::Error()) log->Put("UI callback failed: {0}", result.error().message);
    }
  };
}

// Binds each script name to a small lambda that converts arguments and forwards to UIHelper.
// Lambdas with a NodeArg pass .object, .transform() or RectOf(), depending on what the helper
// takes. A name bound twice, such as FixIpadScreenFunc or GetDefaultConfigInt, offers overloads
// that differ in their parameters. The two static properties read and write the C++ variables
// directly, so scripts and C++ share one value.
void BindHelper(platform::lua::LuaEnv& env) {
  // The class name and the function names are what scripts look up, so they must stay as spelled,
  // "IsOverlayRemderMode" included. Where a parameter is std::optional, nil is accepted and
  // handled in the lambda: CreateMD5ForLua hashes it as empty text, IsNullOrEmpty answers true and
  // CopyToClipboard passes a null pointer.
  env.Class<UIHelper>("ui.UIHelper")
      .Function("GetRootCanvasObject", [] { return Handle(UIHelper::GetRootCanvasObject()); })
      .Function("GetRootCanvas", [] { return UIHelper::GetRootCanvas(); })
      .Function("GetRootCanvasRect", [] { return UIHelper::GetRootCanvasRect(); })
      .Function("GetUICameraEffectCanvas", [] { return Handle(UIHelper::GetUICameraEffectCanvas()); })
      .Function("GetBlurBehindObject", [] { return Handle(UIHelper::GetBlurBehindObject()); })
      .Function("GetUIBattleCanvasObject", [] { return UIHelper::GetUIBattleCanvasObject(); })
      .Function("IsOverlayRemderMode", [] { return UIHelper::IsOverlayRemderMode(); })
      .Function("GetUICamera", [] { return UIHelper::GetUICamera(); })
      .Function("GetMainCamera", [] { return UIHelper::GetMainCamera(); })
      .Function("GetReferenceResolution", [] { return UIHelper::GetReferenceResolution(); })
      .Function("GetScaleFactor", [] { return UIHelper::GetScaleFactor(); })
      .Function("GetNodeSize", [](NodeArg node) { return UIHelper::GetNodeSize(node.object); })
      .Function("InitCameraEffectEnv", [] { UIHelper::InitCameraEffectEnv(); })
      .Function("SetDebugCanvasShow", [](bool show) { UIHelper::SetDebugCanvasShow(show); })
      .Function("SetParent",
                [](NodeArg parent, NodeArg tran) { return UIHelper::SetParent(parent.object, tran.transform()); })
      .Function("FixIpadScreenFunc", [] { return UIHelper::FixIpadScreenFunc(); })
      .Function("FixIpadScreenFunc", [](float value) { return UIHelper::FixIpadScreenFunc(value); })
      .Function("FixIpadScreen", [](float value) { return UIHelper::FixIpadScreen(value); })
      .Function("UnFixIpadScreen", [] { return UIHelper::UnFixIpadScreen(); })
      .Function("CameraMainWorldToScreenPoint", [](Vector3 p) { return UIHelper::CameraMainWorldToScreenPoint(p); })
      .Function("CameraMainScreenPointToRay", [](Vector3 p) { return UIHelper::CameraMainScreenPointToRay(p); })
      .Function("CameraMainScreenToWorldPoint", [](Vector3 p) { return UIHelper::CameraMainScreenToWorldPoint(p); })
      .Function("CameraMainViewportToScreenPoint",
                [](Vector3 p) { return UIHelper::CameraMainViewportToScreenPoint(p); })
      .Function("RectTransformUtilityWorldToScreenPoint",
                [](Camera* cam, Vector3 p) { return UIHelper::RectTransformUtilityWorldToScreenPoint(cam, p); })
      .Function("WorldToLocalPosition", [](Vector3 p) { return UIHelper::WorldToLocalPosition(p); })
      .Function("WorldToUICanvasPosition",
                [](RectTransform* canvas, Camera* camera, Vector3 p) {
                  return UIHelper::WorldToUICanvasPosition(canvas, camera, p);
                })
      .Function("ScreenToLocalPosition", [](Vector3 p) { return UIHelper::ScreenToLocalPosition(p); })
      .Function("GetBoundsInMainCameraWorld",
                [](RectTransform* tfm) { return UIHelper::GetBoundsInMainCameraWorld(tfm); })
      .Function("isOverUI", [](Vector2 p) { return UIHelper::isOverUI(p); })
      .Function("HasScrollInParent", [](NodeArg go) { return UIHelper::HasScrollInParent(go.object); })
      .Function("FitContentSizeFitterImmediate",
                [](NodeArg root) { UIHelper::StartFitContentSizeFitterImmediate(RectOf(root)); })
      .Function("SetNodeSize", [](NodeArg n, float w, float h) { UIHelper::SetNodeSize(RectOf(n), w, h); })
      .Function("SetNodeSizeWidth", [](NodeArg n, float w) { UIHelper::SetNodeSizeWidth(RectOf(n), w); })
      .Function("SetNodeSizeHeight", [](NodeArg n, float h) { UIHelper::SetNodeSizeHeight(RectOf(n), h); })
      .Function("SetAutoLayout", [](NodeArg go) { UIHelper::SetAutoLayout(go.object); })
      .Function("RemoveAllChildren", [](NodeArg node) { UIHelper::RemoveAllChildren(node.object); })
      .Function("SetLayerIndex",
                [](NodeArg go, int layer, bool all) { UIHelper::SetLayerIndex(go.object, layer, all); })
      .Function("SetLayer",
                [](NodeArg go, const std::string& name, bool all) { UIHelper::SetLayer(go.object, name, all); })
      .Function("SetAnimatorTrigger",
                [](NodeArg tfm, const std::string& trigger) { UIHelper::SetAnimatorTrigger(tfm.transform(), trigger); })
      .Function("SetAnimatorIgnoreTimescale",
                [](NodeArg tfm, bool ignore) { UIHelper::SetAnimatorIgnoreTimescale(tfm.transform(), ignore); })
      .Function("RestartOrKillApp", [] { UIHelper::RestartOrKillApp(); })
      .Function("AppExit", [] { UIHelper::AppExit(); })
      .Function("GetOnlineDataJson", [] { return UIHelper::GetOnlineDataJson(); })
      .Function("SetOnlineDataJson", [](std::string text) { UIHelper::SetOnlineDataJson(std::move(text)); })
      .Function("CreateMD5ForLua",
                [](std::optional<std::string> text) { return UIHelper::CreateMD5ForLua(text.value_or("")); })
      .Function("IsNullOrEmpty", [](std::optional<std::string> text) { return !text || text->empty(); })
      .Function("IsNull", [](NullArg value) { return value.isNull; })
      .Function("IsFileExist", [](const std::string& path) { return UIHelper::IsFileExist(path); })
      .Function("IsTexturesExist", [](const std::string& url) { return UIHelper::IsTexturesExist(url); })
      .Function("GetDefaultConfigInt", [](const std::string& key) { return UIHelper::GetDefaultConfigInt(key); })
      .Function("GetDefaultConfigInt",
                [](const std::string& key, int defaultValue) { return UIHelper::GetDefaultConfigInt(key, defaultValue); })
      .Function("GetEnumNames",
                [](LuaTable enumeration) {
                  // Collects the name and number pairs of a script table that serves as an
                  // enumeration, in the order TextEntries returns them.
                  std::vector<std::pair<std::string, std::int64_t>> members;
                  auto entries = enumeration.TextEntries();
                  // If the table cannot be read, the list stays empty and GetEnumNames is still
                  // called with it.
                  if (entries.ok()) {
                    for (const auto& [name, value] : entries.value()) {
                      char* end = nullptr;
                      // Values arrive as text and are parsed as decimal; strtoll sets end to the
                      // first character it did not use.
                      const long long number = std::strtoll(value.c_str(), &end, 10);
                      // An entry counts only if something was parsed and nothing is left over:
                      // "12" is kept as 12, "12a" stops at the 'a' and is skipped, and "abc"
                      // leaves end at the start and is skipped. Other members of the table, such
                      // as functions or nested tables, are thus filtered out unless their text is
                      // a whole number.
                      if (end != value.c_str() && *end == '\0') members.emplace_back(name, number);
                    }
                  }
                  return UIHelper::GetEnumNames(std::move(members));
                })
      .Function("ReleaseVideo", [](NodeArg tfm) { UIHelper::ReleaseVideo(tfm.transform()); })
      .Function("Copy2Clip", [](std::string text) { UIHelper::Copy2Clip(std::move(text)); })
      .Function("CopyToClipboard",
                [](std::optional<std::string> text) { UIHelper::CopyToClipboard(text ? &*text : nullptr); })
      .Function("SetImage", [](platform::gui::Image* img, const std::string& path) { UIHelper::SetImage(img, path); })
      .Function("SetImageAsync",
                [](platform::gui::Image* img, const std::string& path) { UIHelper::SetImageAsync(img, path); })
      .Function("SetImageAsync",
                [](platform::gui::Image* img, const std::string& path, LuaFunction done) {
                  // The overload without a callback leaves the action empty. Here the script
                  // function is wrapped by Call, so an error in it is logged and does not disturb
                  // the image load.
                  UIHelper::SetImageAsync(img, path, Call(done));
                })
      .Function("SetImageMatAsync",
                [](platform::gui::Image* img, const std::string& path) { UIHelper::SetImageMatAsync(img, path); })
      .Function("SetSpriteRender",
                [](NodeArg node, const std::string& path) { UIHelper::SetSpriteRender(node.transform(), path); })
      .Function("SetMeshRendererMatAsync",
                [](NodeArg node, const std::string& path) { UIHelper::SetMeshRendererMatAsync(node.transform(), path); })
      .Function("SetImageMaterialWithOverlay", [](platform::gui::Image* img) { UIHelper::SetImageMaterialWithOverlay(img); })
      .Function("SetImageGray", [](NodeArg node, bool gray) { UIHelper::SetImageGray(node.object, gray); })
      .Function("SetTextGray", [](NodeArg node, bool gray) { UIHelper::SetTextGray(node.transform(), gray); })
      .Function("SetItemGray",
                [](NodeArg node, bool gray, bool withText) { UIHelper::SetItemGray(node.object, gray, withText); })
      .Function("SetAlpha",
                [](NodeArg node, float alpha, bool recursive) { UIHelper::SetAlpha(node.object, alpha, recursive); })
      .Function("DOColor",
                [](NodeArg node, platform::engine::Color end, float duration) {
                  // The script receives the tween of the last graphic only, although each graphic
                  // found gets its own. A nil node gives an empty Tweener.
                  return UIHelper::DOColor(node.object, end, duration);
                })
      .Function("DOFade",
                [](NodeArg node, float end, float duration) {
                  // The returned Tweener is always empty, so it is not handed on to the script.
                  UIHelper::DOFade(node.object, end, duration);
                  // An empty optional gives the script no value; the bool type has no meaning of
                  // its own here.
                  return std::optional<bool>();
                })
      .Function("GetOmitTextWithTextComponent",
                [](platform::gui::Text* com, const std::string& text) {
                  return UIHelper::GetOmitTextWithTextComponent(com, text);
                })
      .Function("CalcTextWidth", [](NodeArg node, const std::string& text) { return UIHelper::CalcTextWidth(node.object, text); })
      .Function("GetGuideObj",
                [](NodeArg node, const std::string& text) { return UIHelper::GetGuideObj(node.transform(), text); })
      .StaticProperty(
          "ms_openBlurEffect", [] { return UIHelper::ms_openBlurEffect; },
          [](bool value) { UIHelper::ms_openBlurEffect = value; })
      .StaticProperty(
          "ms_uiIsNeedOpenDangerEffect", [] { return UIHelper::ms_uiIsNeedOpenDangerEffect; },
          [](bool value) { UIHelper::ms_uiIsNeedOpenDangerEffect = value; });
}

// Binds the alignment enumeration first, then UIExtend, UIPanelManager and UITextLanguage. The
// last two are components, so they get methods called on an instance, and each is also registered
// as a script component under its plain name.
void BindLayers(platform::lua::LuaEnv& env) {
  using Alignment = UIExtend::TransformAlignment;
  // The strings are the member names that scripts write, so a changed spelling here breaks the
  // scripts that use it. A new enumerator has to be added to this list before scripts can reach it
  // by name.
  env.Enum<Alignment>("ui.UIExtend.TransformAlignment",
                      {{"None", Alignment::None},
                       {"LeftTop", Alignment::LeftTop},
                       {"CenterTop", Alignment::CenterTop},
                       {"RightTop", Alignment::RightTop},
                       {"LeftMiddle", Alignment::LeftMiddle},
                       {"CenterMiddle", Alignment::CenterMiddle},
                       {"RightMiddle", Alignment::RightMiddle},
                       {"LeftBottom", Alignment::LeftBottom},
                       {"CenterBottom", Alignment::CenterBottom},
                       {"RightBottom", Alignment::RightBottom},
                       {"TopStrech", Alignment::TopStrech},
                       {"MiddleStrech", Alignment::MiddleStrech},
                       {"BottomStrech", Alignment::BottomStrech},
                       {"LeftStrech", Alignment::LeftStrech},
                       {"CenterStrech", Alignment::CenterStrech},
                       {"RightStrech", Alignment::RightStrech},
                       {"StrechStrech", Alignment::StrechStrech}});
  // SetImageGray, SetTextGray and SetItemGray also exist on ui.UIHelper, but these go to
  // UIExtend's own functions, so a change to one set does not reach the other. GetGrayMaterial
  // tells the script only whether the material is available, as a boolean, and does not hand the
  // material over.
  env.Class<UIExtend>("ui.UIExtend")
      .Function("AddChild",
                [](NodeArg parent, NodeArg child, int alignment) {
                  // The alignment arrives as a plain number and is cast without a check, so
                  // scripts should pass a member of the TransformAlignment enumeration bound
                  // above.
                  UIExtend::AddChild(parent.transform(), child.transform(), static_cast<Alignment>(alignment));
                })
      .Function("GetGrayMaterial", [] { return UIExtend::GetGrayMaterial() != nullptr; })
      .Function("SetVisible", [](NodeArg node, bool visible) { UIExtend::SetVisible(node.transform(), visible); })
      .Function("IsVisible", [](NodeArg node) { return UIExtend::IsVisible(node.transform()); })
      .Function("SetCanvasVisible", [](NodeArg node, bool visible) { UIExtend::SetCanvasVisible(node.object, visible); })
      .Function("SetImageGray", [](NodeArg node, bool gray) { UIExtend::SetImageGray(node.transform(), gray); })
      .Function("SetTextGray", [](NodeArg node, bool gray) { UIExtend::SetTextGray(node.transform(), gray); })
      .Function("SetItemGray",
                [](NodeArg node, bool gray, bool withText) { UIExtend::SetItemGray(node.transform(), gray, withText); })
      .Function("SetItemAlpha",
                [](NodeArg node, float alpha, bool withText) { UIExtend::SetItemAlpha(node.transform(), alpha, withText); })
      .Function("DOSizeDelta",
                [](NodeArg node, Vector2 end, float duration) { return UIExtend::DOSizeDelta(RectOf(node), end, duration); })
      .Function("DONormalizedPosition",
                [](platform::gui::ScrollRect* scroll, Vector2 end, float duration) {
                  // The tween handle goes back to the script, unlike DOFillAmount below, which
                  // starts its work and returns nothing.
                  return UIExtend::DONormalizedPosition(scroll, end, duration);
                })
      .Function("DOFillAmount",
                [](platform::gui::Image* image, float progress, float time) { UIExtend::DOFillAmount(image, progress, time); })
      .Function("DOScrollToCenter",
                [](platform::gui::ScrollRect* scroll, NodeArg target, int axis, float time, float skew) {
                  // This overload takes no callback; the next one takes a script function as sixth
                  // argument and wraps it with Call, so its errors are logged.
                  return UIExtend::DOScrollToCenter(scroll, target.transform(), axis, time, skew);
                })
      .Function("DOScrollToCenter",
                [](platform::gui::ScrollRect* scroll, NodeArg target, int axis, float time, float skew,
                   LuaFunction cb) { return UIExtend::DOScrollToCenter(scroll, target.transform(), axis, time, skew, Call(cb)); })
      .Function("NormalizeScrollDistance",
                [](platform::gui::ScrollRect* scroll, int axis, float distance) {
                  return UIExtend::NormalizeScrollDistance(scroll, axis, distance);
                })
      .Function("ForceRebuildLayout", [](NodeArg node, bool children) { UIExtend::ForceRebuildLayout(RectOf(node), children); });
  // IsLayerBound is called on the class and needs no instance because it reads the static
  // layersNode map. The other functions are methods and work on the manager the script holds.
  env.Class<UIPanelManager>("ui.UIPanelManager")
      // Whether a layer of that name is registered and its node lives.
      .Function("IsLayerBound",
                [](const std::string& layer) {
                  // Uses find, since operator[] would insert an empty entry for each unknown name
                  // that a script asks about.
                  auto found = UIPanelManager::layersNode.find(layer);
                  // A registered layer whose node has been destroyed still has its map entry, so
                  // the reference is tested as well. An entry alone does not count as bound.
                  return found != UIPanelManager::layersNode.end() && found->second.Get() != nullptr;
                })
      .Base<platform::engine::Component>()
      .Method("AddPanelToLayer",
              [](UIPanelManager& m, const std::string& layer, int order, const std::string& sortLayer, NodeArg panel) {
                // A nil panel reaches AddPanelToLayer as a null pointer.
                m.AddPanelToLayer(layer, order, sortLayer, panel.object);
              })
      .Method("CreatePanelLayer",
              [](UIPanelManager& m, const std::string& layer, int order, const std::string& sortLayer) {
                // Wrapped by Handle, so a null result reaches the script as an empty optional.
                return Handle(m.CreatePanelLayer(layer, order, sortLayer));
              })
      .Method("BindCustomLayer",
              [](UIPanelManager& m, const std::string& layer, NodeArg obj) { m.BindCustomLayer(layer, obj.object); })
      .Method("FixFullScreenPhone", [](UIPanelManager& m, NodeArg node) { m.FixFullScreenPhone(node.object); });
  // The component name is separate from the script class name "ui.UIPanelManager". Both are plain
  // strings, so renaming the C++ type changes neither of them.
  platform::gui::RegisterScriptComponent<UIPanelManager>("UIPanelManager");
  // mKey is bound directly to the member, with no code here that reacts to a new value. UpdateText
  // is a call of its own, which a script can make after it has changed the key.
  env.Class<UITextLanguage>("ui.UITextLanguage")
      .Base<platform::engine::Component>()
      .Property("mKey", &UITextLanguage::mKey)
      .Method("UpdateText", [](UITextLanguage& t) { t.UpdateText(); });
  platform::gui::RegisterScriptComponent<UITextLanguage>("UITextLanguage");
}

}  // namespace

// The single entry point for these bindings: it fills the given environment with the helper, the
// layer and component classes and the widgets. Scripts that use the ui names above can run only
// after this call. A new group of bindings in this namespace is hooked in here.
void RegisterHelperLua(platform::lua::LuaEnv& env) {
  BindHelper(env);
  BindLayers(env);
  RegisterWidgetLua(env);
}

}  // namespace ui
