/*
 * Shuts an interpreter down, keeps Lua values alive for C++ through registry slots, and turns Lua
 * errors into LuaError. A disposed core stays allocated while a step runs; the outermost Entry
 * then calls Finish, which closes or deletes it. MessageHandler builds a two-element table at the
 * point of the error, and TakeFailure unpacks it after the call has unwound.
 */
#include "platform/lua/detail/Core.h"

#include "platform/lua/LuaRef.h"

namespace platform::lua::detail {

void Core::Close() {
  if (L == nullptr) return;
  Dispose();
  // Finalizers run C++ destructors while the state closes; with L cleared
  // any reference they drop stays away from the closing state.
  lua_State* state = L;
  L = nullptr;
  closing = true;
  lua_close(state);
  // The state's memory lives in the heap, so the slabs can go only after lua_close.
  heap.Reset();
  closing = false;
  // Freed in the order the finalizers made them.
  std::vector<LateObject> late = std::move(lateObjects);
  for (const LateObject& object : late) object.destroy(object.object);
  lateLives.clear();
  functions.clear();
  classes.clear();
  loaders.clear();
}

// Once disposed, the slot is left alone: it goes with the registry.
Ref::~Ref() {
  if (core->Open()) luaL_unref(core->L, LUA_REGISTRYINDEX, slot);
}

std::shared_ptr<Ref> MakeRef(lua_State* L, int index) {
  // The lock fails once the last owner let go, even if a running call still keeps the core
  // allocated.
  std::shared_ptr<Core> owner = Core::Of(L).weak_from_this().lock();
  if (!owner) throw std::runtime_error("the interpreter was disposed");
  lua_pushvalue(L, index);
  int slot = luaL_ref(L, LUA_REGISTRYINDEX);
  return std::make_shared<Ref>(std::move(owner), slot);
}

void PushRef(lua_State* L, const std::shared_ptr<Ref>& ref) {
  if (!ref) {
    lua_pushnil(L);
    return;
  }
  if (ref->core.get() != &Core::Of(L)) throw std::logic_error("a reference into another interpreter");
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref->slot);
}

LuaError EmptyCall() { return LuaError{"call of an empty function reference", ""}; }

LuaError Entry::Disposed() { return LuaError{"the interpreter was disposed", ""}; }

void Entry::Finish(Core& core) {
  if (core.disposed) core.Close();
  if (core.orphaned) delete &core;
}

// Turns the error object into {message, traceback}.
int MessageHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (message == nullptr) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      message = lua_tostring(L, -1);
    } else {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  lua_createtable(L, 2, 0);
  lua_pushstring(L, message);
  lua_rawseti(L, -2, 1);
  // Level 1 starts the trace at the function that failed, leaving out this handler.
  luaL_traceback(L, L, nullptr, 1);
  lua_rawseti(L, -2, 2);
  return 1;
}

namespace {

std::string StringAt(lua_State* L, int index) {
  size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return text ? std::string(text, length) : std::string();
}

}  // namespace

LuaError TakeFailure(lua_State* L, int keep) {
  LuaError error;
  if (lua_istable(L, -1)) {
    lua_rawgeti(L, -1, 1);
    error.message = StringAt(L, -1);
    // The message string now lies above the table, hence -2.
    lua_rawgeti(L, -2, 2);
    error.traceback = StringAt(L, -1);
  } else {
    // The handler itself failed ("error in error handling").
    error.message = StringAt(L, -1);
  }
  lua_settop(L, keep);
  return error;
}

}  // namespace platform::lua::detail
