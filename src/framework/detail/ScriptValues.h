// How the framework's script interface reads and hands over the values the
// binding layer has no form for: a script function together with its
// identity, any script value as a format argument, an event record hidden
// behind an EventObject, and a heading given as a rotation or in degrees.
// Used only while a bound call or a call into the scripts runs; main thread.
#pragma once

#include <cstdio>
#include <string>

#include "framework/math/CoordinateSystem2D.h"
#include "framework/events/EventBroadcaster.h"
#include "framework/text/Format.h"
#include "framework/data/TypeKey.h"
#include "platform/lua/LuaEnv.h"

namespace fw::detail {

// A script function and the address that identifies it. Two registrations of
// one function give the same address, and the address cannot pass to another
// function while a reference keeps this one alive.
struct ScriptFunction {
  platform::lua::LuaFunction function;
  const void* identity = nullptr;
};

// Pushes an event record of the type it names; the type must be offered to
// the scripts (RegisterScriptEventRecord).
struct ScriptRecord {
  const EventObject* record;
};

using RecordPusher = void (*)(lua_State* L, void* record);
// The pusher of a record type offered to the scripts, or null.
RecordPusher FindRecordPusher(TypeKey type);
void AddRecordPusher(TypeKey type, RecordPusher pusher);

// A heading given as a rotation2 or as a number of degrees.
struct RotationArg {
  rotation2 value;
};

}  // namespace fw::detail

namespace platform::lua::detail {

template <>
struct Stack<fw::detail::ScriptFunction> {
  static fw::detail::ScriptFunction Get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TFUNCTION) throw ConversionError(Expected(L, index, "function"));
    return {Stack<LuaFunction>::Get(L, index), lua_topointer(L, index)};
  }
};

template <>
struct Stack<fw::detail::ScriptRecord> {
  static void Push(lua_State* L, const fw::detail::ScriptRecord& value) {
    fw::detail::RecordPusher push = fw::detail::FindRecordPusher(value.record->Type());
    if (push == nullptr) {
      throw std::logic_error("event record " + std::string(value.record->Type().Name()) +
                             " is not offered to the scripts");
    }
    push(L, value.record->Record());
  }
};

// Script values as the formatter takes them: integers stay integers, other
// numbers are doubles, nil is an absent argument, and tables, functions and
// handles print as their type and address.
template <>
struct Stack<fw::FormatArg> {
  static fw::FormatArg Get(lua_State* L, int index) {
    switch (lua_type(L, index)) {
      case LUA_TNONE:
      case LUA_TNIL:
        return {};
      case LUA_TBOOLEAN:
        return lua_toboolean(L, index) != 0;
      case LUA_TNUMBER:
        if (lua_isinteger(L, index)) return static_cast<std::int64_t>(lua_tointeger(L, index));
        return static_cast<double>(lua_tonumber(L, index));
      case LUA_TSTRING:
        return GetStringView(L, index);  // lives on the stack for the whole call
      default: {
        char text[96];
        std::snprintf(text, sizeof text, "%s: %p", luaL_typename(L, index), lua_topointer(L, index));
        return std::string(text);
      }
    }
  }
};

template <>
struct Stack<fw::detail::RotationArg> {
  static fw::detail::RotationArg Get(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNUMBER) {
      return {fw::CoordinateSystem2D::DgreeToRotation(Stack<float>::Get(L, index))};
    }
    try {
      return {Stack<fw::rotation2>::Get(L, index)};
    } catch (const ConversionError&) {
      throw ConversionError(Expected(L, index, "fw.rotation2 or number"));
    }
  }
};

}  // namespace platform::lua::detail
