// The script form of a registered class, built on the same field table
// (`JsonFields`) as its JSON form: a Lua table of the JSON's shape fills a
// record (nested records by "$type", lists as arrays 1 to n), and single
// fields are read and written by name with the reader's type checks. Tables
// are read by key name in the field table's order, never in the table's own
// traversal order, which differs from run to run. Failures raise
// JsonFieldError naming the path from the class ("GameLogic.X.list[1].radius");
// callers at the Lua boundary turn them into Lua errors. Main thread only.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/data/ClassRegistry.h"
#include "platform/lua/detail/Stack.h"

namespace fw {

template <class T>
class AssetRef;

namespace lua_fields {

struct ViewRequest;

// What the record form of one class does, made once per registered class.
struct LuaForm {
  // Fills `obj` from the table at `table`: a field the table leaves out keeps
  // its value; a key that names no field is an error.
  void (*read)(lua_State* L, int table, JsonSerializable& obj, const JsonPath& path);
  // Pushes the field's value; false (nothing pushed) when there is no such
  // field. A record inside the record comes as a view of `obj`'s own.
  bool (*get)(lua_State* L, const std::shared_ptr<JsonSerializable>& obj, std::string_view name);
  // Replaces the field with the value at `value`; false when there is no such field.
  bool (*set)(lua_State* L, JsonSerializable& obj, std::string_view name, int value, const JsonPath& path);
  // The field names in the field table's order (literals: they outlive the call).
  void (*names)(const JsonSerializable& obj, std::vector<std::string_view>& out);
  // Serves a request on a record inside `obj` (see ViewRequest).
  void (*view)(JsonSerializable& obj, ViewRequest& request);
  // A new object of the class with its count in the same block, as the
  // scripts make records; null for a class that cannot be made.
  std::shared_ptr<JsonSerializable> (*make)();
};

// A record inside a registered record (a field whose type has a field table
// of its own, not a shared record) as the scripts hold it: a view of its
// owner's very data, found again from the owner on every use by the names of
// the fields that lead to it, so that it can never point into freed memory.
// It keeps the owner alive.
struct ViewRequest {
  enum class Kind { Get, Set, Address };
  Kind kind;
  lua_State* L;
  const std::shared_ptr<JsonSerializable>* root = nullptr;
  // The field names from the owner to the record, in order.
  const std::vector<std::string_view>* steps = nullptr;
  const JsonPath* path = nullptr;  // of the record, for errors
  std::string_view key{};          // Get, Set: the field of the record
  int value = 0;         // Set: the stack index of the new value
  bool found = false;    // Get, Set: the record has the field
  // Address: the record and its type.
  void* address = nullptr;
  const void* type = nullptr;
};

// The address of a type, which tells the records inside records apart.
template <class T>
const void* RecordTypeKey() {
  static constexpr char key = 0;
  return &key;
}

// Pushes a view of the record at `steps` inside `root` (RecordLua.cpp).
void PushView(lua_State* L, const std::shared_ptr<JsonSerializable>& root, std::vector<std::string_view> steps);
// The record of type `type` that the view at `index` shows, or null when it is no view.
void* ViewedRecord(lua_State* L, int index, const void* type, const JsonPath& path);

// Defined in RecordLua.cpp.
[[noreturn]] void Fail(const JsonPath& path, std::string_view what);
// "number expected, got string".
std::string Expected(lua_State* L, int index, std::string_view what);
// The object a polymorphic field takes from the value at `index`: none for
// nil, the very object for a record made by a script, a new object of its
// "$type" for a table. It must be `expected` or derive from it (any class
// when `expected` is null).
std::shared_ptr<JsonSerializable> ReadObject(lua_State* L, int index, const ClassRegistry::ClassInfo* expected,
                                             const JsonPath& path);
// Pushes a record sharing `obj` (nil for none).
void PushRecord(lua_State* L, std::shared_ptr<JsonSerializable> obj);
// Values of types with their own JSON form cross as JSON; `hint`, the value's
// JSON form as it stands, tells empty tables that stand for lists.
nlohmann::json ToJson(lua_State* L, int index, const JsonPath& path, const nlohmann::json* hint = nullptr);
void PushJson(lua_State* L, const nlohmann::json& value);
// Raises the error for the first key (in sorted order) of the table that is
// not among `names` ("$type" aside), naming `owner` (empty: a plain record).
void CheckKeys(lua_State* L, int table, const std::vector<std::string_view>& names, std::string_view owner,
               const JsonPath& path);

// Records inside records (through polymorphic fields a table may hold itself).
inline constexpr std::size_t kMaxLuaDepth = 256;

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
  using Element = T;
};

template <class V>
void Read(lua_State* L, int index, V& value, const JsonPath& path);
template <class V>
void Push(lua_State* L, const V& value);

struct NameLister {
  std::vector<std::string_view>& out;
  template <class V>
  void operator()(std::string_view name, const V&) {
    out.push_back(name);
  }
};

// Reads each field the visit names from the table at `table`, by name.
struct TableReader {
  lua_State* L;
  int table;
  const JsonPath& path;
  template <class V>
  void operator()(std::string_view name, V& value) {
    lua_pushlstring(L, name.data(), name.size());
    if (lua_rawget(L, table) == LUA_TNIL) {
      lua_pop(L, 1);
      return;
    }
    Read(L, lua_gettop(L), value, JsonPath(path, name));
    lua_pop(L, 1);
  }
};

// A class's field names as ReadFields matches a table's keys against them:
// the names in the field table's order, and for each the position of its
// first occurrence among the distinct names (a name given twice reads the
// same key twice). Made once per class (RecordLua.cpp).
struct FieldNames {
  std::vector<std::string_view> visit;
  std::vector<int> field;
  std::vector<std::string_view> distinct;
  explicit FieldNames(std::vector<std::string_view> names);
  // The distinct name equal to `name`, or -1.
  int Find(std::string_view name) const;
};

// What one walk over a table found: for each distinct name, the stack index
// of its value (0 where the table leaves it out), and how many keys name no
// field ("$type" aside).
struct TableKeys {
  int* at;
  int unknown = 0;
};

// Walks the table at `table` (absolute) once, leaving the value of every key
// that names a field on the stack. Keys are matched by the address of their
// interned text, against the names as this state holds them (kept in its
// registry under `names`' address), and by their text where that fails.
void WalkKeys(lua_State* L, int table, const FieldNames& names, TableKeys& keys, const JsonPath& path);

// Reads each field the visit names from the values WalkKeys left.
struct SlotReader {
  lua_State* L;
  int table;
  const JsonPath& path;
  const FieldNames& names;
  TableKeys& keys;
  std::size_t visited = 0;
  template <class V>
  void operator()(std::string_view name, V& value) {
    const std::size_t at = visited++;
    int field;
    if (at < names.visit.size() && names.visit[at].data() == name.data() && names.visit[at].size() == name.size()) {
      field = names.field[at];
    } else {
      field = names.Find(name);
    }
    if (field >= 0) {
      if (const int index = keys.at[field]) Read(L, index, value, JsonPath(path, name));
      return;
    }
    // A name the field table did not give the first time: the walk counted
    // its key, if the table has one, among the unknown.
    lua_pushlstring(L, name.data(), name.size());
    if (lua_rawget(L, table) == LUA_TNIL) {
      lua_pop(L, 1);
      return;
    }
    --keys.unknown;
    Read(L, lua_gettop(L), value, JsonPath(path, name));
    lua_pop(L, 1);
  }
};

template <class T>
void ReadFields(lua_State* L, int table, T& record, const JsonPath& path) {
  table = lua_absindex(L, table);
  // The names are literals of T's field table, the same on every visit.
  static const FieldNames names = [&record] {
    std::vector<std::string_view> out;
    NameLister lister{out};
    T::JsonFields(static_cast<const T&>(record), lister);
    return FieldNames(std::move(out));
  }();
  const std::size_t count = names.distinct.size();
  constexpr std::size_t kInline = 48;
  int inlineAt[kInline];
  std::unique_ptr<int[]> heapAt;
  int* at = inlineAt;
  if (count > kInline) {
    heapAt = std::make_unique<int[]>(count);
    at = heapAt.get();
  }
  const int base = lua_gettop(L);
  TableKeys keys{at};
  WalkKeys(L, table, names, keys, path);
  SlotReader reader{L, table, path, names, keys};
  T::JsonFields(record, reader);
  lua_settop(L, base);
  if (keys.unknown <= 0) return;
  const ClassRegistry::ClassInfo* info = ClassRegistry::Of<T>();
  CheckKeys(L, table, names.visit, info ? std::string_view(info->fullName) : std::string_view(), path);
}

struct TableWriter {
  lua_State* L;
  template <class V>
  void operator()(std::string_view name, const V& value) {
    Push(L, value);
    lua_setfield(L, -2, std::string(name).c_str());
  }
};

template <class T>
void ReadIntegral(lua_State* L, int index, T& value, const JsonPath& path) {
  int isInteger = 0;
  const lua_Integer read = lua_tointegerx(L, index, &isInteger);
  if (!isInteger) {
    Fail(path, lua_type(L, index) == LUA_TNUMBER ? std::string("number has no integer representation")
                                                 : Expected(L, index, "integer"));
  }
  if (!std::in_range<T>(read)) Fail(path, "integer out of the field's range");
  value = static_cast<T>(read);
}

// 2D and 3D vectors and headings: a bound vector or a table of components.
template <class V>
void ReadComponents(lua_State* L, int index, V& value, const JsonPath& path) {
  if (lua_istable(L, index)) {
    TableReader reader{L, lua_absindex(L, index), path};
    if constexpr (std::is_same_v<V, rotation2>) {
      reader("s", value.s);
      reader("c", value.c);
    } else {
      reader("x", value.x);
      reader("y", value.y);
      if constexpr (std::is_same_v<V, platform::engine::Vector3>) reader("z", value.z);
    }
    return;
  }
  if constexpr (std::is_same_v<V, rotation2>) {
    Fail(path, Expected(L, index, "table"));
  } else {
    try {
      value = platform::lua::detail::Stack<V>::Get(L, index);
    } catch (const std::exception& e) {
      Fail(path, e.what());
    }
  }
}

template <class V>
void Read(lua_State* L, int index, V& value, const JsonPath& path) {
  if (path.depth() > kMaxLuaDepth) Fail(path, "the value is nested too deep");
  if constexpr (IsAssetRef<V>::value) {
    using U = typename IsAssetRef<V>::Element;
    const ClassRegistry::ClassInfo* expected = nullptr;
    if constexpr (!std::is_same_v<U, JsonSerializable>) {
      expected = ClassRegistry::Of<U>();
      if (expected == nullptr) Fail(path, "the field's class is not registered");
    }
    // ReadObject gives only objects of `expected` or of a class registered
    // below it, and a class registers under one of its own C++ bases.
    value = V(std::static_pointer_cast<U>(ReadObject(L, index, expected, path)));
  } else if constexpr (json_detail::OwnJsonForm<V>) {
    const nlohmann::json hint = value.WriteJson();
    value.ReadJson(ToJson(L, index, path, &hint), path);
  } else if constexpr (json_detail::FieldRecord<V>) {
    if (!lua_istable(L, index)) {
      // A record inside a record: its value is copied.
      if (const void* viewed = ViewedRecord(L, index, RecordTypeKey<V>(), path)) {
        value = *static_cast<const V*>(viewed);
        return;
      }
      Fail(path, Expected(L, index, "table"));
    }
    ReadFields(L, index, value, path);
  } else if constexpr (json_detail::IsVector<V>::value) {
    if (!lua_istable(L, index)) Fail(path, Expected(L, index, "table"));
    index = lua_absindex(L, index);
    const lua_Unsigned length = lua_rawlen(L, index);
    V items;
    items.reserve(length);
    for (lua_Unsigned i = 1; i <= length; ++i) {
      lua_rawgeti(L, index, static_cast<lua_Integer>(i));
      typename V::value_type item{};
      Read(L, lua_gettop(L), item, JsonPath(path, static_cast<std::size_t>(i)));
      items.push_back(std::move(item));
      lua_pop(L, 1);
    }
    value = std::move(items);
  } else if constexpr (std::is_same_v<V, bool>) {
    if (!lua_isboolean(L, index)) Fail(path, Expected(L, index, "boolean"));
    value = lua_toboolean(L, index) != 0;
  } else if constexpr (std::is_enum_v<V>) {
    std::underlying_type_t<V> code{};
    ReadIntegral(L, index, code, path);
    value = static_cast<V>(code);
  } else if constexpr (std::is_integral_v<V>) {
    ReadIntegral(L, index, value, path);
  } else if constexpr (std::is_floating_point_v<V>) {
    if (lua_type(L, index) != LUA_TNUMBER) Fail(path, Expected(L, index, "number"));
    value = static_cast<V>(lua_tonumber(L, index));
  } else if constexpr (std::is_same_v<V, platform::engine::Vector2> || std::is_same_v<V, platform::engine::Vector3> ||
                       std::is_same_v<V, rotation2>) {
    ReadComponents(L, index, value, path);
  } else {
    static_assert(std::is_same_v<V, std::string>, "no script form for this field type");
    if (lua_type(L, index) != LUA_TSTRING) Fail(path, Expected(L, index, "string"));
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    value.assign(text, length);
  }
}

// Records in lists, and lists, reach the scripts as tables (copies);
// polymorphic fields as the shared record itself. (Records inside records are
// views: see FieldGetter.)
template <class V>
void Push(lua_State* L, const V& value) {
  if constexpr (IsAssetRef<V>::value) {
    PushRecord(L, std::static_pointer_cast<JsonSerializable>(value.shared()));
  } else if constexpr (json_detail::OwnJsonForm<V>) {
    PushJson(L, value.WriteJson());
  } else if constexpr (json_detail::FieldRecord<V>) {
    lua_newtable(L);
    TableWriter writer{L};
    V::JsonFields(value, writer);
  } else if constexpr (json_detail::IsVector<V>::value) {
    lua_createtable(L, static_cast<int>(value.size()), 0);
    lua_Integer key = 1;
    for (const auto& item : value) {
      Push(L, static_cast<const typename V::value_type&>(item));
      lua_rawseti(L, -2, key++);
    }
  } else if constexpr (std::is_same_v<V, bool>) {
    lua_pushboolean(L, value ? 1 : 0);
  } else if constexpr (std::is_enum_v<V>) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
  } else if constexpr (std::is_integral_v<V>) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
  } else if constexpr (std::is_floating_point_v<V>) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
  } else if constexpr (std::is_same_v<V, platform::engine::Vector2> || std::is_same_v<V, platform::engine::Vector3>) {
    platform::lua::detail::Stack<V>::Push(L, value);
  } else if constexpr (std::is_same_v<V, rotation2>) {
    lua_createtable(L, 0, 2);
    lua_pushnumber(L, value.s);
    lua_setfield(L, -2, "s");
    lua_pushnumber(L, value.c);
    lua_setfield(L, -2, "c");
  } else {
    lua_pushlstring(L, value.data(), value.size());
  }
}

// A field whose record lives inside its owner, reached by the scripts as a view.
template <class V>
constexpr bool kViewed = json_detail::FieldRecord<V> && !json_detail::OwnJsonForm<V> && !IsAssetRef<V>::value;

// `root` and `steps` lead to the record whose field this reads.
struct FieldGetter {
  lua_State* L;
  std::string_view name;
  const std::shared_ptr<JsonSerializable>* root;
  const std::vector<std::string_view>* steps;
  bool found = false;
  template <class V>
  void operator()(std::string_view field, V& value) {
    if (found || field != name) return;
    found = true;
    if constexpr (kViewed<V>) {
      std::vector<std::string_view> next = *steps;
      next.push_back(field);
      PushView(L, *root, std::move(next));
    } else {
      Push(L, static_cast<const V&>(value));
    }
  }
};

// A write replaces the field with a value made from the script's alone, so a
// failed one leaves the field as it was (but for views of their owner's data).
struct FieldSetter {
  lua_State* L;
  std::string_view name;
  int index;
  const JsonPath& path;
  bool found = false;
  template <class V>
  void operator()(std::string_view field, V& value) {
    if (found || field != name) return;
    found = true;
    if constexpr (std::is_default_constructible_v<V> && std::is_move_assignable_v<V>) {
      V fresh{};
      Read(L, index, fresh, JsonPath(path, field));
      value = std::move(fresh);
    } else {
      // A view of its owner's data (timeline lists): it reads in place.
      Read(L, index, value, JsonPath(path, field));
    }
  }
};

// Serves `request` on the record `depth` steps below `node`.
template <class V>
void ServeView(V& node, ViewRequest& request, std::size_t depth) {
  if (depth < request.steps->size()) {
    const std::string_view step = (*request.steps)[depth];
    bool stepped = false;
    auto walker = [&](std::string_view field, auto& value) {
      using F = std::remove_cvref_t<decltype(value)>;
      if constexpr (kViewed<F>) {
        if (!stepped && field == step) {
          stepped = true;
          ServeView(value, request, depth + 1);
        }
      }
    };
    V::JsonFields(node, walker);
    if (!stepped) Fail(*request.path, "the record is gone");
    return;
  }
  switch (request.kind) {
    case ViewRequest::Kind::Get: {
      FieldGetter getter{request.L, request.key, request.root, request.steps};
      V::JsonFields(node, getter);
      request.found = getter.found;
      return;
    }
    case ViewRequest::Kind::Set: {
      FieldSetter setter{request.L, request.key, request.value, *request.path};
      V::JsonFields(node, setter);
      request.found = setter.found;
      return;
    }
    case ViewRequest::Kind::Address:
      request.address = &node;
      request.type = RecordTypeKey<V>();
      return;
  }
}

template <class T>
constexpr auto MakerOf() -> std::shared_ptr<JsonSerializable> (*)() {
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    return [] { return std::shared_ptr<JsonSerializable>(std::make_shared<T>()); };
  } else {
    return nullptr;
  }
}

template <class T>
const LuaForm& FormOf() {
  static const LuaForm form{
      [](lua_State* L, int table, JsonSerializable& obj, const JsonPath& path) {
        ReadFields(L, table, static_cast<T&>(obj), path);
      },
      [](lua_State* L, const std::shared_ptr<JsonSerializable>& obj, std::string_view name) {
        static const std::vector<std::string_view> kTop;
        FieldGetter getter{L, name, &obj, &kTop};
        T::JsonFields(static_cast<T&>(*obj), getter);
        return getter.found;
      },
      [](lua_State* L, JsonSerializable& obj, std::string_view name, int index, const JsonPath& path) {
        FieldSetter setter{L, name, lua_absindex(L, index), path};
        T::JsonFields(static_cast<T&>(obj), setter);
        return setter.found;
      },
      [](const JsonSerializable& obj, std::vector<std::string_view>& out) {
        NameLister lister{out};
        T::JsonFields(static_cast<const T&>(obj), lister);
      },
      [](JsonSerializable& obj, ViewRequest& request) { ServeView(static_cast<T&>(obj), request, 0); },
      MakerOf<T>()};
  return form;
}

}  // namespace lua_fields
}  // namespace fw
