// The program's registry of classes that authored data and polymorphic config
// values can name: full name ("GameLogic.DamageAction"), base class,
// abstractness, default construction, display title and JSON form. Classes are
// registered once at start-up, before any data is read, bases before their
// derived classes; the registry keeps registration order, which stands for the
// classes' declaration order. Reads are safe from any thread after start-up.
//
// A registered class derives from `JsonSerializable` and lists its fields,
// base fields first:
//
//   struct Damage : Effect {
//     float amount = 0; std::vector<std::int32_t> targets;
//     template <class Self, class V>
//     static void JsonFields(Self& self, V& v) { Effect::JsonFields(self, v); v("amount", self.amount); v("targets", self.targets); }
//   };
//   ClassRegistry::Register<Damage, Effect>("GameLogic.Damage");
//
// Fields may be bool, integers, enumerations (as their codes), float, double,
// std::string, std::vector of fields, 2D vectors (as {"x", "y"}), headings
// (as {"s", "c"}) and other field records. Reading a JSON
// object overwrites the fields it names and leaves the others as they are; a
// value of the wrong kind raises JsonFieldError naming the field's path.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "framework/data/JsonPath.h"
#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"

namespace fw {

class JsonSerializable {
 public:
  virtual ~JsonSerializable() = default;
};

class JsonFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_detail {

struct Writer;
struct Reader;

template <class T>
concept FieldRecord = requires(T& t, const T& c, Writer& w, Reader& r) {
  T::JsonFields(c, w);
  T::JsonFields(t, r);
};

// Types with their own JSON form (the config records) provide these two.
template <class T>
concept OwnJsonForm = requires(const T& c, T& t, const nlohmann::json& j, const JsonPath& path) {
  { c.WriteJson() } -> std::same_as<nlohmann::json>;
  t.ReadJson(j, path);
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

[[noreturn]] void WrongKind(const JsonPath& path, std::string_view kind);

template <class T>
nlohmann::json ToJson(const T& value);

struct Writer {
  nlohmann::json& out;
  template <class T>
  void operator()(std::string_view name, const T& value) {
    out[std::string(name)] = ToJson(value);
  }
};

template <class T>
nlohmann::json ToJson(const T& value) {
  if constexpr (OwnJsonForm<T>) {
    return value.WriteJson();
  } else if constexpr (FieldRecord<T>) {
    nlohmann::json out = nlohmann::json::object();
    Writer writer{out};
    T::JsonFields(value, writer);
    return out;
  } else if constexpr (IsVector<T>::value) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : value) out.push_back(ToJson(item));
    return out;
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<std::underlying_type_t<T>>(value);
  } else if constexpr (std::is_same_v<T, platform::engine::Vector2>) {
    return nlohmann::json{{"x", value.x}, {"y", value.y}};
  } else if constexpr (std::is_same_v<T, platform::engine::Vector3>) {
    return nlohmann::json{{"x", value.x}, {"y", value.y}, {"z", value.z}};
  } else if constexpr (std::is_same_v<T, rotation2>) {
    return nlohmann::json{{"s", value.s}, {"c", value.c}};
  } else {
    static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>, "no JSON form for this field type");
    return value;
  }
}

template <class T>
void FromJson(const nlohmann::json& in, T& value, const JsonPath& path);

struct Reader {
  const nlohmann::json& in;
  const JsonPath& path;
  template <class T>
  void operator()(std::string_view name, T& value) {
    const auto it = in.find(name);
    if (it == in.end()) return;
    FromJson(*it, value, JsonPath(path, it.key()));
  }
};

template <class T>
void FromIntegral(const nlohmann::json& in, T& value, const JsonPath& path) {
  if (!in.is_number_integer()) WrongKind(path, "integer");
  if (in.is_number_unsigned()) {
    const auto v = in.get<std::uint64_t>();
    if (!std::in_range<T>(v)) WrongKind(path, "integer of the field's width");
    value = static_cast<T>(v);
  } else {
    const auto v = in.get<std::int64_t>();
    if (!std::in_range<T>(v)) WrongKind(path, "integer of the field's width");
    value = static_cast<T>(v);
  }
}

template <class T>
void FromJson(const nlohmann::json& in, T& value, const JsonPath& path) {
  if constexpr (OwnJsonForm<T>) {
    value.ReadJson(in, path);
  } else if constexpr (FieldRecord<T>) {
    if (!in.is_object()) WrongKind(path, "object");
    Reader reader{in, path};
    T::JsonFields(value, reader);
  } else if constexpr (IsVector<T>::value) {
    if (!in.is_array()) WrongKind(path, "list");
    T items;
    items.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      typename T::value_type item{};
      FromJson(in[i], item, JsonPath(path, i));
      items.push_back(std::move(item));
    }
    value = std::move(items);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) WrongKind(path, "boolean");
    value = in.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> code{};
    FromIntegral(in, code, path);
    value = static_cast<T>(code);
  } else if constexpr (std::is_integral_v<T>) {
    FromIntegral(in, value, path);
  } else if constexpr (std::is_same_v<T, platform::engine::Vector2>) {
    // A missing component keeps its value, as a missing field does.
    if (!in.is_object()) WrongKind(path, "object");
    Reader reader{in, path};
    reader("x", value.x);
    reader("y", value.y);
  } else if constexpr (std::is_same_v<T, platform::engine::Vector3>) {
    if (!in.is_object()) WrongKind(path, "object");
    Reader reader{in, path};
    reader("x", value.x);
    reader("y", value.y);
    reader("z", value.z);
  } else if constexpr (std::is_same_v<T, rotation2>) {
    if (!in.is_object()) WrongKind(path, "object");
    Reader reader{in, path};
    reader("s", value.s);
    reader("c", value.c);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!in.is_number()) WrongKind(path, "number");
    value = in.get<T>();
  } else {
    if (!in.is_string()) WrongKind(path, "text");
    value = in.get<std::string>();
  }
}

}  // namespace json_detail

// The script form of a class's fields (framework/data/LuaFields.h).
namespace lua_fields {
struct LuaForm;
template <class T>
const LuaForm& FormOf();
}  // namespace lua_fields

class ClassRegistry {
 public:
  struct ClassInfo {
    std::string fullName;
    // The class name without its namespace.
    std::string name;
    // The display title, empty when the class has none.
    std::string title;
    std::type_index type;
    // None for a class registered directly under JsonSerializable.
    const ClassInfo* baseClass;
    bool isAbstract;
    std::function<std::unique_ptr<JsonSerializable>()> create;
    std::function<nlohmann::json(const JsonSerializable&)> write;
    std::function<void(const nlohmann::json&, JsonSerializable&, const JsonPath& path)> read;
    // The same fields for the scripts; none for a class without fields.
    const lua_fields::LuaForm* lua = nullptr;

    // This class, or one derived from it, is `other`.
    bool IsAssignableTo(const ClassInfo& other) const;
  };

  // Registers T under its full name; Base must be registered already (or be
  // JsonSerializable). A second registration of a name or a type raises std::logic_error.
  template <class T, class Base = JsonSerializable>
  static const ClassInfo& Register(std::string fullName, std::string title = {}) {
    static_assert(std::is_base_of_v<JsonSerializable, T> && std::is_base_of_v<Base, T>);
    const ClassInfo* base = nullptr;
    if constexpr (!std::is_same_v<Base, JsonSerializable>) base = &Require(typeid(Base));
    ClassInfo info{std::move(fullName), {}, std::move(title), typeid(T), base, std::is_abstract_v<T>, {}, {}, {}};
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info.create = [] { return std::unique_ptr<JsonSerializable>(new T()); };
    }
    if constexpr (json_detail::FieldRecord<T>) {
      info.write = [](const JsonSerializable& obj) { return json_detail::ToJson(static_cast<const T&>(obj)); };
      info.read = [](const nlohmann::json& in, JsonSerializable& obj, const JsonPath& path) {
        json_detail::FromJson(in, static_cast<T&>(obj), path);
      };
      info.lua = &lua_fields::FormOf<T>();
    }
    return Add(std::move(info));
  }

  // Registers T for the life of the scope and removes it at the end: for
  // classes that tests add beside the program's own. No ClassInfo of it, and
  // no class derived from it, may be kept beyond the scope.
  template <class T, class Base = JsonSerializable>
  class Scoped {
   public:
    explicit Scoped(std::string fullName) : fullName_(fullName) { Register<T, Base>(std::move(fullName)); }
    ~Scoped() { Unregister(fullName_); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

   private:
    std::string fullName_;
  };

  static const ClassInfo* Find(std::string_view fullName);
  static const ClassInfo* Find(std::type_index type);
  template <class T>
  static const ClassInfo* Of() {
    return Find(typeid(T));
  }
  // Every registered class in registration order.
  static std::vector<const ClassInfo*> All();

  // The JSON form of an object of a registered class; raises std::logic_error otherwise.
  static nlohmann::json ToJson(const JsonSerializable& obj);

 private:
  static const ClassInfo& Require(std::type_index type);
  static const ClassInfo& Add(ClassInfo info);
  static void Unregister(std::string_view fullName);
};

}  // namespace fw

#include "framework/data/LuaFields.h"  // IWYU pragma: export
