// XML object files: a record type written as a document whose root element is
// the type's name and whose children are its fields, and read back into the
// same fields. A record type says which fields it has:
//
//   struct Settings {
//     static constexpr std::string_view XmlName = "Settings";
//     std::string Name; std::int32_t Level = 0; std::vector<float> Weights;
//     template <class Self, class Visitor>
//     static void XmlFields(Self& self, Visitor& v) { v("Name", self.Name); v("Level", self.Level); v("Weights", self.Weights); }
//   };
//
// Fields may be bool, integers, float, double, std::string, other record types
// and std::vector of those. Reading leaves fields without an element at their
// default and ignores unknown elements. Malformed documents, a root of another
// type and text that is no value of its field raise std::runtime_error; files
// are closed on every path. Any thread, one document per call.
#pragma once

#include <concepts>
#include <cstdint>
#include <istream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace fw {

struct XmlElement {
  std::string name;
  std::string text;
  std::vector<XmlElement> children;

  // The first child of that name, or none.
  const XmlElement* Child(std::string_view childName) const;
};

template <class T>
concept XmlRecord = requires {
  { T::XmlName } -> std::convertible_to<std::string_view>;
};

namespace xml_detail {

// The document text of a root element, with its declaration.
std::string WriteDocument(const XmlElement& root);
// The root element of document bytes (UTF-8 unless they begin with a byte-order
// mark); none when the root is marked nil.
std::optional<XmlElement> ReadDocument(const void* data, size_t size, std::string_view expectedRoot);
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view text);
bool FileExists(const std::string& path);

std::string ToText(bool v);
std::string ToText(std::int64_t v);
std::string ToText(std::uint64_t v);
std::string ToText(double v);
std::string ToText(float v);
void FromText(std::string_view text, bool& v);
void FromText(std::string_view text, std::int64_t& v);
void FromText(std::string_view text, std::uint64_t& v);
void FromText(std::string_view text, double& v);
void FromText(std::string_view text, float& v);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
std::string_view ItemName() {
  if constexpr (XmlRecord<T>) return T::XmlName;
  else if constexpr (std::is_same_v<T, std::string>) return "string";
  else if constexpr (std::is_same_v<T, bool>) return "boolean";
  else if constexpr (std::is_same_v<T, float>) return "float";
  else if constexpr (std::is_same_v<T, double>) return "double";
  else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) return "int";
  else return "long";
}

template <class T>
XmlElement Element(std::string_view name, const T& value);

struct Writer {
  XmlElement& node;
  template <class T>
  void operator()(std::string_view name, const T& value) {
    node.children.push_back(Element(name, value));
  }
};

template <class T>
XmlElement Element(std::string_view name, const T& value) {
  XmlElement e{std::string(name), {}, {}};
  if constexpr (XmlRecord<T>) {
    Writer writer{e};
    T::XmlFields(value, writer);
  } else if constexpr (IsVector<T>::value) {
    for (const auto& item : value) e.children.push_back(Element(ItemName<typename T::value_type>(), item));
  } else if constexpr (std::is_same_v<T, std::string>) {
    e.text = value;
  } else if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T>) {
    e.text = ToText(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    e.text = ToText(static_cast<std::int64_t>(value));
  } else {
    static_assert(std::is_integral_v<T>, "no XML form for this field type");
    e.text = ToText(static_cast<std::uint64_t>(value));
  }
  return e;
}

void CheckRange(bool fits, std::string_view text);

template <class T>
void Read(const XmlElement& e, T& value);

struct Reader {
  const XmlElement& node;
  template <class T>
  void operator()(std::string_view name, T& value) {
    if (const XmlElement* child = node.Child(name)) Read(*child, value);
  }
};

template <class T>
void Read(const XmlElement& e, T& value) {
  if constexpr (XmlRecord<T>) {
    Reader reader{e};
    T::XmlFields(value, reader);
  } else if constexpr (IsVector<T>::value) {
    value.clear();
    for (const XmlElement& child : e.children) {
      typename T::value_type item{};
      Read(child, item);
      value.push_back(std::move(item));
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = e.text;
  } else if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T>) {
    FromText(e.text, value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    std::int64_t wide = 0;
    FromText(e.text, wide);
    CheckRange(std::in_range<T>(wide), e.text);
    value = static_cast<T>(wide);
  } else {
    std::uint64_t wide = 0;
    FromText(e.text, wide);
    CheckRange(std::in_range<T>(wide), e.text);
    value = static_cast<T>(wide);
  }
}

}  // namespace xml_detail

class XmlSerializeUtil {
 public:
  template <XmlRecord T>
  static std::string Serializer(const T& obj) {
    return xml_detail::WriteDocument(xml_detail::Element(T::XmlName, obj));
  }

  // Replaces the file; nothing happens for an empty path.
  template <XmlRecord T>
  static void SerializeToFile(const std::string& path, const T& o) {
    if (path.empty()) return;
    xml_detail::WriteWholeFile(path, Serializer(o));
  }

  template <XmlRecord T>
  static std::optional<T> Deserialize(std::istream& stream) {
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return Deserialize<T>(text);
  }

  template <XmlRecord T>
  static std::optional<T> Deserialize(std::string_view xml) {
    return FromRoot<T>(xml_detail::ReadDocument(xml.data(), xml.size(), T::XmlName));
  }

  // None when the file does not exist.
  template <XmlRecord T>
  static std::optional<T> DeserializeFromFile(const std::string& path) {
    if (!xml_detail::FileExists(path)) return std::nullopt;
    return Deserialize<T>(xml_detail::ReadWholeFile(path));
  }

  template <XmlRecord T>
  static std::optional<T> DeserializeXml(std::span<const std::uint8_t> bytes) {
    return FromRoot<T>(xml_detail::ReadDocument(bytes.data(), bytes.size(), T::XmlName));
  }

 private:
  template <class T>
  static std::optional<T> FromRoot(const std::optional<XmlElement>& root) {
    if (!root) return std::nullopt;
    T value{};
    xml_detail::Read(*root, value);
    return value;
  }
};

}  // namespace fw
