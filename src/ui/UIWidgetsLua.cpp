// The scripts' tweens (`platform.engine.Tweener`), pointer
// (`platform.gui.PointerInput`) and the widgets of this folder: buttons,
// counters, the layout event, event triggers, draggable buttons and the
// animated number. Callbacks into the scripts log their failures.
#include <memory>
#include <string>

#include "framework/text/Log.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/engine/Tween.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/PointerInput.h"
#include "platform/lua/LuaEnv.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/JumpingNumberTextComponent.h"
#include "ui/NodeSwapButton.h"
#include "ui/UIAnimatiorNumberText.h"
#include "ui/UIDraggableButton.h"
#include "ui/UIEventTrigger.h"
#include "ui/UIExtend.h"
#include "ui/UILua.h"
#include "ui/VerticalLayoutGroupWithEvent.h"

namespace ui {

// A trigger's object as the scripts give it: an object, or a transform whose
// one-argument form adds a selectable too.
struct TriggerTarget {
  // Stays null when the script passes nil or leaves the argument out.
  platform::engine::GameObject* object = nullptr;
  bool isTransform = false;
};

}  // namespace ui

namespace platform::lua::detail {
// Lets a bound function take a TriggerTarget as a plain parameter. The specialization has to stand
// before BindTrigger, whose bindings make use of it.
template <>
struct Stack<ui::TriggerTarget> {
  static ui::TriggerTarget Get(lua_State* L, int index) {
    // Nil and a missing argument are accepted here and give a null object, so it is
    // UIEventTrigger::Get that receives the null, not the conversion that fails.
    if (lua_isnoneornil(L, index)) return {};
    // The transform is tried first because only that conversion's failure is caught. For a value
    // that is neither kind, the error of the second conversion goes on to the caller.
    try {
      return {Stack<engine::Transform>::Get(L, index).gameObject(), true};
    } catch (const ConversionError&) {
      return {&Stack<engine::GameObjectHandle>::Get(L, index).Get(), false};
    }
  }
};
}  // namespace platform::lua::detail

namespace ui {

using platform::engine::Component;
using platform::engine::GameObject;
using platform::engine::GameObjectHandle;
using platform::engine::Tweener;
using platform::engine::Vector2;
using platform::lua::LuaFunction;

namespace {

// The failure ends here: the tween, button or trigger that raised the callback carries on as if it
// had succeeded. Nothing is written when the error log is absent.
void Logged(const platform::lua::LuaResult<void>& result) {
  if (result.ok()) return;
  if (auto* log = fw::Log::Error()) log->Put("UI callback failed: {0}", result.error().message);
}

// An empty script function becomes an empty std::function, not a closure around nothing, so a
// receiver can still test whether it was given a callback. The closure holds its own copy of the
// function.
std::function<void()> Parameterless(const LuaFunction& function) {
  if (!function) return nullptr;
  return [function] { Logged(function.Call()); };
}

// (object, pointer x, pointer y) to the script: the event data as the
// scripts read it is its position.
UIEventTrigger::EventProcessDelegate PointerCallback(const LuaFunction& function) {
  // An empty result matters to the SetOn... methods in BindTrigger: assigning it to the field
  // takes the earlier handler away, so passing nil unsets a hook.
  if (!function) return nullptr;
  return [function](GameObject* object, PointerEventData* data) {
    // An event raised without data still calls the script, with the coordinates of a default
    // vector.
    const Vector2 at = data ? data->position : Vector2{};
    Logged(function.Call(GameObjectHandle{object}, at.x, at.y));
  };
}

// Overloads are told apart by their arguments. The setters pass on what the tweener's own method
// returns, and a completion callback goes through Parameterless, so its failure is logged and does
// not reach the tween.
void BindTweener(platform::lua::LuaEnv& env) {
  env.Class<Tweener>("platform.engine.Tweener")
      .Method("Kill", [](const Tweener& t) { t.Kill(false); })
      .Method("Kill", [](const Tweener& t, bool complete) { t.Kill(complete); })
      .Method("OnComplete", [](const Tweener& t, LuaFunction f) { return t.OnComplete(Parameterless(f)); })
      .Method("SetEase", [](const Tweener& t, int ease) { return t.SetEase(static_cast<platform::engine::Ease>(ease)); })
      .Method("SetLoops",
              [](const Tweener& t, int loops, int type) {
                // Scripts give the loop type as its integer value, which has to be one that
                // LoopType defines; the cast does not check it.
                return t.SetLoops(loops, static_cast<platform::engine::LoopType>(type));
              })
      .Method("SetLoops", [](const Tweener& t, int loops) { return t.SetLoops(loops); })
      .Method("IsPlaying", [](const Tweener& t) { return t.IsPlaying(); })
      .Method("IsActive", [](const Tweener& t) { return t.IsActive(); });
  // These names are for readability: SetEase itself takes the integer value, as SetLoops does for
  // its type.
  env.Enum<platform::engine::Ease>("platform.engine.Ease", {{"Linear", platform::engine::Ease::Linear},
                                                            {"OutQuad", platform::engine::Ease::OutQuad},
                                                            {"InOutSine", platform::engine::Ease::InOutSine}});
}

void BindPointer(platform::lua::LuaEnv& env) {
  using platform::gui::PointerInput;
  // Registered as functions without an instance. Scripts pass x and y as two numbers, which are
  // packed into one vector here.
  env.Class<PointerInput>("platform.gui.PointerInput")
      .Function("PointerDown", [](float x, float y) { PointerInput::PointerDown({x, y}); })
      .Function("PointerMove", [](float x, float y) { PointerInput::PointerMove({x, y}); })
      .Function("PointerUp", [](float x, float y) { PointerInput::PointerUp({x, y}); })
      .Function("Scroll", [](float x, float y) { PointerInput::Scroll({x, y}); });
}

void BindButtons(platform::lua::LuaEnv& env) {
  // Names NodeSwapButton before SimpleButton, which gives it as its base. SetGray is bound again
  // on SimpleButton so that the call is made through that type and not through the base's binding.
  env.Class<NodeSwapButton>("ui.NodeSwapButton")
      .Base<platform::gui::Button>()
      .Method("SetGray", [](NodeSwapButton& b, bool gray) { b.SetGray(gray); });
  env.Class<SimpleButton>("ui.SimpleButton")
      .Base<NodeSwapButton>()
      .Method("SetGray", [](SimpleButton& b, bool gray) { b.SetGray(gray); })
      .Method("SetSelected", [](SimpleButton& b, bool selected) { b.SetSelected(selected); });
  // A component is entered twice in this file: as a class under its qualified name, which carries
  // the methods, and as a script component under its bare name. A new widget needs both entries,
  // with the same type.
  platform::gui::RegisterScriptComponent<NodeSwapButton>("NodeSwapButton");
  platform::gui::RegisterScriptComponent<SimpleButton>("SimpleButton");
  // The container is read out of an object reference and written back into it, so scripts handle a
  // plain rectangle transform. AddClickListener adds to the button's event and does not replace
  // earlier listeners.
  env.Class<UIDraggableButton>("ui.UIDraggableButton")
      .Base<Component>()
      .Property("container", [](const UIDraggableButton& b) { return b.container.Get(); },
                [](UIDraggableButton& b, platform::gui::RectTransform* rect) { b.container = rect; })
      .Method("AddClickListener", [](UIDraggableButton& b, LuaFunction f) { b.onClick().AddListener(Parameterless(f)); });
  platform::gui::RegisterScriptComponent<UIDraggableButton>("UIDraggableButton");
}

void BindCounters(platform::lua::LuaEnv& env) {
  // The completion callback has its own overload, so the shorter call reaches the widget's
  // four-argument SetNumber and no empty callback is passed.
  env.Class<JumpingNumberTextComponent>("ui.JumpingNumberTextComponent")
      .Base<Component>()
      .Method("SetNumber",
              [](JumpingNumberTextComponent& c, int value, const std::string& suffix, bool tween, float duration) {
                c.SetNumber(value, suffix, tween, duration);
              })
      .Method("SetNumber", [](JumpingNumberTextComponent& c, int value, const std::string& suffix, bool tween,
                              float duration, LuaFunction done) { c.SetNumber(value, suffix, tween, duration, Parameterless(done)); });
  // Works like the counter above: the form with a fifth argument adds a completion callback. The
  // levels travel as one string that is handed on unread, so their format is the widget's
  // business.
  env.Class<JumpingProgressBar>("ui.JumpingProgressBar")
      .Base<Component>()
      .Method("Init", [](JumpingProgressBar& b) { b.Init(); })
      .Method("SetProgressValue",
              [](JumpingProgressBar& b, float value, bool tween, float duration) { b.SetProgressValue(value, tween, duration); })
      .Method("SetProgressMutiValue",
              [](JumpingProgressBar& b, float value, const std::string& levels, bool tween, float duration) {
                b.SetProgressMutiValue(value, levels, tween, duration);
              })
      .Method("SetProgressMutiValue", [](JumpingProgressBar& b, float value, const std::string& levels, bool tween,
                                         float duration, LuaFunction done) {
        b.SetProgressMutiValue(value, levels, tween, duration, Parameterless(done));
      });
  // The duration is bound as a field, so a script's write reaches the widget with no setter in
  // between. SetNumber with a second argument hands over a duration for that call; with one
  // argument the widget's own overload decides.
  env.Class<UIAnimatiorNumberText>("ui.UIAnimatiorNumberText")
      .Base<Component>()
      .Property("m_fDuration", &UIAnimatiorNumberText::m_fDuration)
      .Method("SetNumber", [](UIAnimatiorNumberText& t, int n) { t.SetNumber(n); })
      .Method("SetNumber", [](UIAnimatiorNumberText& t, int n, float d) { t.SetNumber(n, d); });
  platform::gui::RegisterScriptComponent<JumpingNumberTextComponent>("JumpingNumberTextComponent");
  platform::gui::RegisterScriptComponent<JumpingProgressBar>("JumpingProgressBar");
  platform::gui::RegisterScriptComponent<UIAnimatiorNumberText>("UIAnimatiorNumberText");
}

void BindLayout(platform::lua::LuaEnv& env) {
  // New returns an event by value that belongs to no layout group; listeners of a group are added
  // through the group's own method below.
  env.Class<LayoutChangeEvent>("ui.LayoutChangeEvent")
      .Function("New", [] { return LayoutChangeEvent{}; })
      .Method("GetListenerCount", [](const LayoutChangeEvent& e) { return e.GetListenerCount(); });
  // Listeners get no arguments, so a script that needs the new size has to read it from the
  // group's object itself.
  env.Class<VerticalLayoutGroupWithEvent>("ui.VerticalLayoutGroupWithEvent")
      .Base<Component>()
      .Method("AddLayoutChangeListener",
              [](VerticalLayoutGroupWithEvent& g, LuaFunction f) { g.onLayoutChange.AddListener(Parameterless(f)); });
  platform::gui::RegisterScriptComponent<VerticalLayoutGroupWithEvent>("VerticalLayoutGroupWithEvent");
}

// Binds two styles of handler: AddClickListener collects listeners in an event, while the SetOn...
// methods hold one callback each and replace it on every call.
void BindTrigger(platform::lua::LuaEnv& env) {
  using T = UIEventTrigger;
  // Makes a setter from a pointer to member, so one lambda serves all the pointer hooks. For
  // example, callback(&T::onDown) yields a function that stores the wrapped script callback in
  // t.onDown.
  auto callback = [](UIEventTrigger::EventProcessDelegate T::*field) {
    return [field](T& t, LuaFunction f) { t.*field = PointerCallback(f); };
  };
  // With one argument the kind of target decides about adding: Get(transform) passes true and
  // Get(object) passes false. With two arguments the script's flag decides and the kind is
  // ignored, so Get(transform, false) passes false.
  env.Class<T>("ui.UIEventTrigger")
      .Base<Component>()
      .Function("Get", [](TriggerTarget target) { return T::Get(target.object, target.isTransform); })
      .Function("Get", [](TriggerTarget target, bool autoAdd) { return T::Get(target.object, autoAdd); })
      .Function("ToggleEventForLua",
                [](platform::gui::Toggle* toggle, LuaFunction f) {
                  // The toggle's object and its new state go to the script, with the object
                  // wrapped in a handle as in PointerCallback.
                  T::ToggleEventForLua(toggle, [f](GameObject* object, bool isOn) {
                    Logged(f.Call(GameObjectHandle{object}, isOn));
                  });
                })
      .Method("AddClickListener",
              [](T& t, LuaFunction f) {
                // The click event is created by the first listener; later ones join the same
                // event, so they add up.
                if (!t.onClick) t.onClick = std::make_shared<UITouchEvent>();
                t.onClick->AddListener(Parameterless(f));
              })
      .Method("SetOnDown", callback(&T::onDown))
      .Method("SetOnUp", callback(&T::onUp))
      .Method("SetOnLongPress", callback(&T::onLongPress))
      .Method("SetOnBeginDrag", callback(&T::onBeginDrag))
      .Method("SetOnDrag", callback(&T::onDrag))
      .Method("SetOnEndDrag", callback(&T::onEndDrag))
      .Property("scrollCrossMode", [](const T& t) { return static_cast<int>(t.scrollCrossMode); },
                [](T& t, int mode) { t.scrollCrossMode = static_cast<ScrollCrossMode>(mode); })
      .Property("bScrollCross", &T::bScrollCross)
      .Property("enableClickInterval", &T::enableClickInterval)
      .Property("clickIntervalTime", &T::clickIntervalTime);
  // The class and the component registration share the alias T, so both are sure to name the same
  // type.
  platform::gui::RegisterScriptComponent<T>("UIEventTrigger");
}

// Both skeleton kinds as components the scripts hold, and the helpers that
// drive them.
void BindSkeletons(platform::lua::LuaEnv& env) {
  using platform::skeleton::SkeletonAnimation;
  using platform::skeleton::SkeletonGraphic;
  // Bound without methods of their own: scripts hold these components and pass them to the
  // UIExtend functions below.
  env.Class<SkeletonAnimation>("platform.skeleton.SkeletonAnimation").Base<Component>();
  env.Class<SkeletonGraphic>("platform.skeleton.SkeletonGraphic").Base<Component>();
  platform::gui::RegisterScriptComponent<SkeletonAnimation>("SkeletonAnimation");
  platform::gui::RegisterScriptComponent<SkeletonGraphic>("SkeletonGraphic");
  // The casts choose the overload by the component's real type. Null or a component of another
  // kind matches neither cast, and the call does nothing.
  auto skin = [](Component* component, const std::string& name) {
    if (auto* graphic = dynamic_cast<SkeletonGraphic*>(component)) UIExtend::SetSkeletonSkin(graphic, name);
    if (auto* animation = dynamic_cast<SkeletonAnimation*>(component)) UIExtend::SetSkeletonSkin(animation, name);
  };
  // SetSkeletonAnimation and SetSkeletonSkin take any component and so serve both skeleton kinds;
  // the other functions accept a SkeletonGraphic only.
  env.Class<UIExtend>("ui.UIExtend")
      .Function("AddSkeletonAnimation",
                [](SkeletonGraphic* g, int track, const std::string& name, bool loop, float delay) {
                  UIExtend::AddSkeletonAnimation(g, track, name, loop, delay);
                })
      .Function("SetSkeletonAnimation",
                [](Component* c, int track, const std::string& name, bool loop) {
                  // The null stands for no completion callback; the overload below supplies one.
                  UIExtend::SetSkeletonAnimationEx(c, track, name, loop, nullptr);
                })
      .Function("SetSkeletonAnimation",
                [](Component* c, int track, const std::string& name, bool loop, LuaFunction done) {
                  UIExtend::SetSkeletonAnimationEx(c, track, name, loop, Parameterless(done));
                })
      .Function("SetSkeletonEmptyAnimation",
                [](SkeletonGraphic* g, int track, float mix) { UIExtend::SetSkeletonEmptyAnimation(g, track, mix); })
      .Function("SetSkeletonSkin", skin)
      .Function("ClearSkeletonGraphic", [](SkeletonGraphic* g) { UIExtend::ClearSkeletonGraphic(g); })
      .Function("RegSkeletonAnimComplete",
                [](SkeletonGraphic* g, int track, const std::string& name, bool loop, LuaFunction done) {
                  UIExtend::RegSkeletonAnimComplete(g, track, name, loop, Parameterless(done));
                });
}

}  // namespace

// The class bindings go into the environment passed in, but the component registrations take no
// environment. A call for a second environment therefore repeats those registrations.
void RegisterWidgetLua(platform::lua::LuaEnv& env) {
  BindTweener(env);
  BindPointer(env);
  BindButtons(env);
  BindCounters(env);
  BindLayout(env);
  BindTrigger(env);
  BindSkeletons(env);
}

}  // namespace ui
