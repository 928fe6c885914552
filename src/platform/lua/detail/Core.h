// The shared heart of one interpreter: the Lua state and its memory, the C++
// side of every binding registered in it, and the count of calls running
// inside it. LuaEnv and every reference own it, and it outlives its last
// owner while a call is still running, so a binding's C++ half outlives the
// state. Disposing only marks it dead (references go inert); the state is
// closed when the outermost running call returns. Main thread only.
#pragma once

#include <lua.hpp>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lua/LuaResult.h"
#include "platform/lua/ScriptObject.h"
#include "platform/lua/detail/Heap.h"

namespace platform::lua::detail {

// A unique address per C++ type, stable for the life of the process.
template <class T>
struct TypeTag {
  static constexpr char key = 0;
};
template <class T>
const void* TypeKey() {
  return &TypeTag<T>::key;
}

// Raised while reading a Lua value as a C++ type; the text reads like Lua's
// own ("number expected, got string").
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A ConversionError tied to the stack index of the argument it concerns.
class ArgError : public std::runtime_error {
 public:
  ArgError(int index, const std::string& what) : std::runtime_error(what), index(index) {}
  int index;
};

// One bound C++ callable behind plain function pointers. `call` reads the
// arguments, runs `target` and pushes the result; the text of a C++
// exception thrown from it becomes the Lua error. `direct` is the Lua-facing
// function of a name whose first overload is this one: it runs `target`
// itself when the count of arguments fits and walks the set otherwise.
struct Invoker {
  int (*call)(lua_State* L, const void* target);
  lua_CFunction direct;
  std::shared_ptr<const void> target;
};

struct Overload {
  int arity;  // Lua arguments, not counting self
  Invoker invoke;
};

// Every C++ callable bound under one name; a call picks the one whose arity
// matches the number of arguments given.
struct OverloadSet {
  std::string name;   // "GameLogic.GameWorld.Add", for messages
  bool method;        // argument 1 is the instance
  std::vector<Overload> overloads;
};

// Runs the overload of `set` that takes the arguments on the stack. On
// failure leaves the message on the stack and returns -1.
int InvokeOverloads(lua_State* L, const OverloadSet& set) noexcept;
// Leave the message of a failed call on the stack.
void PushArgFailure(lua_State* L, const OverloadSet& set, const ArgError& error) noexcept;
void PushFailure(lua_State* L, const char* message) noexcept;
void PushUnknownFailure(lua_State* L, const OverloadSet& set) noexcept;

struct ClassInfo {
  std::string name;  // dotted path of the class table
  const void* key;
  const ClassInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;
  // Registry references of the class's tables.
  int metatable = LUA_NOREF;
  int methods = LUA_NOREF;
  int getters = LUA_NOREF;
  int setters = LUA_NOREF;
  int classTable = LUA_NOREF;
  int staticGetters = LUA_NOREF;
  int staticSetters = LUA_NOREF;
  bool hasGetters = false;  // its own, not counting bases
  std::map<std::string, OverloadSet*, std::less<>> bound;  // keyed by kind + name
};

// The payload of an instance userdata.
struct Box {
  const ClassInfo* cls;
  void* object;                 // as `cls`; null once an owned object was collected
  std::weak_ptr<const void> life;  // the object's life token, when `tracked`
  bool tracked;
  void* owned;                  // the object as `destroy` takes it, when the scripts own it
  void (*destroy)(void*);
  // Instead of `life` for a box made while the state closes: kept by the core.
  const std::weak_ptr<const void>* lateLife = nullptr;
};

// An object the scripts own, made while the state closes.
struct LateObject {
  void* object;
  void (*destroy)(void*);
};

// Every step the program takes on the state counts in `depth` (see Entry), and
// Lua code runs only inside such a step, so while `depth` is 0 no function of
// the main thread is running. Then index kBaseHandler of its stack holds the
// message handler: a call that is not nested in another uses it in place.
inline constexpr int kBaseHandler = 1;

struct Core : std::enable_shared_from_this<Core> {
  // Declared before the state, which lives in it.
  Heap heap;
  lua_State* L = nullptr;
  lua_State* open = nullptr;  // L until disposed
  int depth = 0;  // steps of the program on the state now running
  bool disposed = false;
  bool orphaned = false;  // every owner let go while a call was running
  bool ending = false;    // disposed or orphaned: the outermost step ends it
  int handleCache = LUA_NOREF;  // weak-valued: life token -> userdata
  std::vector<std::function<std::optional<std::string>(std::string&)>> loaders;
  std::unordered_map<const void*, std::unique_ptr<ClassInfo>> classes;
  std::vector<std::unique_ptr<OverloadSet>> functions;
  // While the state closes no finalizer is set up for a new userdata and its
  // memory is freed without one, so what a box made then would hold is held
  // here instead and let go once the state is gone.
  bool closing = false;
  std::vector<LateObject> lateObjects;
  std::deque<std::weak_ptr<const void>> lateLives;  // stable addresses

  // Deleted by the last owner, or by the outermost call if that is still running.
  static std::shared_ptr<Core> Make() {
    return std::shared_ptr<Core>(new Core, [](Core* core) {
      if (core->depth > 0) {
        core->orphaned = true;
        core->ending = true;
      } else {
        delete core;
      }
    });
  }
  ~Core() { Close(); }
  bool Open() const { return open != nullptr; }
  void Dispose() {
    disposed = true;
    ending = true;
    open = nullptr;
  }
  void Close();
  static Core& Of(lua_State* L) { return **static_cast<Core**>(lua_getextraspace(L)); }
};

// Counts a step of the program on the state (a call into Lua, a read or
// write, a registration); refused once the interpreter was disposed. While it
// counts, the core survives the call disposing the environment or dropping
// the reference being called.
class Entry {
 public:
  explicit Entry(Core& core) : core_(core), L_(core.open) {
    if (L_ != nullptr) ++core_.depth;
  }
  ~Entry() {
    if (L_ != nullptr && --core_.depth == 0 && core_.ending) Finish(core_);
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  bool ok() const { return L_ != nullptr; }
  // No other step is running: the stack is the main thread's own, with the
  // message handler at kBaseHandler.
  bool outermost() const { return core_.depth == 1; }
  lua_State* L() const { return L_; }
  [[gnu::cold]] static LuaError Disposed();

 private:
  // The outermost call returned to a disposed or orphaned core.
  [[gnu::cold]] static void Finish(Core& core);

  Core& core_;
  lua_State* L_;
};

// Turns a Lua error into {message, stack trace}.
int MessageHandler(lua_State* L);
// Pushes the message handler that records the stack trace; push it before
// the function so that no call has to move it into place.
inline void PushMessageHandler(lua_State* L) { lua_pushcfunction(L, MessageHandler); }
// The failure of a call made under the message handler, whose error object
// is on top; cuts the stack back to `keep`.
[[gnu::cold]] LuaError TakeFailure(lua_State* L, int keep);
// Calls the function below the `nargs` arguments on top of the stack under
// the handler at `handler`. On success the handler and the results stay; on
// failure the stack is cut back to below the handler.
inline std::optional<LuaError> ProtectedCall(lua_State* L, int handler, int nargs, int nresults) {
  if (lua_pcall(L, nargs, nresults, handler) == LUA_OK) [[likely]] return std::nullopt;
  return TakeFailure(L, handler - 1);
}

// Names what a failure concerns ("global 'x'"), built only when one happens.
struct Subject {
  std::string_view kind;
  std::string_view name;
  std::string Text() const {
    return name.empty() ? std::string(kind) : std::string(kind) + " '" + std::string(name) + "'";
  }
};

// "number expected, got string".
std::string Expected(lua_State* L, int index, std::string_view what);

// Instances.
const ClassInfo& FindClass(Core& core, const void* key, const char* cppName);
void* CheckObject(lua_State* L, int index, const void* key, const char* cppName);
void PushHandle(lua_State* L, const void* key, const char* cppName, void* object,
                const std::shared_ptr<const void>& life);
// Takes ownership of `object` only when it returns normally.
void PushOwned(lua_State* L, const void* key, const char* cppName, void* object,
               const std::shared_ptr<const void>& life, void (*destroy)(void*));

// Takes the object the scripts own out of the box at `index`, which becomes
// a weak handle (dead at once for an object without a life token). The box
// must hold exactly the class of `key` when `exact`, else that class or one
// derived from it. Throws ConversionError when it owns no such object.
void* TakeOwned(lua_State* L, int index, const void* key, const char* cppName, bool exact);

// Registration.
ClassInfo& OpenClass(Core& core, const void* key, std::string_view path);
void SetBase(Core& core, ClassInfo& cls, const void* baseKey, const char* baseName,
             void* (*toBase)(void*));
enum class Slot { Method, Getter, Setter, Static, StaticGetter, StaticSetter, Constructor, Metamethod };
void AddOverload(Core& core, ClassInfo& cls, Slot slot, std::string_view name, int arity,
                 Invoker invoke);
void PushNamespaceTable(lua_State* L, std::string_view path);  // creates missing tables
void AddEnum(Core& core, std::string_view path,
             const std::vector<std::pair<std::string, lua_Integer>>& members);

}  // namespace platform::lua::detail
