#include "platform/lua/LuaEnv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::lua {

namespace {

using detail::Core;

int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "Lua: unprotected error: %s\n", message ? message : "?");
  std::abort();
}

// Lua-facing, holds no C++ objects: tries the program's loaders for
// require(name).
int RunLoaders(lua_State* L) noexcept {
  Core& core = Core::Of(L);
  const char* requestedName = lua_tostring(L, 1);
  if (requestedName == nullptr) return 0;
  try {
    const std::string requested = requestedName;
    for (size_t i = 0; i < core.loaders.size(); ++i) {
      // A copy: a loader may add loaders while it runs.
      LuaEnv::Loader loader = core.loaders[i];
      std::string name = requested;
      std::optional<std::string> source = loader(name);
      if (!source) continue;
      std::string chunkName = "@" + name;
      if (luaL_loadbufferx(L, source->data(), source->size(), chunkName.c_str(), "t") != LUA_OK) {
        std::string reason = lua_tostring(L, -1);
        lua_pop(L, 1);
        std::string message = "error loading module '" + requested + "' from '" + name + "':\n\t" + reason;
        lua_pushlstring(L, message.data(), message.size());
        return -1;
      }
      lua_pushlstring(L, name.data(), name.size());
      return 2;
    }
    if (core.loaders.empty()) return 0;
    std::string message = "no custom loader serves '" + requested + "'";
    lua_pushlstring(L, message.data(), message.size());
    return 1;
  } catch (const std::exception& e) {
    luaL_where(L, 2);
    lua_pushfstring(L, "error loading module '%s': %s", lua_tostring(L, 1), e.what());
    lua_concat(L, 2);
  } catch (...) {
    lua_pushfstring(L, "error loading module '%s'", lua_tostring(L, 1));
  }
  return -1;
}

// Lua-facing.
int SearchLoaders(lua_State* L) {
  int results = RunLoaders(L);
  if (results < 0) return lua_error(L);
  return results;
}

int RunOpener(lua_State* L, lua_CFunction opener) noexcept {
  try {
    return opener(L);
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
  } catch (...) {
    lua_pushstring(L, "unknown C++ exception in a built-in library");
  }
  return -1;
}

// Lua-facing; upvalue: the library's opener.
int OpenBuildin(lua_State* L) {
  int results = RunOpener(L, lua_tocfunction(L, lua_upvalueindex(1)));
  if (results < 0) return lua_error(L);
  return results;
}

// Lua-facing. (table, key).
int GetField(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

// Lua-facing. (value, table, key).
int SetField(lua_State* L) {
  lua_pushvalue(L, 3);
  lua_pushvalue(L, 1);
  lua_settable(L, 2);
  return 0;
}

// Lua-facing. (path): the value at a dotted path of globals.
int ResolvePath(lua_State* L) {
  size_t length = 0;
  const char* path = lua_tolstring(L, 1, &length);
  const char* end = path + length;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  const char* part = path;
  while (true) {
    const char* dot = static_cast<const char*>(std::memchr(part, '.', end - part));
    const char* partEnd = dot ? dot : end;
    lua_pushlstring(L, part, partEnd - part);
    lua_gettable(L, -2);
    lua_remove(L, -2);
    if (dot == nullptr) break;
    int type = lua_type(L, -1);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) {
      lua_pushlstring(L, path, partEnd - path);
      return luaL_error(L, "'%s' is not a table (calling '%s')", lua_tostring(L, -1), path);
    }
    part = dot + 1;
  }
  if (lua_isnil(L, -1)) return luaL_error(L, "'%s' is not a function", path);
  return 1;
}

// The interpreter does not verify precompiled chunks: a damaged one can crash
// it. So every way in takes text only.

// Lua-facing; upvalues: the library's load or loadfile, the index of its mode
// argument. Calls it with 'b' taken out of the mode ("t" when none is given).
int LoadTextOnly(lua_State* L) {
  const int modeIndex = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
  if (lua_gettop(L) < modeIndex) lua_settop(L, modeIndex);
  if (lua_isnil(L, modeIndex)) {
    lua_pushliteral(L, "t");
    lua_replace(L, modeIndex);
  } else if (lua_type(L, modeIndex) == LUA_TSTRING) {
    luaL_gsub(L, lua_tostring(L, modeIndex), "b", "");
    lua_replace(L, modeIndex);
  }
  const int args = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, args, LUA_MULTRET);
  return lua_gettop(L);
}

void WrapLoad(lua_State* L, const char* name, int modeIndex) {
  lua_getglobal(L, name);
  lua_pushinteger(L, modeIndex);
  lua_pushcclosure(L, LoadTextOnly, 2);
  lua_setglobal(L, name);
}

int DoFileResults(lua_State* L, int, lua_KContext) { return lua_gettop(L) - 1; }

// Lua-facing. dofile(name), for text files only.
int DoTextFile(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  lua_settop(L, 1);
  if (luaL_loadfilex(L, name, "t") != LUA_OK) return lua_error(L);
  lua_callk(L, 0, LUA_MULTRET, 0, DoFileResults);
  return DoFileResults(L, 0, 0);
}

// Lua-facing; upvalue: the package table. The searcher of package.path, for
// text files only.
int SearchTextFile(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  lua_getfield(L, lua_upvalueindex(1), "searchpath");
  lua_pushvalue(L, 1);
  if (lua_getfield(L, lua_upvalueindex(1), "path") != LUA_TSTRING) {
    return luaL_error(L, "'package.path' must be a string");
  }
  lua_call(L, 2, 2);
  if (lua_isnil(L, -2)) return 1;  // the files it tried
  const char* file = lua_tostring(L, -2);
  if (luaL_loadfilex(L, file, "t") != LUA_OK) {
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, file, lua_tostring(L, -1));
  }
  lua_pushstring(L, file);
  return 2;
}

void LoadTextChunksOnly(lua_State* L) {
  WrapLoad(L, "load", 3);
  WrapLoad(L, "loadfile", 2);
  lua_pushcfunction(L, DoTextFile);
  lua_setglobal(L, "dofile");
}

// What scripts need of the debug library is a trace and a look at a function;
// the rest reaches into the binding's upvalues, metatables and registry.
void KeepDebugTraceAndInfo(lua_State* L) {
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_getfield(L, -1, LUA_DBLIBNAME);
  lua_createtable(L, 0, 2);
  for (const char* name : {"traceback", "getinfo"}) {
    lua_getfield(L, -2, name);
    lua_setfield(L, -2, name);
  }
  lua_pushvalue(L, -1);
  lua_setfield(L, -4, LUA_DBLIBNAME);
  lua_setglobal(L, LUA_DBLIBNAME);
  lua_pop(L, 2);
}

void InstallSearcher(lua_State* L) {
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_getfield(L, -1, LUA_LOADLIBNAME);
  lua_getfield(L, -1, "searchers");
  // After package.preload, before the file searchers.
  for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i >= 2; --i) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushcfunction(L, SearchLoaders);
  lua_rawseti(L, -2, 2);
  lua_pushvalue(L, -2);
  lua_pushcclosure(L, SearchTextFile, 1);
  lua_rawseti(L, -2, 3);
  // Native code never loads from disk: a module the program does not serve
  // must not fall through to the C searchers.
  for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > 3; --i) {
    lua_pushnil(L);
    lua_rawseti(L, -2, i);
  }
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 2);
}

int NewHandleCache(lua_State* L) {
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

std::unique_ptr<LuaEnv> LuaEnv::Create() {
  auto core = Core::Make();
  lua_State* L = lua_newstate(detail::Heap::Allocate, &core->heap);
  if (L == nullptr) return nullptr;
  core->L = L;
  core->open = L;
  *static_cast<Core**>(lua_getextraspace(L)) = core.get();
  lua_atpanic(L, Panic);
  // Most of what scripts make dies young (records, argument tables,
  // closures): the generational collector frees it without walking the
  // long-lived bindings again on every cycle.
  lua_gc(L, LUA_GCGEN, 0, 0);
  luaL_openlibs(L);
  InstallSearcher(L);
  LoadTextChunksOnly(L);
  KeepDebugTraceAndInfo(L);
  core->handleCache = NewHandleCache(L);
  lua_settop(L, 0);
  detail::PushMessageHandler(L);
  return std::unique_ptr<LuaEnv>(new LuaEnv(std::move(core)));
}

LuaEnv::~LuaEnv() {
  core_->Dispose();
  if (core_->depth == 0) core_->Close();
}

void LuaEnv::AddLoader(Loader loader) { core_->loaders.push_back(std::move(loader)); }

void LuaEnv::AddBuildin(std::string_view name, lua_CFunction opener) {
  detail::Entry entry(*core_);
  if (!entry.ok()) return;
  lua_State* L = entry.L();
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushlstring(L, name.data(), name.size());
  lua_pushcfunction(L, opener);
  lua_pushcclosure(L, OpenBuildin, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

LuaResult<void> LuaEnv::DoString(std::string_view chunk, std::string_view chunkName) {
  detail::Entry entry(*core_);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  std::string name(chunkName);
  detail::PushMessageHandler(L);
  if (luaL_loadbufferx(L, chunk.data(), chunk.size(), name.c_str(), "t") != LUA_OK) {
    LuaError error{lua_tostring(L, -1), ""};
    lua_settop(L, top);
    return error;
  }
  if (auto error = detail::ProtectedCall(L, top + 1, 0, 0)) return std::move(*error);
  lua_settop(L, top);
  return {};
}

void LuaEnv::Install(const std::function<void(lua_State*)>& install) {
  detail::Entry entry(*core_);
  if (!entry.ok()) return;
  lua_State* L = entry.L();
  const int top = lua_gettop(L);
  install(L);
  lua_settop(L, top);
  // Raw code may have taken the handler the outermost calls use.
  if (entry.outermost() && lua_tocfunction(L, detail::kBaseHandler) != detail::MessageHandler) {
    detail::PushMessageHandler(L);
    lua_replace(L, detail::kBaseHandler);
  }
}

void LuaEnv::Tick() {
  detail::Entry entry(*core_);
  if (entry.ok()) lua_gc(entry.L(), LUA_GCSTEP, 0);
}

void LuaEnv::FullGc() {
  detail::Entry entry(*core_);
  if (entry.ok()) lua_gc(entry.L(), LUA_GCCOLLECT);
}

namespace detail {

std::optional<LuaError> GetGlobalField(lua_State* L, std::string_view name) {
  PushMessageHandler(L);
  int handler = lua_gettop(L);
  lua_pushcfunction(L, GetField);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  return ProtectedCall(L, handler, 2, 1);
}

std::optional<LuaError> SetGlobalField(lua_State* L, std::string_view name, int value) {
  PushMessageHandler(L);
  int handler = lua_gettop(L);
  lua_pushcfunction(L, SetField);
  lua_pushvalue(L, value);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  return ProtectedCall(L, handler, 3, 0);
}

std::optional<LuaError> ResolveGlobalPath(lua_State* L, std::string_view path) {
  PushMessageHandler(L);
  int handler = lua_gettop(L);
  lua_pushcfunction(L, ResolvePath);
  lua_pushlstring(L, path.data(), path.size());
  return ProtectedCall(L, handler, 1, 1);
}

}  // namespace detail

}  // namespace platform::lua
