// The JSON form of input-command records. Writing concatenates a record's
// text from the commands' field tables, floats in the framework's shortest
// round-trip text. Reading parses any JSON text into a flat document (nodes in
// document order, texts viewed in the source, no nesting limit; a long array
// item by item) and fills fields through the same field tables, with the error
// texts of the framework's field reader: a long record reads without one
// allocation per value. A document views the text it was parsed from and must
// not outlive it.
// Pure functions and values; any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/data/ClassRegistry.h"
#include "framework/text/Format.h"
#include "framework/data/JsonPath.h"
#include "platform/engine/EngineMath.h"

namespace GameLogic::input_json {

// ---- writing ----

template <class T>
void AppendValue(std::string& out, const T& value);

void AppendInteger(std::string& out, std::int64_t value);
void AppendUnsigned(std::string& out, std::uint64_t value);

struct FieldWriter {
  std::string& out;
  bool first;
  template <class T>
  void operator()(std::string_view name, const T& value) {
    out += first ? "\"" : ",\"";
    first = false;
    out += name;
    out += "\":";
    AppendValue(out, value);
  }
};

// Field names in field tables are plain identifiers: they need no escaping.
template <class T>
void AppendValue(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, platform::engine::Vector2>) {
    out += "{\"x\":";
    AppendValue(out, value.x);
    out += ",\"y\":";
    AppendValue(out, value.y);
    out += '}';
  } else if constexpr (fw::json_detail::FieldRecord<T>) {
    out += '{';
    FieldWriter writer{out, true};
    T::JsonFields(value, writer);
    out += '}';
  } else if constexpr (std::is_enum_v<T>) {
    AppendValue(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<T>) {
    fw::AppendShortestFloat(out, value);
  } else if constexpr (std::is_signed_v<T>) {
    static_assert(std::is_integral_v<T>, "no record form for this field type");
    AppendInteger(out, value);
  } else {
    static_assert(std::is_integral_v<T>, "no record form for this field type");
    AppendUnsigned(out, value);
  }
}

// The fields of a command after its base's `Id`, which the caller writes.
struct FieldsAfterId : FieldWriter {
  template <class T>
  void operator()(std::string_view name, const T& value) {
    if (name != "Id") FieldWriter::operator()(name, value);
  }
};

// Clears `finite` when a float field holds no finite number.
struct FiniteCheck {
  bool finite = true;
  template <class T>
  void operator()(std::string_view, const T& value) {
    if constexpr (std::is_same_v<T, platform::engine::Vector2>) {
      finite = finite && std::isfinite(value.x) && std::isfinite(value.y);
    } else if constexpr (fw::json_detail::FieldRecord<T>) {
      T::JsonFields(value, *this);
    } else if constexpr (std::is_floating_point_v<T>) {
      finite = finite && std::isfinite(value);
    }
  }
};

// ---- reading ----

enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

struct Node {
  Kind kind = Kind::Null;
  bool truth = false;
  // One past the last node of this value's subtree: the next sibling.
  std::uint32_t end = 0;
  // Members or items, for objects and arrays.
  std::uint32_t count = 0;
  // A number's text, or a string's raw contents.
  std::string_view text;
  // The member name when the parent is an object, escapes resolved.
  std::string_view key;
};

class Document {
 public:
  // False, leaving no root, when the text is not one JSON value.
  bool Parse(std::string_view text);
  // Parses a text whose root must be an array, handing each item to `onItem`
  // as soon as it is complete (the item and the document's lookups are valid
  // during the call only); an item is dropped before the next is read, so a
  // long array takes the memory of its largest item. False when the text is no
  // JSON array, which may be found after items were handed over.
  bool ParseArrayItems(std::string_view text, const std::function<void(const Node& item)>& onItem);

  const Node& root() const { return nodes_.front(); }
  std::uint32_t IndexOf(const Node& node) const { return static_cast<std::uint32_t>(&node - nodes_.data()); }
  // The items of an array or members of an object, in order.
  template <class F>
  void ForEachChild(const Node& parent, F&& f) const {
    for (std::uint32_t i = IndexOf(parent) + 1; i < parent.end; i = nodes_[i].end) f(nodes_[i]);
  }
  // The object's last member of that name (the one a duplicate leaves), or none.
  const Node* Find(const Node& object, std::string_view key) const;

 private:
  std::vector<Node> nodes_;
  // Keys whose escapes had to be resolved; a deque keeps their texts in place.
  std::deque<std::string> keys_;
};

// The value of the number node as T, or fw::JsonFieldError naming `path`
// (the framework's field reader's texts).
void ReadInteger(const Node& node, std::int64_t low, std::uint64_t high, std::int64_t& signedValue,
                 std::uint64_t& unsignedValue, bool& isSigned, const fw::JsonPath& path);
float ReadFloat(const Node& node, const fw::JsonPath& path);

struct FieldReader;

template <class T>
void ReadValue(const Document& doc, const Node& node, T& value, const fw::JsonPath& path);

struct FieldReader {
  const Document& doc;
  const Node& object;
  const fw::JsonPath& path;
  template <class T>
  void operator()(std::string_view name, T& value) {
    if (const Node* member = doc.Find(object, name)) ReadValue(doc, *member, value, fw::JsonPath(path, name));
  }
};

[[noreturn]] void WrongKind(const fw::JsonPath& path, std::string_view kind);

template <class T>
void ReadValue(const Document& doc, const Node& node, T& value, const fw::JsonPath& path) {
  if constexpr (std::is_same_v<T, platform::engine::Vector2>) {
    // A missing component keeps its value, as a missing field does.
    if (node.kind != Kind::Object) WrongKind(path, "object");
    FieldReader reader{doc, node, path};
    reader("x", value.x);
    reader("y", value.y);
  } else if constexpr (fw::json_detail::FieldRecord<T>) {
    if (node.kind != Kind::Object) WrongKind(path, "object");
    FieldReader reader{doc, node, path};
    T::JsonFields(value, reader);
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> code{};
    ReadValue(doc, node, code, path);
    value = static_cast<T>(code);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (node.kind != Kind::Boolean) WrongKind(path, "boolean");
    value = node.truth;
  } else if constexpr (std::is_floating_point_v<T>) {
    value = ReadFloat(node, path);
  } else {
    static_assert(std::is_integral_v<T>, "no record form for this field type");
    std::int64_t s = 0;
    std::uint64_t u = 0;
    bool isSigned = false;
    ReadInteger(node, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                static_cast<std::uint64_t>(std::numeric_limits<T>::max()), s, u, isSigned, path);
    value = isSigned ? static_cast<T>(s) : static_cast<T>(u);
  }
}

}  // namespace GameLogic::input_json
