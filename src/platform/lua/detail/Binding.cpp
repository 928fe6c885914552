// Instances, class tables and the trampolines that run bound C++ code.
//
// Debian's interpreter is built as C: a Lua error is a longjmp, which would
// skip the destructors of C++ frames it crosses. So the functions the
// interpreter calls directly (marked "Lua-facing") hold no C++ objects: they
// run the C++ work in a separate function that catches every exception and
// leaves the message on the stack, and raise the Lua error only after that
// function has returned.
#include <cstring>
#include <new>
#include <string>

#include "platform/lua/detail/Core.h"

namespace platform::lua::detail {

namespace {

const char kBoxMarker = 0;

// A box's memory: the marker's address, then the box. Only this file makes
// userdata of this size that begins so, which tells a box from any other
// userdata on every bound call without a look at its metatable (which the
// debug library could swap).
struct MarkedBox {
  const char* marker;
  Box box;
};

Box* ToBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) != sizeof(MarkedBox)) return nullptr;
  auto* marked = static_cast<MarkedBox*>(lua_touserdata(L, index));
  return marked->marker == &kBoxMarker ? &marked->box : nullptr;
}

bool IsBaseOrSame(const ClassInfo* base, const ClassInfo* cls) {
  for (; cls != nullptr; cls = cls->base) {
    if (cls == base) return true;
  }
  return false;
}

void* CastTo(const Box& box, const void* key) {
  void* object = box.object;
  for (const ClassInfo* cls = box.cls; cls != nullptr; cls = cls->base) {
    if (cls->key == key) return object;
    if (cls->base != nullptr) object = cls->toBase(object);
  }
  return nullptr;
}

const ClassInfo* FindClassOrNull(Core& core, const void* key) {
  auto found = core.classes.find(key);
  return found == core.classes.end() ? nullptr : found->second.get();
}

bool Alive(const Box& box) {
  if (box.object == nullptr) return false;
  if (!box.tracked) return true;
  return !(box.lateLife ? *box.lateLife : box.life).expired();
}

void NewBox(lua_State* L, const ClassInfo& cls, void* object, const std::shared_ptr<const void>& life,
            void (*destroy)(void*)) {
  Core& core = Core::Of(L);
  const std::weak_ptr<const void>* lateLife = nullptr;
  if (core.closing) {
    // Kept by the core first: it may throw, and nothing is made then.
    if (destroy) core.lateObjects.push_back({object, destroy});
    if (life) lateLife = &core.lateLives.emplace_back(life);
  }
  void* memory = lua_newuserdatauv(L, sizeof(MarkedBox), 0);
  if (core.closing) {
    new (memory) MarkedBox{&kBoxMarker, Box{&cls, object, {}, life != nullptr, nullptr, nullptr, lateLife}};
  } else {
    new (memory) MarkedBox{&kBoxMarker, Box{&cls, object, life, life != nullptr, destroy ? object : nullptr, destroy}};
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatable);
  lua_setmetatable(L, -2);
}

// Metamethods are plain functions that scripts could call with any value:
// each refuses what is not one of our boxes before touching it.
Box* CheckBox(lua_State* L, const char* metamethod) {
  Box* box = ToBox(L, 1);
  if (box == nullptr) {
    luaL_error(L, "bad argument #1 to '%s' (a bound object expected, got %s)", metamethod, luaL_typename(L, 1));
  }
  return box;
}

void CheckClassTable(lua_State* L, int classTable, const char* metamethod) {
  if (!lua_rawequal(L, 1, classTable)) {
    luaL_error(L, "bad argument #1 to '%s' (its class table expected, got %s)", metamethod, luaL_typename(L, 1));
  }
}

// Prefixes the position of the script code that made the failing call.
void PushError(lua_State* L, const std::string& message) {
  luaL_where(L, 1);
  if (lua_rawlen(L, -1) == 0) {
    lua_pop(L, 1);
    luaL_where(L, 2);  // reached through a metamethod of ours
  }
  lua_pushlstring(L, message.data(), message.size());
  lua_concat(L, 2);
}

std::string ArgMessage(const OverloadSet& set, const ArgError& error) {
  if (set.method && error.index == 1) {
    return "calling '" + set.name + "' on bad self (" + error.what() + ")";
  }
  int number = set.method ? error.index - 1 : error.index;
  return "bad argument #" + std::to_string(number) + " to '" + set.name + "' (" + error.what() + ")";
}

// Lua-facing. (self, key); upvalues: methods, getters.
// The hot path of every method call on an object with properties: a raw
// look-up in the class's own methods first. An inherited method is found
// through the chain of bases once and then kept among the class's own (the
// same function, so a later overload of the base still reaches it).
int InstanceIndex(lua_State* L) {
  CheckBox(L, "__index");
  lua_settop(L, 2);
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    if (lua_type(L, 2) == LUA_TSTRING) {
      lua_pushvalue(L, 2);
      lua_pushvalue(L, -2);
      lua_rawset(L, lua_upvalueindex(1));
    }
    return 1;
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(2)) == LUA_TNIL) return 1;
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

// Lua-facing. (self, key, value); upvalues: setters, getters, class name.
int InstanceNewIndex(lua_State* L) {
  CheckBox(L, "__newindex");
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
  }
  lua_pushvalue(L, 2);
  bool readable = lua_gettable(L, lua_upvalueindex(2)) != LUA_TNIL;
  const char* key = luaL_tolstring(L, 2, nullptr);
  const char* cls = lua_tostring(L, lua_upvalueindex(3));
  if (readable) return luaL_error(L, "property '%s' of %s is read-only", key, cls);
  return luaL_error(L, "%s has no property '%s'", cls, key);
}

// Lua-facing. (class table, key); upvalues: static getters, the class table.
int StaticIndex(lua_State* L) {
  CheckClassTable(L, lua_upvalueindex(2), "__index");
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) == LUA_TNIL) return 1;
  lua_call(L, 0, 1);
  return 1;
}

// Lua-facing. (class table, key, value); upvalues: static setters, static
// getters, class name, the class table. Other keys are the scripts' own fields.
int StaticNewIndex(lua_State* L) {
  CheckClassTable(L, lua_upvalueindex(4), "__newindex");
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(1)) != LUA_TNIL) {
    lua_pushvalue(L, 3);
    lua_call(L, 1, 0);
    return 0;
  }
  lua_pushvalue(L, 2);
  if (lua_gettable(L, lua_upvalueindex(2)) != LUA_TNIL) {
    const char* key = luaL_tolstring(L, 2, nullptr);
    return luaL_error(L, "property '%s' of %s is read-only", key, lua_tostring(L, lua_upvalueindex(3)));
  }
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

// Lua-facing; past the check, runs no code that can raise a Lua error.
int CollectBox(lua_State* L) {
  Box* box = CheckBox(L, "__gc");
  if (box->owned != nullptr) box->destroy(box->owned);
  // A finalizer of another object may still reach this one: leave a valid,
  // empty box behind.
  box->object = nullptr;
  box->owned = nullptr;
  box->life.reset();
  return 0;
}

// Lua-facing.
int BoxToString(lua_State* L) {
  const Box* box = CheckBox(L, "__tostring");
  if (Alive(*box)) {
    lua_pushfstring(L, "%s: %p", box->cls->name.c_str(), box->object);
  } else {
    lua_pushfstring(L, "%s: destroyed", box->cls->name.c_str());
  }
  return 1;
}

int NewRef(lua_State* L) { return luaL_ref(L, LUA_REGISTRYINDEX); }

// Scripts get `false` for the metatable on top and cannot replace it: its
// functions and tables stay the binding's own.
void HideMetatable(lua_State* L) {
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
}

void PushRegistry(lua_State* L, int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }

int NewTableRef(lua_State* L) {
  lua_newtable(L);
  return NewRef(L);
}

// Makes `derived` fall back to `base` on lookups.
void ChainTables(lua_State* L, int derived, int base) {
  PushRegistry(L, derived);
  lua_createtable(L, 0, 1);
  PushRegistry(L, base);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
}

bool ChainHasGetters(const ClassInfo* cls) {
  for (; cls != nullptr; cls = cls->base) {
    if (cls->hasGetters) return true;
  }
  return false;
}

// Instances of classes without properties look methods up in a plain table,
// which the interpreter follows without calling out to C.
void SetInstanceIndex(lua_State* L, const ClassInfo& cls) {
  PushRegistry(L, cls.metatable);
  PushRegistry(L, cls.methods);
  if (ChainHasGetters(&cls)) {
    PushRegistry(L, cls.getters);
    lua_pushcclosure(L, InstanceIndex, 2);
  }
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    std::string_view part = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty()) throw std::logic_error("bad script path '" + std::string(path) + "'");
    parts.push_back(part);
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

}  // namespace

int InvokeOverloads(lua_State* L, const OverloadSet& set) noexcept {
  try {
    int given = lua_gettop(L);
    if (set.method && given == 0) {
      throw std::runtime_error("calling '" + set.name + "' needs the instance (use ':')");
    }
    int argc = set.method ? given - 1 : given;
    for (const Overload& overload : set.overloads) {
      if (overload.arity == argc) return overload.invoke.call(L, overload.invoke.target.get());
    }
    throw std::runtime_error("no overload of '" + set.name + "' takes " + std::to_string(argc) +
                             (argc == 1 ? " argument" : " arguments"));
  } catch (const ArgError& e) {
    PushArgFailure(L, set, e);
  } catch (const std::exception& e) {
    PushFailure(L, e.what());
  } catch (...) {
    PushUnknownFailure(L, set);
  }
  return -1;
}

void PushArgFailure(lua_State* L, const OverloadSet& set, const ArgError& error) noexcept {
  PushError(L, ArgMessage(set, error));
}

void PushFailure(lua_State* L, const char* message) noexcept { PushError(L, message); }

void PushUnknownFailure(lua_State* L, const OverloadSet& set) noexcept {
  PushError(L, "unknown C++ exception in '" + set.name + "'");
}

std::string Expected(lua_State* L, int index, std::string_view what) {
  std::string got = luaL_typename(L, index);
  if (const Box* box = ToBox(L, index)) got = box->cls->name;
  return std::string(what) + " expected, got " + got;
}

const ClassInfo& FindClass(Core& core, const void* key, const char* cppName) {
  const ClassInfo* cls = FindClassOrNull(core, key);
  if (cls == nullptr) throw std::logic_error(std::string("type ") + cppName + " is not bound to the scripts");
  return *cls;
}

void* CheckObject(lua_State* L, int index, const void* key, const char* cppName) {
  const Box* box = ToBox(L, index);
  bool alive = box != nullptr && Alive(*box);
  if (alive) {
    if (void* object = CastTo(*box, key)) return object;
  }
  const ClassInfo* target = FindClassOrNull(Core::Of(L), key);
  std::string targetName = target ? target->name : cppName;
  if (box == nullptr) throw ConversionError(Expected(L, index, targetName));
  if (!alive) throw ConversionError("the " + box->cls->name + " behind this handle was destroyed");
  throw ConversionError(targetName + " expected, got " + box->cls->name);
}

void* TakeOwned(lua_State* L, int index, const void* key, const char* cppName, bool exact) {
  void* object = CheckObject(L, index, key, cppName);
  Box* box = ToBox(L, index);
  if (box->owned == nullptr || box->lateLife != nullptr) {
    throw ConversionError("the " + box->cls->name + " is not the scripts' own to hand over");
  }
  if (exact && box->cls->key != key) {
    throw ConversionError(FindClass(Core::Of(L), key, cppName).name + " expected, got " + box->cls->name);
  }
  box->owned = nullptr;
  box->destroy = nullptr;
  if (!box->tracked) box->object = nullptr;
  return object;
}

void PushHandle(lua_State* L, const void* key, const char* cppName, void* object,
                const std::shared_ptr<const void>& life) {
  Core& core = Core::Of(L);
  const ClassInfo& cls = FindClass(core, key, cppName);
  // One userdata per live object, so that scripts may compare handles and
  // use them as table keys.
  PushRegistry(L, core.handleCache);
  lua_rawgetp(L, -1, life.get());
  Box* cached = ToBox(L, -1);
  // A dead entry is a handle to an object that had the token's address
  // before: it is replaced.
  if (cached != nullptr && Alive(*cached)) {
    if (IsBaseOrSame(&cls, cached->cls)) {
      lua_remove(L, -2);
      return;
    }
    if (IsBaseOrSame(cached->cls, &cls)) {
      // Now known by a more derived type: show its members from here on.
      cached->cls = &cls;
      cached->object = object;
      lua_remove(L, -2);
      return;
    }
    // The same object under an unrelated base: a handle of its own.
    lua_pop(L, 2);
    NewBox(L, cls, object, life, nullptr);
    return;
  }
  lua_pop(L, 1);
  NewBox(L, cls, object, life, nullptr);
  lua_pushvalue(L, -1);
  lua_rawsetp(L, -3, life.get());
  lua_remove(L, -2);
}

void PushOwned(lua_State* L, const void* key, const char* cppName, void* object,
               const std::shared_ptr<const void>& life, void (*destroy)(void*)) {
  Core& core = Core::Of(L);
  const ClassInfo& cls = FindClass(core, key, cppName);
  NewBox(L, cls, object, life, destroy);
  if (life == nullptr) return;
  PushRegistry(L, core.handleCache);
  lua_pushvalue(L, -2);
  lua_rawsetp(L, -2, life.get());
  lua_pop(L, 1);
}

namespace {

// Registration is a step on the state like any other: see kBaseHandler.
void RequireOpen(const Entry& step) {
  if (!step.ok()) throw std::logic_error("the interpreter was disposed");
}

}  // namespace

void PushNamespaceTable(lua_State* L, std::string_view path) {
  std::vector<std::string_view> parts = SplitPath(path);
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  for (size_t i = 0; i < parts.size(); ++i) {
    lua_pushlstring(L, parts[i].data(), parts[i].size());
    int type = lua_rawget(L, -2);
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, parts[i].data(), parts[i].size());
      lua_pushvalue(L, -2);
      lua_rawset(L, -4);
    } else if (type != LUA_TTABLE) {
      std::string typeName = lua_typename(L, type);
      lua_settop(L, top);
      std::string prefix(path.substr(0, parts[i].data() + parts[i].size() - path.data()));
      throw std::logic_error("'" + prefix + "' is already a " + typeName + " value");
    }
    lua_remove(L, -2);
  }
}

ClassInfo& OpenClass(Core& core, const void* key, std::string_view path) {
  if (auto found = core.classes.find(key); found != core.classes.end()) {
    if (found->second->name != path) {
      throw std::logic_error("a class bound as '" + found->second->name + "' cannot also be '" +
                             std::string(path) + "'");
    }
    return *found->second;
  }
  Entry step(core);
  RequireOpen(step);
  lua_State* L = core.L;
  auto cls = std::make_unique<ClassInfo>();
  cls->name = std::string(path);
  cls->key = key;
  cls->methods = NewTableRef(L);
  cls->getters = NewTableRef(L);
  cls->setters = NewTableRef(L);
  cls->staticGetters = NewTableRef(L);
  cls->staticSetters = NewTableRef(L);

  lua_createtable(L, 0, 5);
  PushRegistry(L, cls->setters);
  PushRegistry(L, cls->getters);
  lua_pushstring(L, cls->name.c_str());
  lua_pushcclosure(L, InstanceNewIndex, 3);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, CollectBox);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, BoxToString);
  lua_setfield(L, -2, "__tostring");
  HideMetatable(L);
  cls->metatable = NewRef(L);
  SetInstanceIndex(L, *cls);

  PushNamespaceTable(L, path);
  lua_createtable(L, 0, 3);
  PushRegistry(L, cls->staticGetters);
  lua_pushvalue(L, -3);
  lua_pushcclosure(L, StaticIndex, 2);
  lua_setfield(L, -2, "__index");
  PushRegistry(L, cls->staticSetters);
  PushRegistry(L, cls->staticGetters);
  lua_pushstring(L, cls->name.c_str());
  lua_pushvalue(L, -5);
  lua_pushcclosure(L, StaticNewIndex, 4);
  lua_setfield(L, -2, "__newindex");
  HideMetatable(L);
  lua_setmetatable(L, -2);
  cls->classTable = NewRef(L);

  ClassInfo& result = *cls;
  core.classes.emplace(key, std::move(cls));
  return result;
}

void SetBase(Core& core, ClassInfo& cls, const void* baseKey, const char* baseName,
             void* (*toBase)(void*)) {
  const ClassInfo* base = FindClassOrNull(core, baseKey);
  if (base == nullptr) {
    throw std::logic_error(std::string("base ") + baseName + " of " + cls.name + " must be bound first");
  }
  Entry step(core);
  RequireOpen(step);
  cls.base = base;
  cls.toBase = toBase;
  ChainTables(core.L, cls.methods, base->methods);
  ChainTables(core.L, cls.getters, base->getters);
  ChainTables(core.L, cls.setters, base->setters);
  SetInstanceIndex(core.L, cls);
}

void AddOverload(Core& core, ClassInfo& cls, Slot slot, std::string_view name, int arity,
                 Invoker invoke) {
  std::string key = std::to_string(static_cast<int>(slot)) + ":" + std::string(name);
  auto found = cls.bound.find(key);
  if (found == cls.bound.end()) {
    Entry step(core);
    RequireOpen(step);
    auto set = std::make_unique<OverloadSet>();
    set->name = cls.name + "." + std::string(name);
    set->method = slot == Slot::Method || slot == Slot::Getter || slot == Slot::Setter || slot == Slot::Metamethod;
    found = cls.bound.emplace(key, set.get()).first;
    int table = LUA_NOREF;
    switch (slot) {
      case Slot::Method: table = cls.methods; break;
      case Slot::Getter: table = cls.getters; break;
      case Slot::Setter: table = cls.setters; break;
      case Slot::Static: table = cls.classTable; break;
      case Slot::Constructor: table = cls.classTable; break;
      case Slot::StaticGetter: table = cls.staticGetters; break;
      case Slot::StaticSetter: table = cls.staticSetters; break;
      case Slot::Metamethod: table = cls.metatable; break;
    }
    lua_State* L = core.L;
    PushRegistry(L, table);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlightuserdata(L, set.get());
    // Runs this first overload without a walk when the count fits.
    lua_pushcclosure(L, invoke.direct, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    core.functions.push_back(std::move(set));
    if (slot == Slot::Getter && !cls.hasGetters) {
      cls.hasGetters = true;
      // Classes derived from this one need their index function now too.
      for (const auto& entry : core.classes) SetInstanceIndex(L, *entry.second);
    }
  }
  OverloadSet& set = *found->second;
  for (const Overload& overload : set.overloads) {
    if (overload.arity == arity) {
      throw std::logic_error("'" + set.name + "' already has an overload taking " + std::to_string(arity) +
                             " arguments");
    }
  }
  set.overloads.push_back(Overload{arity, std::move(invoke)});
}

void AddEnum(Core& core, std::string_view path,
             const std::vector<std::pair<std::string, lua_Integer>>& members) {
  Entry step(core);
  RequireOpen(step);
  lua_State* L = core.L;
  PushNamespaceTable(L, path);
  for (const auto& [name, value] : members) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushinteger(L, value);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

}  // namespace platform::lua::detail
