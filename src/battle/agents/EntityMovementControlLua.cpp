/*
 * Exposes the movement control to Lua: the values, events and motion handles that scripts pass
 * around are bound first, then the control class itself. Many bindings are small lambdas that fit
 * C++ ownership and raw pointers to what a script can hold. A motion crosses over as a plain
 * pointer while the control keeps owning it, so adding one back first takes it out of that same
 * control. Script functions become keyed delegates, which lets a later Remove match an earlier
 * Add.
 */
#include "battle/agents/EntityMovementControlLua.h"

#include <stdexcept>
#include <string>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityHandleLua.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityLua.h"
#include "framework/data/RecordLua.h"

namespace GameLogic {
namespace {

// The configuration AddMotionData takes: a linear-motion argument or a
// record of any motion configuration (GameLogic.PathMotionBehaviorConfig.New{...}).
struct MotionConfigArg {
  // Null when the script passed nil or left the argument out. Otherwise it is borrowed, either
  // from `record` below or from the LinearMotionArg the script holds, so it must not outlive the
  // call.
  const IBehaviorConfig* config = nullptr;
  std::shared_ptr<fw::JsonSerializable> record;  // keeps a record alive for the call
};

}  // namespace
}  // namespace GameLogic

namespace platform::lua::detail {

// The specialization has to sit in the library's own namespace and ahead of BindOperations, whose
// AddMotionData lambda makes the binder read this type from the stack.
template <>
struct Stack<GameLogic::MotionConfigArg> {
  static GameLogic::MotionConfigArg Get(lua_State* L, int index) {
    GameLogic::MotionConfigArg arg;
    if (lua_isnoneornil(L, index)) return arg;
    // Records are tried first; a value that is not one falls through and is read as a
    // LinearMotionArg.
    if (const auto* record = fw::lua_fields::ToRecord(L, index)) {
      // Any kind of record can arrive here, so the cast checks at run time that it is also a
      // motion configuration. One that is not raises a conversion error instead of passing on as
      // null, which would look like an omitted argument.
      arg.config = dynamic_cast<const GameLogic::IBehaviorConfig*>(record->get());
      if (arg.config == nullptr) throw ConversionError(fw::lua_fields::Expected(L, index, "motion configuration"));
      // Copies the shared pointer, so the record stays alive even if script code run during the
      // call lets go of it.
      arg.record = *record;
      return arg;
    }
    arg.config = &Stack<GameLogic::LinearMotionArg>::Get(L, index);
    return arg;
  }
};

}  // namespace platform::lua::detail

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;

EntityHandle AsHandle(GameEntity* entity) { return EntityHandle{entity}; }

// A handler that calls the script function, equal to every other made from the
// same function so that Remove finds it again.
template <class... A>
auto ScriptHandler(const LuaFunction& function) {
  // Two handlers made separately from one function get the same key. The interpreter is part of
  // it, so an equal identity in another interpreter does not match.
  const fw::DelegateKey key{function.identity(), reinterpret_cast<std::uintptr_t>(function.interpreter())};
  // The lambda holds its own copy of the function, so the handler does not depend on the caller's
  // argument. Entities reach the script as handles, not as raw pointers; for the event without
  // arguments the pack is empty and nothing is wrapped.
  return fw::Delegate<void(A...)>::Keyed(key, [function](A... args) {
    auto called = function.Call(AsHandle(args)...);
    // A script error leaves here as a C++ exception, into whatever code raised the event.
    if (!called.ok()) throw std::runtime_error(called.error().message);
  });
}

template <class... A>
void BindEvent(platform::lua::LuaEnv& env, const char* name) {
  env.Class<MovementEvent<void(A...)>>(name)
      .Method("Add",
              [](MovementEvent<void(A...)>& e, LuaFunction f) {
                // An empty function is ignored here, so that raising the event never tries to call
                // it.
                if (f) e.Add(ScriptHandler<A...>(f));
              })
      .Method("Remove", [](MovementEvent<void(A...)>& e, LuaFunction f) { e.Remove(ScriptHandler<A...>(f)); });
}

// A script hands back a motion it got from this control; anything else is refused.
std::unique_ptr<MotionBehavior> TakeScriptMotion(EntityMovementControl& c, MotionBehavior* motion) {
  // TakeMotion looks among the kept motions and the mechanics list only, so the motion that is
  // currently forced is refused with the error below. A nil motion gives null without a log entry.
  std::unique_ptr<MotionBehavior> owned = motion ? c.TakeMotion(motion) : nullptr;
  if (!owned && motion) GameDebug::ErrorLog("EntityMovementControl: the motion is not a free motion of this control");
  return owned;
}

void BindRecords(platform::lua::LuaEnv& env) {
  env.Enum<MotionPriority>("GameLogic.MotionPriority",
                           {{"Mechanics", MotionPriority::Mechanics}, {"Forced", MotionPriority::Forced}});
  env.Class<LinearMotionArg>("GameLogic.LinearMotionArg")
      .Constructor<>()
      .Constructor([](fw::RecordTable<LinearMotionArg> t) { return std::make_unique<LinearMotionArg>(std::move(t.value)); })
      .Property("direction", &LinearMotionArg::direction)
      .Property("initSpeed", &LinearMotionArg::initSpeed)
      .Property("acceleration", &LinearMotionArg::acceleration)
      .Property("maxDuration", &LinearMotionArg::maxDuration)
      .Property("maxSpeed", &LinearMotionArg::maxSpeed)
      .Property("maxDistance", &LinearMotionArg::maxDistance);
  // Bound without members: to a script a motion is an opaque handle, good only for passing back to
  // the control.
  env.Class<MotionBehavior>("GameLogic.MotionBehavior");
  // Each event signature is a C++ type of its own and needs its own script class: this one serves
  // the end of a destination walk, the next the end of tracking.
  BindEvent<>(env, "GameLogic.MovementEvent");
  BindEvent<GameEntity*>(env, "GameLogic.MovementEntityEvent");
}

void BindOperations(platform::lua::ClassBuilder<EntityMovementControl>& c) {
  c.Method("MoveToPosition", &EntityMovementControl::MoveToPosition)
      .Method("AddMotionData",
              [](EntityMovementControl& m, const std::string& type, const MotionConfigArg& config,
                 MotionPriority priority) { return m.AddMotionData(type, config.config, priority); })
      .Method("TrackTarget", [](EntityMovementControl& m, GameEntity* target,
                                float stopDistance) { m.TrackTarget(target, stopDistance); })
      .Method("StopTrackTarget", &EntityMovementControl::StopTrackTarget)
      .Method("MoveToDestination", &EntityMovementControl::MoveToDestination)
      .Method("StopMoveToDestination", &EntityMovementControl::StopMoveToDestination)
      .Method("StopAllMotion", &EntityMovementControl::StopAllMotion)
      .Method("OnUpdate", &EntityMovementControl::OnUpdate)
      .Method("AddForceMotion",
              [](EntityMovementControl& m, MotionBehavior* motion) {
                // The motion is taken out before AddForceMotion stops all motion; left in the
                // mechanics list it would be dropped along with the others. A refused motion
                // leaves the control as it was.
                if (auto owned = TakeScriptMotion(m, motion)) m.AddForceMotion(std::move(owned));
              })
      .Method("AddMotionBehavior",
              [](EntityMovementControl& m, MotionBehavior* motion) {
                if (auto owned = TakeScriptMotion(m, motion)) m.AddMotionBehavior(std::move(owned));
              })
      .Method("RemoveMotionBehavior", [](EntityMovementControl& m, MotionBehavior* motion) {
        // Removing hands ownership to the caller, and a script cannot own a motion, so the control
        // parks it. Without that it would be freed right here and the script's handle would be
        // dead.
        m.KeepRemovedMotion(m.RemoveMotionBehavior(motion));
      });
}

void BindFields(platform::lua::ClassBuilder<EntityMovementControl>& c) {
  // The tick's results have getters only. The two that scripts may write, isIdleSeparating and
  // additionMotionVelocity, go through their setters, because writing the fields directly would
  // skip the crowd roster and the wake-up. Both events are returned by address, as they are
  // members of the control.
  c.Property("isMechanicsMoving", [](const EntityMovementControl& m) { return m.isMechanicsMoving; })
      .Property("mechanicsVelocity", [](const EntityMovementControl& m) { return m.mechanicsVelocity; })
      .Property("isFreeMoving", [](const EntityMovementControl& m) { return m.isFreeMoving; })
      .Property("freeMoveVelocity", [](const EntityMovementControl& m) { return m.freeMoveVelocity; })
      .Property("freeMoveDistance", [](const EntityMovementControl& m) { return m.freeMoveDistance; })
      .Property("isForceMoving", [](const EntityMovementControl& m) { return m.isForceMoving(); })
      .Property(
          "isIdleSeparating", [](const EntityMovementControl& m) { return m.isIdleSeparating; },
          [](EntityMovementControl& m, bool separating) { m.SetIdleSeparating(separating); })
      .Property("selfMove", &EntityMovementControl::selfMove)
      .Property("trackingTarget", [](const EntityMovementControl& m) { return AsHandle(m.trackingTarget()); })
      .Property("movingToDestination", [](const EntityMovementControl& m) { return m.movingToDestination(); })
      .Property("freeMoveDestination", [](const EntityMovementControl& m) { return m.freeMoveDestination(); })
      .Property(
          "additionMotionVelocity", [](const EntityMovementControl& m) { return m.additionMotionVelocity(); },
          [](EntityMovementControl& m, float2 velocity) { m.SetAdditionMotionVelocity(velocity); })
      .Property("radius", &EntityMovementControl::radius)
      .Property("sepWeight", &EntityMovementControl::sepWeight)
      .Property("idleSepWeight", &EntityMovementControl::idleSepWeight)
      .Property("OnFinishTrackingEvent", [](EntityMovementControl& m) { return &m.OnFinishTrackingEvent; })
      .Property("OnFinishMoveToDestinationEvent",
                [](EntityMovementControl& m) { return &m.OnFinishMoveToDestinationEvent; });
}

}  // namespace

void RegisterMovementLua(platform::lua::LuaEnv& env) {
  BindRecords(env);
  // One builder goes to both binders, so operations and fields end up on the same script class.
  auto control = env.Class<EntityMovementControl>("GameLogic.EntityMovementControl");
  BindOperations(control);
  BindFields(control);
  RegisterScriptBehavior<EntityMovementControl>(env, "GameLogic.EntityMovementControl");
}

}  // namespace GameLogic
