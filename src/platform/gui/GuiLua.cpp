/*
 * Exposes the engine and GUI classes to Lua and keeps a registry that lets scripts add or fetch
 * components by name. RegisterGuiLua binds classes to the environment it is given, then registers
 * component names in a table shared by the whole process. A script's AddComponent or GetComponent
 * goes through Named to a registered entry and returns the result in an AnyComponent, while
 * PushAny picks a Lua pusher from a component's run-time type. Widget events reach scripts as
 * small EventHandle values that find the widget again on each use. A name must therefore be
 * registered before a script asks for it.
 */
#include "platform/gui/GuiLua.h"

#include <map>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/Animator.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/TreeDump.h"
#include "platform/gui/Widgets.h"

namespace platform::gui {

using engine::Bounds;
using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::GameObjectHandle;
using engine::ObjectRef;
using engine::Quaternion;
using engine::Transform;
using lua::LuaFunction;

namespace detail {
namespace {
// Two views of the same registrations: byName serves scripts that ask by string, pushers serves
// C++ code that holds only a Component pointer and needs the concrete type's way into Lua.
// AddScriptComponent writes both together so that they agree.
struct ScriptComponents {
  std::map<std::string, ScriptComponent, std::less<>> byName;
  std::unordered_map<std::type_index, std::function<void(lua_State*, Component*)>> pushers;
};
// A function-local static is built on first use, so registering works even while other globals are
// still being initialised. The language guards only that construction; the maps have no lock, so
// registration and lookup must not run at the same time on different threads.
ScriptComponents& Known() {
  static ScriptComponents known;
  return known;
}
}  // namespace

// Assigns instead of inserting, so registering the same name or type again replaces the earlier
// entry. Two names may share one type, in which case the type's pusher is the one registered last.
void AddScriptComponent(std::string name, const std::type_info& type, ScriptComponent entry) {
  // The pusher is copied out before the next line moves the entry away; in the other order this
  // would copy from a moved-from function.
  Known().pushers[type] = entry.push;
  Known().byName[std::move(name)] = std::move(entry);
}

// Pushes exactly one value on the Lua stack when the component is null or its type is unknown:
// nil. Otherwise the registered pusher decides what is pushed.
void PushAny(lua_State* L, Component* component) {
  if (component) {
    // The dereference makes typeid give the dynamic type, so an Image held as a Component* finds
    // Image's pusher. The match is exact and does not climb to base classes: a subclass that is
    // not registered itself ends up as nil, even if its base is registered.
    auto found = Known().pushers.find(typeid(*component));
    if (found != Known().pushers.end()) {
      found->second(L, component);
      return;
    }
  }
  lua_pushnil(L);
}
}  // namespace detail

namespace {

// Turns a script's component name into its entry. The match is exact and case-sensitive, so
// 'button' does not find 'Button'. An unknown name throws with the name in the message, which
// tells a misspelling apart from a component that the object lacks.
const detail::ScriptComponent& Named(const std::string& name) {
  auto found = detail::Known().byName.find(name);
  if (found == detail::Known().byName.end()) throw std::runtime_error("no component is registered as '" + name + "'");
  return found->second;
}

// Scripts get a handle around an ObjectRef instead of a bare GameObject pointer, because a Lua
// variable can outlive the object it refers to.
GameObjectHandle HandleOf(GameObject* object) { return GameObjectHandle{ObjectRef<GameObject>(object)}; }

// A widget's event as the scripts hold it: weak to its widget.
template <class W, class... Args>
struct EventHandle {
  // Resolved on each use and never cached as a pointer, since a script may keep the event long
  // after the widget is gone.
  ObjectRef<W> widget;
  // Says which event of the widget is meant. It is a member pointer, not an address inside the
  // widget, so it does not dangle when the widget is destroyed.
  UIEvent<Args...> W::*event;

  // The returned reference points into the widget, so use it at once and do not store it. A
  // destroyed widget throws, which makes every operation on a stale event fail with a message.
  UIEvent<Args...>& Get() const {
    W* held = widget.Get();
    if (!held) throw std::runtime_error("the widget of this event is destroyed");
    return held->*event;
  }
  void AddListener(const LuaFunction& listener) const {
    // An empty function is ignored before the widget is looked up, so adding one to a destroyed
    // widget's event does not throw.
    if (!listener) return;
    // The closure captures the Lua function by value because it outlives this call. The identity
    // goes in beside it because closures cannot be compared: RemoveListener later passes the
    // identity of the same Lua function to find this entry.
    Get().AddListener(
        [listener](Args... args) {
          // A failing Lua call reports through its result, so the error has to be checked here and
          // turned into an exception, or it would vanish silently.
          auto result = listener.Call(args...);
          if (!result.ok()) throw std::runtime_error(result.error().message);
        },
        listener.identity());
  }
};

// Binds one Lua class for each combination of widget type and argument list. Args must match the
// widget's UIEvent exactly, because the handle type made here has to be the same one that the
// widget's event property returns.
template <class W, class... Args>
void BindEvent(lua::LuaEnv& env, std::string_view path) {
  using H = EventHandle<W, Args...>;
  // The handle is const in all these methods, since only the widget behind it changes. To remove a
  // listener, a script must pass the function it added; a new function with the same body is a
  // different function value in Lua.
  env.Class<H>(path)
      .Method("AddListener", [](const H& self, LuaFunction listener) { self.AddListener(listener); })
      .Method("RemoveListener", [](const H& self, LuaFunction listener) { self.Get().RemoveListener(listener.identity()); })
      .Method("RemoveAllListeners", [](const H& self) { self.Get().RemoveAllListeners(); })
      .Method("GetListenerCount", [](const H& self) { return self.Get().GetListenerCount(); })
      .Method("Invoke", [](const H& self, Args... args) { self.Get().Invoke(args...); });
}

// The tree dump as the scripts reach it.
struct TreeDumpFunctions {};

// Shorthand for the list at the end of RegisterGuiLua. It is unrelated to detail::Known(), which
// returns the registry itself.
template <class T>
void Known(const char* name) {
  RegisterScriptComponent<T>(name);
}

}  // namespace

// Binds value types first, then Component, then the classes built on it. Each class named in a
// Base<> call is bound earlier in the function, as Selectable is before Button; keep to that order
// when adding one.
void RegisterGuiLua(lua::LuaEnv& env) {
  env.Class<Color>("platform.engine.Color")
      .Constructor<float, float, float, float>()
      .Property("r", &Color::r)
      .Property("g", &Color::g)
      .Property("b", &Color::b)
      .Property("a", &Color::a);
  env.Class<Rect>("platform.engine.Rect")
      .Constructor<float, float, float, float>()
      .Property("x", &Rect::x)
      .Property("y", &Rect::y)
      .Property("width", &Rect::width)
      .Property("height", &Rect::height)
      .Property("center", [](const Rect& r) { return r.center(); })
      .Method("Contains", [](const Rect& r, Vector2 p) { return r.Contains(p); });
  // Scripts construct from centre and full size, while the stored fields are centre and extents.
  // Size, min and max are computed by calls and have no setter, so a script changes a box through
  // center or extents.
  env.Class<Bounds>("platform.engine.Bounds")
      .Constructor([](Vector3 center, Vector3 size) { return std::make_unique<Bounds>(Bounds::FromCenterSize(center, size)); })
      .Property("center", &Bounds::center)
      .Property("extents", &Bounds::extents)
      .Property("size", [](const Bounds& b) { return b.size(); })
      .Property("min", [](const Bounds& b) { return b.min(); })
      .Property("max", [](const Bounds& b) { return b.max(); });

  // No constructor is bound, so a script cannot create a ray through this class.
  env.Class<engine::Ray>("platform.engine.Ray")
      .Property("origin", &engine::Ray::origin)
      .Property("direction", &engine::Ray::direction)
      .Method("GetPoint", [](const engine::Ray& r, float distance) { return r.GetPoint(distance); });

  // World position and rotation go through getter and setter calls, while the local values are
  // bound straight to their fields. Assigning parent does the same as SetParent with one argument:
  // both pass true for `stays`. Only the two-argument form lets the script pass false.
  env.Class<Transform>("platform.engine.Transform")
      .Property("gameObject", [](const Transform& t) { return HandleOf(t.gameObject()); })
      .Property("position", [](const Transform& t) { return t.position(); }, [](Transform& t, Vector3 v) { t.SetPosition(v); })
      .Property("localPosition", &Transform::localPosition)
      .Property("localScale", &Transform::localScale)
      .Property("localRotation", &Transform::localRotation)
      .Property("rotation", [](const Transform& t) { return t.rotation(); },
                [](Transform& t, Quaternion q) { t.SetRotation(q); })
      .Property("lossyScale", [](const Transform& t) { return t.lossyScale(); })
      .Property("parent", [](const Transform& t) { return t.parent(); },
                [](Transform& t, Transform* parent) { t.SetParent(parent, true); })
      .Property("childCount", [](const Transform& t) { return t.childCount(); })
      .Method("GetChild", [](const Transform& t, int index) { return t.GetChild(index); })
      .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
      .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent, true); })
      .Method("SetParent", [](Transform& t, Transform* parent, bool stays) { t.SetParent(parent, stays); })
      .Method("GetSiblingIndex", [](const Transform& t) { return t.GetSiblingIndex(); })
      .Method("SetSiblingIndex", [](Transform& t, int index) { t.SetSiblingIndex(index); })
      .Method("SetAsFirstSibling", [](Transform& t) { t.SetAsFirstSibling(); })
      .Method("SetAsLastSibling", [](Transform& t) { t.SetAsLastSibling(); })
      .Method("TransformPoint", [](const Transform& t, Vector3 p) { return t.TransformPoint(p); })
      .Method("InverseTransformPoint", [](const Transform& t, Vector3 p) { return t.InverseTransformPoint(p); });

  // Bound on the handle type, not on GameObject, so each access goes through Get() first. The
  // layer setter takes a const handle because it changes the object, not the handle.
  env.Class<GameObjectHandle>("platform.engine.GameObject")
      .Property("transform", [](const GameObjectHandle& self) { return &self.Get().transform(); })
      .Property("layer", [](const GameObjectHandle& self) { return self.Get().layer(); },
                [](const GameObjectHandle& self, int layer) { self.Get().SetLayer(layer); })
      .Property("activeInHierarchy", [](const GameObjectHandle& self) { return self.Get().activeInHierarchy(); })
      .Method("AddComponent",
              [](const GameObjectHandle& self, const std::string& name) {
                // The concrete type depends on the string, so the result is wrapped in
                // AnyComponent instead of having a fixed C++ class.
                return AnyComponent{Named(name).add(self.Get())};
              })
      .Method("GetComponent", [](const GameObjectHandle& self, const std::string& name) {
        // An unregistered name throws here as well, before the object is searched.
        return AnyComponent{Named(name).get(self.Get())};
      });

  env.Class<Component>("platform.engine.Component")
      .Property("gameObject", [](const Component& c) { return HandleOf(c.gameObject()); })
      .Property("transform", [](const Component& c) { return &c.transform(); })
      .Property("name", [](const Component& c) { return c.name(); })
      .Property("enabled", [](const Component& c) { return c.enabled(); }, [](Component& c, bool v) { c.SetEnabled(v); });

  env.Class<engine::Camera>("platform.engine.Camera")
      .Base<Component>()
      .Property("orthographic", &engine::Camera::orthographic)
      .Property("orthographicSize", &engine::Camera::orthographicSize)
      .Property("fieldOfView", &engine::Camera::fieldOfView)
      .Property("pixelWidth", [](const engine::Camera& c) { return c.pixelWidth(); })
      .Property("pixelHeight", [](const engine::Camera& c) { return c.pixelHeight(); })
      .Method("WorldToScreenPoint", [](const engine::Camera& c, Vector3 p) { return c.WorldToScreenPoint(p); })
      .Method("ScreenToWorldPoint", [](const engine::Camera& c, Vector3 p) { return c.ScreenToWorldPoint(p); });

  // Getters return vectors by value, so changing x on a fetched sizeDelta does not reach the
  // transform; a script has to assign the whole vector back, which then goes through the setter.
  // The rect is derived and cannot be assigned.
  env.Class<RectTransform>("platform.gui.RectTransform")
      .Base<Component>()
      .Property("anchorMin", [](const RectTransform& r) { return r.anchorMin(); },
                [](RectTransform& r, Vector2 v) { r.SetAnchorMin(v); })
      .Property("anchorMax", [](const RectTransform& r) { return r.anchorMax(); },
                [](RectTransform& r, Vector2 v) { r.SetAnchorMax(v); })
      .Property("pivot", [](const RectTransform& r) { return r.pivot(); }, [](RectTransform& r, Vector2 v) { r.SetPivot(v); })
      .Property("sizeDelta", [](const RectTransform& r) { return r.sizeDelta(); },
                [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); })
      .Property("anchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
                [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); })
      .Property("offsetMin", [](const RectTransform& r) { return r.offsetMin(); },
                [](RectTransform& r, Vector2 v) { r.SetOffsetMin(v); })
      .Property("offsetMax", [](const RectTransform& r) { return r.offsetMax(); },
                [](RectTransform& r, Vector2 v) { r.SetOffsetMax(v); })
      .Property("rect", [](const RectTransform& r) { return r.rect(); })
      .Method("SetSizeWithCurrentAnchors", [](RectTransform& r, int axis, float size) {
        // Only 0 means horizontal. Every other number counts as vertical: 1 does, and so do 2 and
        // -1, without an error.
        r.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
      });

  // scaleFactor is a field like sortingOrder, but it is bound through a getter alone, so scripts
  // can read it and not set it.
  env.Class<Canvas>("platform.gui.Canvas")
      .Base<Component>()
      .Property("sortingOrder", &Canvas::sortingOrder)
      .Property("overrideSorting", &Canvas::overrideSorting)
      .Property("planeDistance", &Canvas::planeDistance)
      .Property("scaleFactor", [](const Canvas& c) { return c.scaleFactor; })
      .Property("isRootCanvas", [](const Canvas& c) { return c.isRootCanvas(); })
      .Property("sortingLayerName", [](const Canvas& c) { return c.sortingLayerName(); },
                [](Canvas& c, const std::string& name) { c.SetSortingLayerName(name); });
  env.Class<CanvasGroup>("platform.gui.CanvasGroup")
      .Base<Component>()
      .Property("alpha", &CanvasGroup::alpha)
      .Property("interactable", &CanvasGroup::interactable)
      .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts);

  // The color getter returns a copy although Graphic::color() gives a reference, because a lambda
  // without a stated return type drops it. Setting g.color.r thus alters only the copy; assign a
  // full Color to go through SetColor.
  env.Class<Graphic>("platform.gui.Graphic")
      .Base<Component>()
      .Property("color", [](const Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.SetColor(c); })
      .Property("raycastTarget", &Graphic::raycastTarget)
      .Property("rectTransform", [](const Graphic& g) { return g.rectTransform(); });
  // Writes to fillAmount go through the clamping setter, so after a script assigns 1.5 it reads
  // back 1.
  env.Class<Image>("platform.gui.Image")
      .Base<Graphic>()
      .Property("fillAmount", [](const Image& i) { return i.fillAmount(); }, [](Image& i, float v) { i.SetFillAmount(v); })
      .Method("SetNativeSize", [](Image& i) { i.SetNativeSize(); });
  // Adds no members of its own; scripts use it through what Graphic binds, such as color and
  // raycastTarget.
  env.Class<RawImage>("platform.gui.RawImage").Base<Graphic>();
  env.Class<Text>("platform.gui.Text")
      .Base<Graphic>()
      .Property("text", [](const Text& t) { return t.text(); }, [](Text& t, const std::string& v) { t.SetText(v); })
      .Property("fontSize", &Text::fontSize);
  env.Class<StyledText>("platform.gui.StyledText")
      .Base<Graphic>()
      .Property("text", [](const StyledText& t) { return t.text(); },
                [](StyledText& t, const std::string& v) { t.SetText(v); })
      .Property("fontSize", &StyledText::fontSize);
  // Derives from Component and not from Graphic, so color and raycastTarget are not available on
  // it from Lua, although the C++ class has a color field.
  env.Class<TextMesh>("platform.gui.TextMesh").Base<Component>().Property("text", &TextMesh::text);
  env.Class<Mask>("platform.gui.Mask").Base<Component>().Property("showMaskGraphic", &Mask::showMaskGraphic);
  env.Class<RectMask2D>("platform.gui.RectMask2D").Base<Component>();

  // Button gives no argument types, so its listeners are called without arguments; the others pass
  // the new value's type along.
  BindEvent<Button>(env, "platform.gui.ButtonClickedEvent");
  BindEvent<Toggle, bool>(env, "platform.gui.ToggleEvent");
  BindEvent<Slider, float>(env, "platform.gui.SliderEvent");
  BindEvent<Scrollbar, float>(env, "platform.gui.ScrollbarEvent");
  BindEvent<Dropdown, int>(env, "platform.gui.DropdownEvent");
  // The reference is part of the type: with plain std::string this would bind a different handle
  // class from the one that InputField's event properties return.
  BindEvent<InputField, const std::string&>(env, "platform.gui.InputFieldEvent");

  env.Class<Selectable>("platform.gui.Selectable")
      .Base<Component>()
      .Property("interactable", [](const Selectable& s) { return s.interactable(); },
                [](Selectable& s, bool v) { s.SetInteractable(v); });
  // Each read of onClick creates a new handle, but the listeners live in the button, so handles
  // from separate reads act on the same list. The getter takes a non-const Button because the
  // handle needs a mutable pointer.
  env.Class<Button>("platform.gui.Button").Base<Selectable>().Property("onClick", [](Button& b) {
    return EventHandle<Button>{ObjectRef<Button>(&b), &Button::onClick};
  });
  env.Class<Toggle>("platform.gui.Toggle")
      .Base<Selectable>()
      .Property("isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.SetIsOn(v); })
      .Property("onValueChanged",
                [](Toggle& t) { return EventHandle<Toggle, bool>{ObjectRef<Toggle>(&t), &Toggle::onValueChanged}; })
      .Method("SetIsOnWithoutNotify", [](Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); });
  env.Class<ToggleGroup>("platform.gui.ToggleGroup")
      .Base<Component>()
      .Property("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("AnyTogglesOn", [](const ToggleGroup& g) { return g.AnyTogglesOn(); })
      .Method("SetAllTogglesOff", [](ToggleGroup& g) { g.SetAllTogglesOff(); });
  env.Class<Slider>("platform.gui.Slider")
      .Base<Selectable>()
      .Property("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); })
      .Property("minValue", [](const Slider& s) { return s.minValue(); }, [](Slider& s, float v) { s.SetMinValue(v); })
      .Property("maxValue", [](const Slider& s) { return s.maxValue(); }, [](Slider& s, float v) { s.SetMaxValue(v); })
      .Property("normalizedValue", [](const Slider& s) { return s.normalizedValue(); },
                [](Slider& s, float v) { s.SetNormalizedValue(v); })
      .Property("onValueChanged",
                [](Slider& s) { return EventHandle<Slider, float>{ObjectRef<Slider>(&s), &Slider::onValueChanged}; })
      .Method("SetValueWithoutNotify", [](Slider& s, float v) { s.SetValueWithoutNotify(v); });
  env.Class<Scrollbar>("platform.gui.Scrollbar")
      .Base<Selectable>()
      .Property("value", [](const Scrollbar& s) { return s.value(); }, [](Scrollbar& s, float v) { s.SetValue(v); })
      .Property("size", [](const Scrollbar& s) { return s.size(); }, [](Scrollbar& s, float v) { s.SetSize(v); })
      .Property("onValueChanged", [](Scrollbar& s) {
        return EventHandle<Scrollbar, float>{ObjectRef<Scrollbar>(&s), &Scrollbar::onValueChanged};
      });
  // Options arrive as a list of strings, so scripts can supply only texts through AddOptions.
  env.Class<Dropdown>("platform.gui.Dropdown")
      .Base<Selectable>()
      .Property("value", [](const Dropdown& d) { return d.value(); }, [](Dropdown& d, int v) { d.SetValue(v); })
      .Property("onValueChanged",
                [](Dropdown& d) { return EventHandle<Dropdown, int>{ObjectRef<Dropdown>(&d), &Dropdown::onValueChanged}; })
      .Method("AddOptions", [](Dropdown& d, const std::vector<std::string>& texts) { d.AddOptions(texts); })
      .Method("ClearOptions", [](Dropdown& d) { d.ClearOptions(); });
  // onValueChanged and onEndEdit return the same handle type, bound once as InputFieldEvent. Only
  // the member pointer inside tells them apart, so a listener added to one is not on the other.
  env.Class<InputField>("platform.gui.InputField")
      .Base<Selectable>()
      .Property("text", [](const InputField& i) { return i.text(); },
                [](InputField& i, const std::string& v) { i.SetText(v); })
      .Property("characterLimit", &InputField::characterLimit)
      .Property("onValueChanged", [](InputField& i) {
        return EventHandle<InputField, const std::string&>{ObjectRef<InputField>(&i), &InputField::onValueChanged};
      })
      .Property("onEndEdit", [](InputField& i) {
        return EventHandle<InputField, const std::string&>{ObjectRef<InputField>(&i), &InputField::onEndEdit};
      });
  env.Class<StyledInputField>("platform.gui.StyledInputField").Base<InputField>();
  // content is resolved anew at each read and has no setter, so scripts cannot swap the scrolled
  // object here.
  env.Class<ScrollRect>("platform.gui.ScrollRect")
      .Base<Component>()
      .Property("content", [](const ScrollRect& s) { return s.content.Get(); })
      .Property("horizontal", &ScrollRect::horizontal)
      .Property("vertical", &ScrollRect::vertical)
      .Property("horizontalNormalizedPosition", [](const ScrollRect& s) { return s.horizontalNormalizedPosition(); },
                [](ScrollRect& s, float v) { s.SetHorizontalNormalizedPosition(v); })
      .Property("verticalNormalizedPosition", [](const ScrollRect& s) { return s.verticalNormalizedPosition(); },
                [](ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); })
      .Method("StopMovement", [](ScrollRect& s) { s.StopMovement(); });
  // The parameter's kind follows from the method called, not from the Lua value: passing 1 to
  // SetFloat sends a float, and to SetInteger an int.
  env.Class<Animator>("platform.gui.Animator")
      .Base<Component>()
      .Property("speed", &Animator::speed)
      .Method("SetTrigger", [](Animator& a, const std::string& name) { a.SetTrigger(name); })
      .Method("ResetTrigger", [](Animator& a, const std::string& name) { a.ResetTrigger(name); })
      .Method("SetBool", [](Animator& a, const std::string& name, bool v) { a.SetBool(name, v); })
      .Method("SetFloat", [](Animator& a, const std::string& name, float v) { a.SetFloat(name, v); })
      .Method("SetInteger", [](Animator& a, const std::string& name, int v) { a.SetInteger(name, v); });
  // The script names leave out the Value suffix of the C++ fields they are bound to.
  env.Class<LayoutElement>("platform.gui.LayoutElement")
      .Base<Component>()
      .Property("ignoreLayout", &LayoutElement::ignoreLayout)
      .Property("preferredWidth", &LayoutElement::preferredWidthValue)
      .Property("preferredHeight", &LayoutElement::preferredHeightValue);

  // The tag struct has no state and no bound constructor; it only gives this free function a Lua
  // class to live in. Scripts pass a GameObject handle as the root.
  env.Class<TreeDumpFunctions>("platform.gui.TreeDump").Function("DumpTree", [](const GameObjectHandle& root) {
    return DumpTree(root.Get());
  });

  // These short names are what scripts pass to AddComponent and GetComponent; the dotted paths
  // above are class names and do not work there. A new component needs both a class binding and a
  // line here. Graphic and Transform are bound as classes but get no name in this list.
  Known<engine::Camera>("Camera");
  Known<RectTransform>("RectTransform");
  Known<Canvas>("Canvas");
  Known<CanvasGroup>("CanvasGroup");
  Known<Image>("Image");
  Known<RawImage>("RawImage");
  Known<Text>("Text");
  Known<StyledText>("StyledText");
  Known<TextMesh>("TextMesh");
  Known<Mask>("Mask");
  Known<RectMask2D>("RectMask2D");
  Known<ToggleGroup>("ToggleGroup");
  Known<Selectable>("Selectable");
  Known<Button>("Button");
  Known<Toggle>("Toggle");
  Known<Slider>("Slider");
  Known<Scrollbar>("Scrollbar");
  Known<Dropdown>("Dropdown");
  Known<InputField>("InputField");
  Known<StyledInputField>("StyledInputField");
  Known<ScrollRect>("ScrollRect");
  Known<Animator>("Animator");
  Known<LayoutElement>("LayoutElement");
}

}  // namespace platform::gui
