// One Lua interpreter with the standard libraries, the program's module
// loaders and built-in libraries, and the classes bound into it. Chunks load
// as text only (load, loadfile, dofile, require), the debug library keeps
// traceback and getinfo, and the metatables of bound classes are hidden.
// Every step into Lua is a protected call: failures come back as LuaError
// (message and stack trace), and no C++ exception or Lua error crosses the
// boundary. Destroying the environment disposes the interpreter: references
// go inert at once; if a call is running (a script asked for the disposal)
// the state is closed when that call returns. Main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaResult.h"
#include "platform/lua/ScriptObject.h"

namespace platform::lua {

class LuaEnv {
 public:
  // Gets the requested module name, which it may rewrite (the new name is the
  // chunk name of the module), and returns the module's source, or nothing
  // to let the next searcher try. A thrown exception fails the require.
  using Loader = std::function<std::optional<std::string>(std::string& name)>;

  // Null when no interpreter could be created.
  static std::unique_ptr<LuaEnv> Create();
  ~LuaEnv();
  LuaEnv(const LuaEnv&) = delete;
  LuaEnv& operator=(const LuaEnv&) = delete;

  // Loaders are asked in the order added, after package.preload and before
  // the file searchers.
  void AddLoader(Loader loader);
  // `require(name)` opens the library with `opener` (a native entry point).
  void AddBuildin(std::string_view name, lua_CFunction opener);

  // Runs Lua source (text only, never precompiled chunks).
  LuaResult<void> DoString(std::string_view chunk, std::string_view chunkName = "chunk");

  // Globals as the scripts see them (metamethods of _G apply). Booleans and
  // numbers are read strictly, strings also take numbers, std::optional<T>
  // also takes nil, and a function or table reference reads nil as empty.
  template <class T>
  LuaResult<T> GetGlobal(std::string_view name);
  template <class T>
  LuaResult<void> SetGlobal(std::string_view name, const T& value);

  // Calls the function at a dotted path of global tables ("GameMain.Start").
  template <class R = void, class... A>
  LuaResult<R> Call(std::string_view path, const A&... args);

  // Binds T to the class table at `path`; calling it again extends the binding.
  template <class T>
  ClassBuilder<T> Class(std::string_view path);

  // A table of integers at `path`.
  template <class E>
  void Enum(std::string_view path, std::initializer_list<std::pair<std::string_view, E>> members);

  // For a binding written on the Lua C API (a kind of value with its own
  // metatable): runs `install` on the state, unprotected, so it must raise no
  // Lua error; nothing happens once the interpreter was disposed.
  void Install(const std::function<void(lua_State*)>& install);

  // Once per frame: one step of the incremental collector, so that frames
  // that allocate little still give memory back.
  void Tick();
  // A full collection, finalizers included.
  void FullGc();

  // What LuaFunction::interpreter() gives for this interpreter's functions,
  // so that a cached function can be told from one of another interpreter.
  const void* identity() const { return core_.get(); }

 private:
  explicit LuaEnv(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

  std::shared_ptr<detail::Core> core_;
};

namespace detail {
// These push the message handler, then run one step under a protected call.
// Pushes globals[name] above the handler.
std::optional<LuaError> GetGlobalField(lua_State* L, std::string_view name);
// Sets globals[name] to the value at `value`.
std::optional<LuaError> SetGlobalField(lua_State* L, std::string_view name, int value);
// Pushes the value at a dotted path of globals above the handler.
std::optional<LuaError> ResolveGlobalPath(lua_State* L, std::string_view path);
}  // namespace detail

template <class T>
LuaResult<T> LuaEnv::GetGlobal(std::string_view name) {
  detail::Entry entry(*core_);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  if (auto error = detail::GetGlobalField(L, name)) return std::move(*error);
  return detail::TakeResult<T>(L, top, {"global", name});
}

template <class T>
LuaResult<void> LuaEnv::SetGlobal(std::string_view name, const T& value) {
  detail::Entry entry(*core_);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  try {
    detail::Push(L, value);
  } catch (const std::exception& e) {
    lua_settop(L, top);
    return LuaError{"global '" + std::string(name) + "': " + e.what(), ""};
  }
  auto error = detail::SetGlobalField(L, name, top + 1);
  lua_settop(L, top);
  if (error) return std::move(*error);
  return {};
}

template <class R, class... A>
LuaResult<R> LuaEnv::Call(std::string_view path, const A&... args) {
  detail::Entry entry(*core_);
  if (!entry.ok()) return detail::Entry::Disposed();
  lua_State* L = entry.L();
  int top = lua_gettop(L);
  if (auto error = detail::ResolveGlobalPath(L, path)) return std::move(*error);
  return detail::CallTop<R>(L, top, {"result of", path}, args...);
}

template <class T>
ClassBuilder<T> LuaEnv::Class(std::string_view path) {
  detail::ClassInfo& cls = detail::OpenClass(*core_, detail::TypeKey<T>(), path);
  return ClassBuilder<T>(*core_, cls);
}

template <class E>
void LuaEnv::Enum(std::string_view path, std::initializer_list<std::pair<std::string_view, E>> members) {
  std::vector<std::pair<std::string, lua_Integer>> values;
  for (const auto& [name, value] : members) {
    values.emplace_back(std::string(name), static_cast<lua_Integer>(value));
  }
  detail::AddEnum(*core_, path, values);
}

}  // namespace platform::lua
