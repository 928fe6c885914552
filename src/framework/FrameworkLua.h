// The framework's script interface: what the scripts reach under `fw` (the
// logger, the orientation helpers, the enumeration codes, the common
// services, the numbered event hub and the battle event bus). Registered once
// per interpreter at start-up, on the main thread.
// The bus carries records of other subsystems: each offers its record types
// with RegisterScriptEventRecord and binds the bus with argument for its own
// argument type with BindEventBroadcasterWithArg.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/events/EventBroadcaster.h"
#include "framework/data/TypeKey.h"
#include "framework/detail/ScriptValues.h"
#include "platform/lua/LuaEnv.h"

namespace fw {

void RegisterScriptInterface(platform::lua::LuaEnv& env);

// Lets scripts add bus callbacks for E by its registered full name; each
// callback receives its own copy of the record. E must be bound as a class in
// every interpreter whose scripts subscribe to it.
template <class E>
void RegisterScriptEventRecord() {
  detail::AddRecordPusher(TypeKey::Of<E>(), [](lua_State* L, void* record) {
    platform::lua::detail::Stack<E>::Push(L, *static_cast<E*>(record));
  });
}

namespace detail {

inline const char kScriptCallbackOwner = 0;

// The record type a script names; raises when it is not offered to the scripts.
TypeKey ScriptRecordType(std::string_view name);

// A script function as an untyped bus callback. Callbacks made from one
// function are equal, so the function that was added also removes.
template <class... Extra>
Delegate<void(EventObject&, Extra...)> ScriptCallback(const ScriptFunction& script) {
  DelegateKey key{&kScriptCallbackOwner, reinterpret_cast<std::uintptr_t>(script.identity)};
  return Delegate<void(EventObject&, Extra...)>::Keyed(
      key, [function = script.function](EventObject& record, Extra... arg) {
        function.Call(ScriptRecord{&record}, &arg...).Check();
      });
}

// Script callbacks are guarded by a token that goes with the interpreter's
// bindings, so buses that outlive the scripts stop calling them.
template <class Bus, class... Extra>
void BindBus(platform::lua::LuaEnv& env, std::string_view path) {
  std::shared_ptr<const void> scripts = std::make_shared<char>();
  env.Class<Bus>(path)
      .template Constructor<>()
      .Method("AddEventCallback",
              [scripts](Bus& bus, std::string_view type, const ScriptFunction& function) {
                bus.AddEventCallback(ScriptRecordType(type), ScriptCallback<Extra...>(function), scripts);
              })
      .Method("RemoveEventCallback", [](Bus& bus, std::string_view type, const ScriptFunction& function) {
        bus.RemoveEventCallback(ScriptRecordType(type), ScriptCallback<Extra...>(function));
      });
}

}  // namespace detail

// Binds EventBroadcasterWithArg<Arg>; callbacks get the record and a handle to
// the argument (Arg must be bound and give weak handles).
template <class Arg>
void BindEventBroadcasterWithArg(platform::lua::LuaEnv& env, std::string_view path = "fw.EventBroadcasterWithArg") {
  detail::BindBus<EventBroadcasterWithArg<Arg>, const Arg&>(env, path);
}

}  // namespace fw
