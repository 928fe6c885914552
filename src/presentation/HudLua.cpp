/*
 * Opens the battle HUD, the camera components and touch input to Lua scripts. Each Bind function
 * declares a group of classes on the environment, mostly as thin lambdas that forward to the C++
 * object. Game objects cross the border as optional handles, and Lua functions are wrapped in
 * std::function before a component keeps them. RegisterHudLua runs the groups and then registers
 * the component types that scripts may name.
 */
#include "presentation/HudLua.h"

#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/engine/Input.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "platform/lua/LuaRef.h"
#include "presentation/BattleCanvas.h"
#include "presentation/BattleControlUI.h"
#include "presentation/CameraFocus.h"
#include "presentation/CameraFollowers.h"
#include "presentation/ThrowAiming.h"
#include "presentation/TutorialMask.h"

namespace view {
namespace {

using platform::engine::Bounds;
using platform::engine::GameObject;
using platform::engine::GameObjectHandle;
using platform::engine::Vector4;
using platform::lua::LuaFunction;

// A null object becomes an empty optional, so a handle is made only around a real object.
std::optional<GameObjectHandle> HandleOf(GameObject* object) {
  if (object == nullptr) return std::nullopt;
  return GameObjectHandle{object};
}

// The reverse of HandleOf: an empty optional gives null, which lets a script clear a template by
// assigning nothing.
GameObject* ObjectOf(const std::optional<GameObjectHandle>& handle) { return handle ? &handle->Get() : nullptr; }

// A script callback kept by the program: called under a protected call,
// whose failure the script layer reports.
std::function<void()> Later(const LuaFunction& f) {
  // An empty Lua function becomes an empty std::function, so the receiver can test for a callback
  // instead of calling into nothing.
  if (!f) return nullptr;
  // The function is captured by value because the callback can run long after the binding's
  // argument is gone.
  return [f] { f.Call(); };
}

void BindInput(platform::lua::LuaEnv& env) {
  using platform::engine::Input;
  // Declared for scripts to read results with; CameraFocus.Framing returns its answer in one of
  // these.
  env.Class<Vector4>("platform.engine.Vector4")
      .Constructor<float, float, float, float>()
      .Property("x", &Vector4::x)
      .Property("y", &Vector4::y)
      .Property("z", &Vector4::z)
      .Property("w", &Vector4::w);
  // The touch functions pass a finger number, so a script can drive several touches at once and
  // check them through touchCount, which has a getter only.
  env.Class<Input>("platform.engine.Input")
      .Function("TouchDown", [](int finger, Vector2 at) { Input::TouchDown(finger, at); })
      .Function("TouchMove", [](int finger, Vector2 at) { Input::TouchMove(finger, at); })
      .Function("TouchUp", [](int finger, Vector2 at) { Input::TouchUp(finger, at); })
      .StaticProperty("touchCount", [] { return Input::touchCount(); });
}

// Apart from ShowInfo, what is bound here only reads state: the panel's texts and the counters of
// the damage numbers.
void BindCanvas(platform::lua::LuaEnv& env) {
  env.Class<BattleControlUI>("view.BattleControlUI")
      .Base<platform::engine::Component>()
      .Property("attackInfo", [](const BattleControlUI& self) { return self.attackInfo; })
      .Property("battleInfo", [](const BattleControlUI& self) { return self.battleInfo; })
      .Method("LastAttackLine", [](const BattleControlUI& self) { return self.LastAttackLine(); });
  env.Class<BattleCanvas>("view.BattleCanvas")
      .Base<platform::engine::Component>()
      .StaticProperty("Instance", [] { return BattleCanvas::Instance(); })
      .Property("battleControlUI",
                [](const BattleCanvas& self) -> BattleControlUI* {
                  // The canvas keeps the panel as a game object, so the component is looked up on
                  // each read. The result is null when there is no panel or when it lacks a
                  // BattleControlUI.
                  GameObject* panel = self.battleControlUI.Get();
                  return panel ? panel->GetComponent<BattleControlUI>() : nullptr;
                })
      .Property("shownTexts", [](BattleCanvas& self) { return self.damageNumManager().ShownCount(); })
      .Property("createdTexts", [](BattleCanvas& self) { return self.damageNumManager().CreatedCount(); })
      .Property("evictedTexts", [](BattleCanvas& self) { return self.damageNumManager().EvictedCount(); })
      .Method("ShowInfo", [](BattleCanvas& self, const std::string& key, Vector3 at, int style) {
        self.ShowInfo(key, at, style);
      });
}

// The three templates go through HandleOf and ObjectOf because the component holds object
// references; the plain settings are bound straight to their fields.
void BindAiming(platform::lua::LuaEnv& env) {
  env.Class<ThrowAiming>("view.ThrowAiming")
      .Base<platform::engine::Component>()
      .Property(
          "CircleTemplate", [](const ThrowAiming& self) { return HandleOf(self.CircleTemplate.Get()); },
          [](ThrowAiming& self, std::optional<GameObjectHandle> t) { self.CircleTemplate = ObjectOf(t); })
      .Property(
          "LineTemplate", [](const ThrowAiming& self) { return HandleOf(self.LineTemplate.Get()); },
          [](ThrowAiming& self, std::optional<GameObjectHandle> t) { self.LineTemplate = ObjectOf(t); })
      .Property(
          "JoystickTemplate", [](const ThrowAiming& self) { return HandleOf(self.JoystickTemplate.Get()); },
          [](ThrowAiming& self, std::optional<GameObjectHandle> t) { self.JoystickTemplate = ObjectOf(t); })
      .Property("CircleMoveLerp", &ThrowAiming::CircleMoveLerp)
      .Property("AimingHoldTime", &ThrowAiming::AimingHoldTime)
      .Property("AimingHeight", &ThrowAiming::AimingHeight)
      .Property("AimingZ", &ThrowAiming::AimingZ)
      .Property("DestroyRelatedObj", &ThrowAiming::DestroyRelatedObj)
      .Method("StartAiming", [](ThrowAiming& self, Vector3 at, Bounds entry, float range) {
        self.StartAiming(at, entry, range);
      })
      .Method("EndAiming", [](ThrowAiming& self) { return self.EndAiming(); })
      .Method("AddCancelArea",
              [](ThrowAiming& self, Bounds area, std::optional<LuaFunction> action) {
                // Stays empty when the script gives no function or an empty one; the cancel area
                // is added either way. Otherwise the wrapper holds its own copy of the function
                // and passes the inside flag on to it.
                std::function<void(bool)> call;
                if (action && *action) call = [f = *action](bool inside) { f.Call(inside); };
                self.AddCancelArea(area, std::move(call));
              })
      .Method("SetLimitArea", [](ThrowAiming& self, Vector3 center, float radius) { self.SetLimitArea(center, radius); });
  // SetMask is bound with two signatures under one name: a target rectangle with position and
  // scale, or just a position and size.
  env.Class<TutorialMask>("view.TutorialMask")
      .Base<platform::engine::Component>()
      .Property("MaskEvent", &TutorialMask::MaskEvent)
      .Method("SetMask",
              [](TutorialMask& self, platform::gui::RectTransform* target, Vector2 position, Vector2 scale) {
                self.SetMask(target, position, scale);
              })
      .Method("SetMask", [](TutorialMask& self, Vector2 position, Vector2 size) { self.SetMask(position, size); })
      .Method("Reset", [](TutorialMask& self) { self.Reset(); })
      .Method("IsRaycastLocationValid", [](const TutorialMask& self, Vector2 point) {
        // Scripts give the point alone; the second argument is fixed to null here.
        return self.IsRaycastLocationValid(point, nullptr);
      });
}

void BindCamera(platform::lua::LuaEnv& env) {
  env.Class<CameraFocus>("view.CameraFocus")
      .Base<platform::engine::Component>()
      // The scene's camera framing, for the flows that drive it; nil without one.
      .StaticProperty("Instance",
                      []() -> CameraFocus* {
                        // Searched on each read and not cached, so a script gets the framing of
                        // the current scene even after a scene change.
                        platform::engine::Engine* engine = platform::engine::Engine::Current();
                        return engine ? engine->FindObjectOfType<CameraFocus>() : nullptr;
                      })
      .Property("camera", [](const CameraFocus& self) { return self.camera(); })
      .Property("BoundaryOffset", &CameraFocus::BoundaryOffset)
      .Property("BoundaryScaleOffset", &CameraFocus::BoundaryScaleOffset)
      .Property("CameraMovingSpeed", &CameraFocus::CameraMovingSpeed)
      .Property("CameraZoomSpeed", &CameraFocus::CameraZoomSpeed)
      .Property("CenterOffset", &CameraFocus::CenterOffset)
      .Property("MinSize", &CameraFocus::MinSize)
      .Property("autoSize", &CameraFocus::autoSize)
      .Property("isZAxis", &CameraFocus::isZAxis)
      .Method("AddTarget", [](CameraFocus& self, Vector3 point) { return self.AddTarget(point); })
      .Method("AddTargetTransform",
              [](CameraFocus& self, std::optional<GameObjectHandle> target) {
                // A missing target is ignored. Unlike AddTarget, this returns nothing to the
                // script.
                if (target) self.AddTarget(&target->Get().transform());
              })
      .Method("RemoveTarget", [](CameraFocus& self, int id) { self.RemoveTarget(id); })
      .Method("ClearAllTargets", [](CameraFocus& self) { self.ClearAllTargets(); })
      .Method("InitLocation", [](CameraFocus& self, Vector3 point) { self.InitLocation(point); })
      .Method("DoMove", [](CameraFocus& self, Vector3 point, float time,
                           std::optional<LuaFunction> done) { self.DoMove(point, time, done ? Later(*done) : nullptr); })
      .Method("ListenMoveEnd",
              [](CameraFocus& self, std::optional<LuaFunction> done) {
                // Without an argument no listener is added; DoMove differs in that it still moves
                // and passes a null callback.
                if (done) self.ListenMoveEnd(Later(*done));
              })
      .Method("ClearMoveEndListen", [](CameraFocus& self) { self.ClearMoveEndListen(); })
      .Method("Framing", [](CameraFocus& self) {
        // Packs the two outputs and the result flag into one value. A framing centred on (3, 2)
        // with size 5 comes back as x 3, y 2, z 5, w 1. With w at 0 nothing was found, so a script
        // must check w before it uses the rest.
        Vector2 center;
        float size = 0.0f;
        const bool found = self.TryGetTarget(center, size);
        return Vector4(center.x, center.y, size, found ? 1.0f : 0.0f);
      });
  // Both follower classes expose Target through a getter only, so scripts can see what is followed
  // but cannot assign it here.
  env.Class<FollowCamera>("view.FollowCamera")
      .Base<platform::engine::Component>()
      .Property("Target", [](const FollowCamera& self) { return self.Target(); });
  env.Class<ParallaxSprite>("view.ParallaxSprite")
      .Base<platform::engine::Component>()
      .Property("Target", [](const ParallaxSprite& self) { return self.Target(); })
      .Method("Reset", [](ParallaxSprite& self, platform::engine::Camera* camera) { self.Reset(camera); });
}

}  // namespace

// The names given to RegisterScriptComponent repeat those used in the Bind functions, so a rename
// has to be made in both places. BattleCanvas and BattleControlUI are bound but not registered as
// script components here.
void RegisterHudLua(platform::lua::LuaEnv& env) {
  BindInput(env);
  BindCanvas(env);
  BindAiming(env);
  BindCamera(env);
  platform::gui::RegisterScriptComponent<CameraFocus>("view.CameraFocus");
  platform::gui::RegisterScriptComponent<ThrowAiming>("view.ThrowAiming");
  platform::gui::RegisterScriptComponent<TutorialMask>("view.TutorialMask");
  platform::gui::RegisterScriptComponent<FollowCamera>("view.FollowCamera");
  platform::gui::RegisterScriptComponent<ParallaxSprite>("view.ParallaxSprite");
}

}  // namespace view
