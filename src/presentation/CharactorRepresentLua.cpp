// The character view's script interface: view.CharactorRepresent with its
// skin-change event, view.CharactorAnimationControl, and the companions they
// hand out. Every component reaches the scripts as a weak handle.
#include "presentation/CharactorRepresentLua.h"

#include <optional>
#include <string>

#include "battle/agents/ReleasableAbility.h"
#include "battle/world/ScriptHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/CharacterStateRepresent.h"
#include "presentation/CharactorAnimationControl.h"
#include "presentation/CharactorRepresent.h"
#include "presentation/EntityClient.h"
#include "presentation/HangUpSystem.h"
#include "presentation/TimelinePlayer.h"
#include "presentation/config/AgentRepresentConfig.h"

namespace view {
namespace {

using platform::engine::Component;
using platform::engine::GameObject;
using platform::engine::GameObjectHandle;
using platform::lua::LuaFunction;
using ConfigRef = fw::AssetRef<AgentRepresentConfig>;

// A missing object becomes an empty optional, so the getters that use this give a script no handle
// at all rather than a handle built on null.
std::optional<GameObjectHandle> HandleOf(GameObject* object) {
  if (object == nullptr) return std::nullopt;
  return GameObjectHandle{object};
}

// The way back from HandleOf: an empty optional turns into null, which the setters store to clear
// a reference and the create and attach calls pass on as no object. A handle that is present goes
// through Get().
GameObject* ObjectOf(const std::optional<GameObjectHandle>& handle) { return handle ? &handle->Get() : nullptr; }

// The view's skin-change event as the scripts add and remove handlers on it;
// inert once the view is gone.
struct ChangeSkinFinishEventRef {
  platform::engine::ObjectRef<CharactorRepresent> view;
};

// These types are bound with nothing but their Component base, so a script can hold one, test it
// or hand it back, as the hangUpSystem and timelinePlayer setters allow, but gets no members of
// their own from here. The event is bound by value through its small reference struct, since the
// delegate itself is a member of the view and has no handle.
void BindCompanions(platform::lua::LuaEnv& env) {
  env.Class<EntityClient>("view.EntityClient").Base<Component>();
  env.Class<HangUpSystem>("view.HangUpSystem").Base<Component>();
  env.Class<CharacterStateRepresent>("view.CharacterStateRepresent").Base<Component>();
  env.Class<TimelinePlayer>("view.TimelinePlayer").Base<Component>();
  env.Class<ChangeSkinFinishEventRef>("view.ChangeSkinFinishEvent")
      .Method("Add",
              [](const ChangeSkinFinishEventRef& e, LuaFunction f) {
                // Both the view and the function are checked: an empty function would otherwise be
                // wrapped in a handler and stay on the event with nothing to call.
                if (CharactorRepresent* view = e.view.Get(); view && f)
                  view->ChangeSkinFinishEvent.Add(GameLogic::ScriptHandler<>(f));
              })
      .Method("Remove", [](const ChangeSkinFinishEventRef& e, LuaFunction f) {
        // The handler here is a new one made from the function, not the one Add stored, so removal
        // depends on two handlers of the same function comparing equal. A script must therefore
        // pass the same function it added, not a new closure with the same body.
        if (CharactorRepresent* view = e.view.Get()) view->ChangeSkinFinishEvent.Remove(GameLogic::ScriptHandler<>(f));
      });
}

// A property given one lambda can only be read; one given two can be written as well. The
// animator, the skin state, the state display, the entity client and the event are thus fixed from
// the script's side, while the nodes, the hang-up system, the timeline player and the bar flag can
// be replaced. Plain game objects pass through HandleOf and ObjectOf; components are passed as
// pointers and left to the binding.
void BindCharactorRepresent(platform::lua::LuaEnv& env) {
  env.Class<CharactorRepresent>("view.CharactorRepresent")
      .Base<Component>()
      .Property("ChangeSkinFinishEvent",
                [](CharactorRepresent& self) { return ChangeSkinFinishEventRef{&self}; })
      .Property("animator", [](const CharactorRepresent& self) { return self.animator.Get(); })
      .Property("changeSkinState", [](const CharactorRepresent& self) { return self.changeSkinState; })
      .Property("characterState", [](const CharactorRepresent& self) { return self.characterState.Get(); })
      .Property("entityClient", [](CharactorRepresent& self) { return self.entityClient(); })
      .Property(
          "attachNode", [](const CharactorRepresent& self) { return HandleOf(self.attachNode.Get()); },
          [](CharactorRepresent& self, std::optional<GameObjectHandle> node) { self.attachNode = ObjectOf(node); })
      .Property(
          "disableHpBar", [](const CharactorRepresent& self) { return self.disableHpBar; },
          [](CharactorRepresent& self, bool value) { self.disableHpBar = value; })
      .Property(
          "hangUpSystem", [](const CharactorRepresent& self) { return self.hangUpSystem.Get(); },
          [](CharactorRepresent& self, HangUpSystem* system) { self.hangUpSystem = system; })
      .Property(
          "shadow", [](const CharactorRepresent& self) { return HandleOf(self.shadow.Get()); },
          [](CharactorRepresent& self, std::optional<GameObjectHandle> shadow) { self.shadow = ObjectOf(shadow); })
      .Property(
          "timelinePlayer", [](const CharactorRepresent& self) { return self.timelinePlayer.Get(); },
          [](CharactorRepresent& self, TimelinePlayer* player) { self.timelinePlayer = player; })
      .Method("CreateRepresentObject", [](CharactorRepresent& self) { self.CreateRepresentObject(nullptr); })
      .Method("CreateRepresentObject",
              [](CharactorRepresent& self, const ConfigRef& config) { self.CreateRepresentObject(config.get()); })
      .Method("CreateRepresentObject",
              [](CharactorRepresent& self, const ConfigRef& config, std::optional<GameObjectHandle> object) {
                // The three forms differ in their argument count: with none the config is null,
                // with one the object argument is left out, and here both are given. An object
                // passed as nil arrives as null.
                self.CreateRepresentObject(config.get(), ObjectOf(object));
              })
      .Method("UnbindRepresentObject",
              [](CharactorRepresent& self) { return HandleOf(self.UnbindRepresentObject()); })
      .Method("UpdateBodySize", [](CharactorRepresent& self) { self.UpdateBodySize(); })
      .Method("MergeSkin", [](CharactorRepresent& self) { self.MergeSkin(); })
      .Method("SetVisiable", [](CharactorRepresent& self, bool visible) { self.SetVisiable(visible); })
      .Method("SetRenderLayer", [](CharactorRepresent& self, const std::string& layer) { self.SetRenderLayer(layer); })
      .Method("PreReleaseAbility",
              [](CharactorRepresent& self, const fw::AssetRef<GameLogic::ReleasableAbilityConfigAsset>& config) {
                // PreReleaseAbility takes the config by reference, so an empty asset reference has
                // to stop here. The script gets no error; the call just does nothing.
                if (config) self.PreReleaseAbility(*config);
              })
      .Method("FinishPreAnimation", [](CharactorRepresent& self) { self.FinishPreAnimation(); });
}

// The entries the control makes stay the skeleton's: the scripts learn only
// whether one was made.
void BindAnimationControl(platform::lua::LuaEnv& env) {
  // Update steps are bound beside the play calls, so a script can advance the control itself by
  // passing its own time step.
  env.Class<CharactorAnimationControl>("view.CharactorAnimationControl")
      .Base<Component>()
      .Property("animator", [](const CharactorAnimationControl& self) { return self.animator.Get(); })
      .Method("AttachRepresentObj",
              [](CharactorAnimationControl& self, std::optional<GameObjectHandle> object) {
                // Nil is accepted for the object and reaches the control as null.
                self.AttachRepresentObj(ObjectOf(object));
              })
      .Method("UnAttachRepresentObj", [](CharactorAnimationControl& self) { self.UnAttachRepresentObj(); })
      .Method("PlayAnimation",
              [](CharactorAnimationControl& self, const std::string& name, int wrapMode, float speed) {
                // The entry pointer is reduced to a bool at once, so no script can keep it after
                // the skeleton has dropped the entry. InsertAnimation does the same.
                return self.PlayAnimation(name, wrapMode, speed) != nullptr;
              })
      .Method("InsertAnimation",
              [](CharactorAnimationControl& self, const std::string& name, float duration) {
                return self.InsertAnimation(name, duration) != nullptr;
              })
      .Method("AddAnimation",
              [](CharactorAnimationControl& self, const std::string& name, bool loop, int trackIndex, bool first) {
                // Unlike the two calls above, this one returns nothing, so a script cannot learn
                // from it whether an entry was queued.
                self.AddAnimation(name, loop, trackIndex, first);
              })
      .Method("StopAnimation", [](CharactorAnimationControl& self) { self.StopAnimation(); })
      .Method("UpdateAnimationStep", [](CharactorAnimationControl& self, float dt) { self.UpdateAnimationStep(dt); })
      .Method("UpdateApply", [](CharactorAnimationControl& self, float dt) { self.UpdateApply(dt); })
      .Method("UpdateMoveAnimation", [](CharactorAnimationControl& self) { self.UpdateMoveAnimation(); });
}

}  // namespace

// The companions go first, so their types are already known when the view's properties that return
// them are bound.
void RegisterCharactorRepresentLua(platform::lua::LuaEnv& env) {
  BindCompanions(env);
  BindCharactorRepresent(env);
  BindAnimationControl(env);
  // These registrations take no environment and come after the classes are bound. The names repeat
  // those given to Class above, so a rename has to be made in both places. The companions are not
  // registered this way; a script reaches them through the view's properties.
  platform::gui::RegisterScriptComponent<CharactorRepresent>("view.CharactorRepresent");
  platform::gui::RegisterScriptComponent<CharactorAnimationControl>("view.CharactorAnimationControl");
}

}  // namespace view
