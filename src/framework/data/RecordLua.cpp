#include "framework/data/RecordLua.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/AssetReader.h"
#include "framework/text/Format.h"

namespace fw {
namespace lua_fields {
namespace {

// The payload of a record userdata.
struct RecordBox {
  std::shared_ptr<JsonSerializable> object;
  const ClassRegistry::ClassInfo* info;
};

// Registry key of the class tables by class.
const char kClassTables = 0;

RecordBox* ToBox(lua_State* L, int index) {
  return static_cast<RecordBox*>(luaL_testudata(L, index, "fw.Record"));
}

// Everything a C function of ours does that may throw runs inside this; the
// Lua error is raised only after every C++ object of the frame is gone, since
// raising it jumps over their destructors.
template <class F>
int Guarded(lua_State* L, F body) {
  {
    std::string failure;
    try {
      return body();
    } catch (const std::bad_alloc&) {
      failure = "not enough memory";
    } catch (const std::exception& e) {
      failure = e.what();
    }
    luaL_where(L, 1);
    lua_pushlstring(L, failure.data(), failure.size());
    lua_concat(L, 2);
  }
  return lua_error(L);
}

// Pushes the class table of `info`, or nil while it has none.
void PushClassTable(lua_State* L, const ClassRegistry::ClassInfo* info) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassTables);
  if (lua_isnil(L, -1)) return;
  lua_rawgetp(L, -1, info);
  lua_remove(L, -2);
}

// Lua-facing. (record, key): a field, "$type", or a function of the class
// table of the record's class or of one of its bases.
int RecordIndex(lua_State* L) {
  RecordBox* box = static_cast<RecordBox*>(luaL_checkudata(L, 1, "fw.Record"));
  std::size_t length = 0;
  const char* key = luaL_checklstring(L, 2, &length);
  const std::string_view name(key, length);
  if (name == "$type") {
    lua_pushstring(L, box->info->fullName.c_str());
    return 1;
  }
  const int found = Guarded(L, [&] { return box->info->lua->get(L, box->object, name) ? 1 : 0; });
  if (found) return 1;
  for (const ClassRegistry::ClassInfo* c = box->info; c != nullptr; c = c->baseClass) {
    PushClassTable(L, c);
    if (lua_istable(L, -1)) {
      lua_pushvalue(L, 2);
      if (lua_rawget(L, -2) == LUA_TFUNCTION) return 1;
    }
    lua_settop(L, 2);
  }
  return luaL_error(L, "%s has no field \"%s\"", box->info->fullName.c_str(), key);
}

// Lua-facing. (record, key, value).
int RecordNewIndex(lua_State* L) {
  RecordBox* box = static_cast<RecordBox*>(luaL_checkudata(L, 1, "fw.Record"));
  std::size_t length = 0;
  const char* key = luaL_checklstring(L, 2, &length);
  return Guarded(L, [&] {
    const JsonPath root(box->info->fullName);
    if (!box->info->lua->set(L, *box->object, std::string_view(key, length), 3, root)) {
      Fail(JsonPath(root, std::string_view(key, length)),
           Format("{0} has no field \"{1}\"", box->info->fullName, std::string(key, length)));
    }
    return 0;
  });
}

int RecordGc(lua_State* L) {
  if (RecordBox* box = ToBox(L, 1)) box->~RecordBox();
  return 0;
}

// Two records are equal when they hold the same object.
int RecordEq(lua_State* L) {
  RecordBox* a = ToBox(L, 1);
  RecordBox* b = ToBox(L, 2);
  lua_pushboolean(L, a != nullptr && b != nullptr && a->object == b->object);
  return 1;
}

int RecordToString(lua_State* L) {
  RecordBox* box = static_cast<RecordBox*>(luaL_checkudata(L, 1, "fw.Record"));
  lua_pushfstring(L, "%s: %p", box->info->fullName.c_str(), static_cast<const void*>(box->object.get()));
  return 1;
}

// The payload of a view of a record inside a record.
struct ViewBox {
  std::shared_ptr<JsonSerializable> root;
  const ClassRegistry::ClassInfo* info;  // the root's class
  std::vector<std::string_view> steps;
};

ViewBox* ToView(lua_State* L, int index) {
  return static_cast<ViewBox*>(luaL_testudata(L, index, "fw.RecordView"));
}

// "GameLogic.X.stopAbilityAction", the path of the viewed record.
std::string ViewPath(const ViewBox& view) {
  std::string path = view.info->fullName;
  for (std::string_view step : view.steps) {
    path += '.';
    path += step;
  }
  return path;
}

void Serve(ViewBox& view, ViewRequest& request) {
  request.root = &view.root;
  request.steps = &view.steps;
  view.info->lua->view(*view.root, request);
}

// Lua-facing. (view, key).
int ViewIndex(lua_State* L) {
  ViewBox* view = static_cast<ViewBox*>(luaL_checkudata(L, 1, "fw.RecordView"));
  std::size_t length = 0;
  const char* key = luaL_checklstring(L, 2, &length);
  return Guarded(L, [&] {
    const std::string text = ViewPath(*view);
    const JsonPath path(text);
    ViewRequest request{ViewRequest::Kind::Get, L};
    request.path = &path;
    request.key = std::string_view(key, length);
    Serve(*view, request);
    if (!request.found) Fail(JsonPath(path, request.key), Format("the record has no field \"{0}\"", std::string(request.key)));
    return 1;
  });
}

// Lua-facing. (view, key, value).
int ViewNewIndex(lua_State* L) {
  ViewBox* view = static_cast<ViewBox*>(luaL_checkudata(L, 1, "fw.RecordView"));
  std::size_t length = 0;
  const char* key = luaL_checklstring(L, 2, &length);
  return Guarded(L, [&] {
    const std::string text = ViewPath(*view);
    const JsonPath path(text);
    ViewRequest request{ViewRequest::Kind::Set, L};
    request.path = &path;
    request.key = std::string_view(key, length);
    request.value = 3;
    Serve(*view, request);
    if (!request.found) Fail(JsonPath(path, request.key), Format("the record has no field \"{0}\"", std::string(request.key)));
    return 0;
  });
}

int ViewGc(lua_State* L) {
  if (ViewBox* view = ToView(L, 1)) view->~ViewBox();
  return 0;
}

// Two views are equal when they show the same record of the same object.
int ViewEq(lua_State* L) {
  ViewBox* a = ToView(L, 1);
  ViewBox* b = ToView(L, 2);
  lua_pushboolean(L, a != nullptr && b != nullptr && a->root == b->root && a->steps == b->steps);
  return 1;
}

int ViewToString(lua_State* L) {
  ViewBox* view = static_cast<ViewBox*>(luaL_checkudata(L, 1, "fw.RecordView"));
  return Guarded(L, [&] {
    const std::string path = ViewPath(*view);
    lua_pushlstring(L, path.data(), path.size());
    return 1;
  });
}

// A new object of a class that can be made and has a script form.
std::shared_ptr<JsonSerializable> Make(const ClassRegistry::ClassInfo& info) {
  if (info.lua->make != nullptr) return info.lua->make();
  return info.create();
}

void SetBoxMetatable(lua_State* L, const char* name, lua_CFunction index, lua_CFunction newIndex, lua_CFunction gc,
                     lua_CFunction eq, lua_CFunction toString);

// Pushes a record of `obj`, whose class is `info`.
void PushBox(lua_State* L, std::shared_ptr<JsonSerializable> obj, const ClassRegistry::ClassInfo* info) {
  void* memory = lua_newuserdatauv(L, sizeof(RecordBox), 0);
  new (memory) RecordBox{std::move(obj), info};
  SetBoxMetatable(L, "fw.Record", RecordIndex, RecordNewIndex, RecordGc, RecordEq, RecordToString);
}

// Lua-facing. (class table, fields); upvalue: the class.
int RecordNew(lua_State* L) {
  const auto* info = static_cast<const ClassRegistry::ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  // `Class.New{...}` and `Class:New{...}` alike: the table is the last
  // argument; `Class.New()` makes a record of defaults.
  const int table = lua_gettop(L);
  if (table > 0 && !lua_istable(L, table)) {
    return luaL_error(L, "bad argument to '%s.New' (table of fields expected, got %s)", info->fullName.c_str(),
                      luaL_typename(L, table));
  }
  return Guarded(L, [&] {
    std::shared_ptr<JsonSerializable> object = Make(*info);
    if (table > 0) info->lua->read(L, table, *object, JsonPath(info->fullName));
    PushBox(L, std::move(object), info);
    return 1;
  });
}

void PushKeyText(lua_State* L, int index, std::string& out) {
  if (lua_type(L, index) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    out.assign(text, length);
  } else {
    lua_pushvalue(L, index);
    out = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
  }
}

void ToJsonInto(lua_State* L, int index, nlohmann::json& out, const JsonPath& path, const nlohmann::json* hint);

// Gives the userdata on top its kind's metatable, made on first use; the
// metatable itself stays hidden from the scripts.
void SetBoxMetatable(lua_State* L, const char* name, lua_CFunction index, lua_CFunction newIndex, lua_CFunction gc,
                     lua_CFunction eq, lua_CFunction toString) {
  // Found again by the name's address, which costs less than by its text;
  // the text's entry stays for the checks that find it by name.
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, name) == LUA_TTABLE) {
    lua_setmetatable(L, -2);
    return;
  }
  lua_pop(L, 1);
  if (luaL_newmetatable(L, name)) {
    const luaL_Reg methods[] = {{"__index", index}, {"__newindex", newIndex}, {"__gc", gc},
                                {"__eq", eq},       {"__tostring", toString}, {nullptr, nullptr}};
    luaL_setfuncs(L, methods, 0);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, name);
  lua_setmetatable(L, -2);
}

}  // namespace

void Fail(const JsonPath& path, std::string_view what) {
  throw JsonFieldError(Format("{0}: {1}", path.str(), what));
}

std::string Expected(lua_State* L, int index, std::string_view what) {
  std::string got = luaL_typename(L, index);
  if (const RecordBox* box = ToBox(L, index)) got = box->info->fullName;
  return std::string(what) + " expected, got " + got;
}

std::shared_ptr<JsonSerializable> ReadObject(lua_State* L, int index, const ClassRegistry::ClassInfo* expected,
                                             const JsonPath& path) {
  if (lua_isnoneornil(L, index)) return nullptr;
  if (const RecordBox* box = ToBox(L, index)) {
    if (expected != nullptr && !box->info->IsAssignableTo(*expected)) {
      Fail(path, Format("{0} is not a {1}", box->info->fullName, expected->fullName));
    }
    return box->object;
  }
  if (!lua_istable(L, index)) {
    Fail(path, Expected(L, index, expected ? expected->fullName + " or table" : std::string("record or table")));
  }
  index = lua_absindex(L, index);
  if (lua_getfield(L, index, "$type") != LUA_TSTRING) {
    lua_pop(L, 1);
    Fail(path, "the table names no \"$type\"");
  }
  // Read in place: the table keeps the text alive, and nothing here changes it.
  std::size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  const std::string_view name(text, length);
  lua_pop(L, 1);
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(name);
  if (info == nullptr) Fail(path, Format("unknown type \"{0}\"", std::string(name)));
  if (expected != nullptr && !info->IsAssignableTo(*expected)) {
    Fail(path, Format("{0} is not a {1}", std::string(name), expected->fullName));
  }
  if (!info->create || info->lua == nullptr) Fail(path, Format("{0} cannot be made", std::string(name)));
  std::shared_ptr<JsonSerializable> object = Make(*info);
  info->lua->read(L, index, *object, path);
  return object;
}

void PushRecord(lua_State* L, std::shared_ptr<JsonSerializable> obj) {
  if (!obj) {
    lua_pushnil(L);
    return;
  }
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(typeid(*obj));
  if (info == nullptr || info->lua == nullptr) {
    throw std::logic_error(Format("{0} is not a registered class with fields", std::string(typeid(*obj).name())));
  }
  PushBox(L, std::move(obj), info);
}

void PushView(lua_State* L, const std::shared_ptr<JsonSerializable>& root, std::vector<std::string_view> steps) {
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(typeid(*root));
  if (info == nullptr || info->lua == nullptr) {
    throw std::logic_error(Format("{0} is not a registered class with fields", std::string(typeid(*root).name())));
  }
  void* memory = lua_newuserdatauv(L, sizeof(ViewBox), 0);
  new (memory) ViewBox{root, info, std::move(steps)};
  SetBoxMetatable(L, "fw.RecordView", ViewIndex, ViewNewIndex, ViewGc, ViewEq, ViewToString);
}

void* ViewedRecord(lua_State* L, int index, const void* type, const JsonPath& path) {
  ViewBox* view = ToView(L, index);
  if (view == nullptr) return nullptr;
  const std::string text = ViewPath(*view);
  const JsonPath viewPath(text);
  ViewRequest request{ViewRequest::Kind::Address, L};
  request.path = &viewPath;
  Serve(*view, request);
  if (request.type != type) Fail(path, Format("a record of another kind ({0})", text));
  return request.address;
}

const std::shared_ptr<JsonSerializable>* ToRecord(lua_State* L, int index) {
  const RecordBox* box = ToBox(L, index);
  return box ? &box->object : nullptr;
}

namespace {

// The JSON form a fresh object of the table's "$type" writes, which tells an
// empty table's kind (list or object) where the caller's hint cannot.
std::optional<nlohmann::json> TypeHint(lua_State* L, int index) {
  if (lua_getfield(L, index, "$type") != LUA_TSTRING) {
    lua_pop(L, 1);
    return std::nullopt;
  }
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(lua_tostring(L, -1));
  lua_pop(L, 1);
  if (info == nullptr || !info->create || !info->write) return std::nullopt;
  return info->write(*info->create());
}

const nlohmann::json* Member(const nlohmann::json* hint, const std::string& key) {
  if (hint == nullptr || !hint->is_object()) return nullptr;
  const auto found = hint->find(key);
  return found == hint->end() ? nullptr : &*found;
}

// `hint` is the value's JSON form as it stands, where known: an empty table
// is a list where the hint is one, and an object otherwise.
void ToJsonInto(lua_State* L, int index, nlohmann::json& out, const JsonPath& path, const nlohmann::json* hint) {
  if (path.depth() > kMaxLuaDepth) Fail(path, "the value is nested too deep");
  switch (lua_type(L, index)) {
    case LUA_TNIL: out = nullptr; return;
    case LUA_TBOOLEAN: out = lua_toboolean(L, index) != 0; return;
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        out = static_cast<std::int64_t>(lua_tointeger(L, index));
      } else {
        out = static_cast<double>(lua_tonumber(L, index));
      }
      return;
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      out = std::string(text, length);
      return;
    }
    case LUA_TTABLE: break;
    default: Fail(path, Expected(L, index, "value of a JSON form"));
  }
  index = lua_absindex(L, index);
  const lua_Unsigned length = lua_rawlen(L, index);
  bool empty = false;
  if (length == 0) {
    lua_pushnil(L);
    if (lua_next(L, index) == 0) {
      empty = true;
    } else {
      lua_pop(L, 2);
    }
  }
  if (length > 0 || (empty && hint != nullptr && hint->is_array())) {
    const nlohmann::json* element = hint && hint->is_array() && !hint->empty() ? &hint->front() : nullptr;
    out = nlohmann::json::array();
    for (lua_Unsigned i = 1; i <= length; ++i) {
      lua_rawgeti(L, index, static_cast<lua_Integer>(i));
      ToJsonInto(L, lua_gettop(L), out.emplace_back(), JsonPath(path, static_cast<std::size_t>(i)), element);
      lua_pop(L, 1);
    }
    return;
  }
  const std::optional<nlohmann::json> typed = TypeHint(L, index);
  if (typed) hint = &*typed;
  // A JSON object keeps its keys sorted, so the table's traversal order is lost here.
  out = nlohmann::json::object();
  std::string key;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    PushKeyText(L, -2, key);
    ToJsonInto(L, lua_gettop(L), out[key], JsonPath(path, key), Member(hint, key));
    lua_pop(L, 1);
  }
}

}  // namespace

nlohmann::json ToJson(lua_State* L, int index, const JsonPath& path, const nlohmann::json* hint) {
  nlohmann::json out;
  ToJsonInto(L, index, out, path, hint);
  return out;
}

void PushJson(lua_State* L, const nlohmann::json& value) {
  luaL_checkstack(L, 4, "JSON value");
  if (value.is_null()) {
    lua_pushnil(L);
  } else if (value.is_boolean()) {
    lua_pushboolean(L, value.get<bool>() ? 1 : 0);
  } else if (value.is_number_integer()) {
    lua_pushinteger(L, static_cast<lua_Integer>(value.get<std::int64_t>()));
  } else if (value.is_number()) {
    lua_pushnumber(L, value.get<double>());
  } else if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    lua_pushlstring(L, text.data(), text.size());
  } else if (value.is_array()) {
    lua_createtable(L, static_cast<int>(value.size()), 0);
    lua_Integer key = 1;
    for (const auto& item : value) {
      PushJson(L, item);
      lua_rawseti(L, -2, key++);
    }
  } else {
    lua_createtable(L, 0, static_cast<int>(value.size()));
    for (const auto& [key, item] : value.items()) {
      PushJson(L, item);
      lua_setfield(L, -2, key.c_str());
    }
  }
}

FieldNames::FieldNames(std::vector<std::string_view> names) : visit(std::move(names)) {
  field.reserve(visit.size());
  for (const std::string_view name : visit) {
    int found = Find(name);
    if (found < 0) {
      found = static_cast<int>(distinct.size());
      distinct.push_back(name);
    }
    field.push_back(found);
  }
}

int FieldNames::Find(std::string_view name) const {
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    if (distinct[i] == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// A class's names as one state holds them: an open-addressed table from the
// identity of a name's interned string (lua_topointer) to its distinct
// position ("$type" as kTypeKey), in a userdata whose user value keeps the
// strings alive. The collector never moves an object, and a live object's
// address belongs to no other, so a key of a kept address is that very name
// (and a key of another type never is; a light userdata, which only C code
// makes, could only pose as a name, whose value is still read with its
// field's checks). Long names are not interned: they are matched by their
// text.
struct NameIndex {
  struct Slot {
    const void* text;
    int field;
  };
  std::size_t mask;  // mask + 1 slots follow
  Slot* slots() { return reinterpret_cast<Slot*>(this + 1); }
  const Slot* slots() const { return reinterpret_cast<const Slot*>(this + 1); }

  static std::size_t Hash(const void* text) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(text) >> 3) * 0x9E3779B97F4A7C15ull >> 40);
  }
  int Find(const void* text) const {
    // Null (numbers, booleans) finds nothing: slots in use are never null.
    for (std::size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
      if (slots()[i].text == nullptr) return kNotFound;
      if (slots()[i].text == text) return slots()[i].field;
    }
  }
  void Add(const void* text, int field) {
    std::size_t i = Hash(text) & mask;
    while (slots()[i].text != nullptr) i = (i + 1) & mask;
    slots()[i] = {text, field};
  }
  static constexpr int kNotFound = -1;
  static constexpr int kTypeKey = -2;
};

const NameIndex& IndexOf(lua_State* L, const FieldNames& names) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &names) == LUA_TUSERDATA) {
    const auto* index = static_cast<const NameIndex*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *index;
  }
  lua_pop(L, 1);
  std::size_t size = 8;
  while (size < 2 * (names.distinct.size() + 1)) size *= 2;
  auto* index = static_cast<NameIndex*>(
      lua_newuserdatauv(L, sizeof(NameIndex) + size * sizeof(NameIndex::Slot), 1));
  index->mask = size - 1;
  for (std::size_t i = 0; i < size; ++i) index->slots()[i] = {nullptr, 0};
  lua_createtable(L, static_cast<int>(names.distinct.size() + 1), 0);
  for (std::size_t i = 0; i < names.distinct.size(); ++i) {
    lua_pushlstring(L, names.distinct[i].data(), names.distinct[i].size());
    index->Add(lua_topointer(L, -1), static_cast<int>(i));
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  if (names.Find("$type") < 0) {
    lua_pushliteral(L, "$type");
    index->Add(lua_topointer(L, -1), NameIndex::kTypeKey);
    lua_rawseti(L, -2, static_cast<lua_Integer>(names.distinct.size() + 1));
  }
  lua_setiuservalue(L, -2, 1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &names);
  return *index;
}

}  // namespace

void WalkKeys(lua_State* L, int table, const FieldNames& names, TableKeys& keys, const JsonPath& path) {
  const std::size_t count = names.distinct.size();
  for (std::size_t i = 0; i < count; ++i) keys.at[i] = 0;
  // Every field's value, the walk's key and value, and the index's own room.
  if (!lua_checkstack(L, static_cast<int>(count) + 4)) Fail(path, "no room on the stack for the record's fields");
  const NameIndex& index = IndexOf(L, names);
  int top = lua_gettop(L);
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    int field = index.Find(lua_topointer(L, -2));
    if (field == NameIndex::kNotFound && lua_type(L, -2) == LUA_TSTRING) {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, -2, &length);
      const std::string_view key(text, length);
      field = names.Find(key);
      if (field < 0 && key == "$type") field = NameIndex::kTypeKey;
    }
    if (field >= 0) {
      // The value goes under the key, which the walk needs on top.
      lua_insert(L, -2);
      keys.at[field] = ++top;
    } else {
      lua_pop(L, 1);
      if (field != NameIndex::kTypeKey) ++keys.unknown;
    }
  }
}

void CheckKeys(lua_State* L, int table, const std::vector<std::string_view>& names, std::string_view owner,
               const JsonPath& path) {
  table = lua_absindex(L, table);
  std::vector<std::string> unknown;
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    lua_pop(L, 1);
    // A known key is compared in place: most tables that come here hold
    // nothing unknown but their "$type".
    if (lua_type(L, -1) == LUA_TSTRING) {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      const std::string_view key(text, length);
      if (key == "$type" || std::find(names.begin(), names.end(), key) != names.end()) continue;
    }
    std::string key;
    PushKeyText(L, -1, key);
    unknown.push_back(std::move(key));
  }
  if (unknown.empty()) return;
  std::sort(unknown.begin(), unknown.end());
  const std::string what = owner.empty() ? std::string("the record") : std::string(owner);
  Fail(JsonPath(path, unknown.front()), Format("{0} has no field \"{1}\"", what, unknown.front()));
}

}  // namespace lua_fields

void RegisterRecordForms(platform::lua::LuaEnv& env) {
  env.Install([](lua_State* L) {
    lua_newtable(L);
    const int tables = lua_gettop(L);
    for (const ClassRegistry::ClassInfo* info : ClassRegistry::All()) {
      if (info->fullName.find('.') == std::string::npos) continue;
      platform::lua::detail::PushNamespaceTable(L, info->fullName);
      lua_pushvalue(L, -1);
      lua_rawsetp(L, tables, info);
      lua_pushliteral(L, "New");
      if (info->create && info->lua != nullptr && lua_rawget(L, -2) == LUA_TNIL) {
        lua_pushliteral(L, "New");
        lua_pushlightuserdata(L, const_cast<ClassRegistry::ClassInfo*>(info));
        lua_pushcclosure(L, lua_fields::RecordNew, 1);
        lua_rawset(L, -4);
      }
      lua_settop(L, tables);
    }
    lua_rawsetp(L, LUA_REGISTRYINDEX, &lua_fields::kClassTables);
  });
}

}  // namespace fw
