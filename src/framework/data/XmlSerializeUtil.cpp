/*
 * Turns XmlElement trees into document text and back through pugixml, and holds the file access
 * and value conversions that the header's templates call. Writing copies the tree into a pugi
 * document with Append and saves it. Reading parses the bytes, checks the root and copies it out
 * with Convert, so the result owns its strings and outlives the pugi document. Nothing is kept
 * between calls.
 */
#include "framework/data/XmlSerializeUtil.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/text/Format.h"

namespace fw {

const XmlElement* XmlElement::Child(std::string_view childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

namespace xml_detail {

namespace {

constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kSchema = "http://www.w3.org/2001/XMLSchema";

void Append(pugi::xml_node parent, const XmlElement& e) {
  pugi::xml_node node = parent.append_child(e.name.c_str());
  if (!e.text.empty()) node.text().set(e.text.c_str());
  for (const XmlElement& child : e.children) Append(node, child);
}

// Copies elements and text only; attributes and comments are dropped. Text split by a child or a
// CDATA section is joined, so a<b/>c gives the text "ac" and one child.
XmlElement Convert(pugi::xml_node node) {
  XmlElement e{node.name(), {}, {}};
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) {
      e.children.push_back(Convert(child));
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      e.text += child.value();
    }
  }
  return e;
}

[[noreturn]] void BadValue(std::string_view text, std::string_view kind) {
  throw std::runtime_error(Format("XmlSerializeUtil: \"{0}\" is no {1}", text, kind));
}

template <class T>
void ParseWith(std::string_view text, T& v, std::string_view kind) {
  // from_chars stops at the first character it cannot use, so the whole text must be consumed:
  // "12" passes, "12px" stops at 'p' and throws. Leading spaces and a plus sign are refused as
  // well, and so is a minus for an unsigned value.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) BadValue(text, kind);
}

template <class T>
std::string FloatText(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  // to_chars gives the shortest text that reads back to the same value, 0.1f as "0.1", which fits
  // well within 64 characters.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
  return std::string(buffer, result.ptr);
}

template <class T>
void FloatFrom(std::string_view text, T& v) {
  if (text == "NaN") v = std::numeric_limits<T>::quiet_NaN();
  else if (text == "INF") v = std::numeric_limits<T>::infinity();
  else if (text == "-INF") v = -std::numeric_limits<T>::infinity();
  else ParseWith(text, v, "number");
}

}  // namespace

std::string WriteDocument(const XmlElement& root) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  Append(doc, root);
  // The declaration is the document's first child, so the root is asked for as the document
  // element.
  pugi::xml_node top = doc.document_element();
  top.append_attribute("xmlns:xsi") = kSchemaInstance;
  top.append_attribute("xmlns:xsd") = kSchema;
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

std::optional<XmlElement> ReadDocument(const void* data, size_t size, std::string_view expectedRoot) {
  pugi::xml_document doc;
  // Text of nothing but white space is kept only where it is its parent's sole child: a string
  // field holding " " survives, while the indentation between elements does not become text.
  const pugi::xml_parse_result result =
      doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
  if (!result) {
    throw std::runtime_error(
        Format("XmlSerializeUtil: bad document at {0}: {1}", static_cast<std::int64_t>(result.offset),
               result.description()));
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) throw std::runtime_error("XmlSerializeUtil: the document has no root element");
  if (expectedRoot != root.name()) {
    throw std::runtime_error(Format("XmlSerializeUtil: <{0}> was not expected, the type is {1}", root.name(), expectedRoot));
  }
  // Tested after the name, so a nil root of another type still throws.
  if (std::string_view(root.attribute("xsi:nil").value()) == "true") return std::nullopt;
  return Convert(root);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code form returns false instead of throwing when the path cannot be examined. A
  // directory counts as no file.
  return std::filesystem::is_regular_file(path, ec);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(Format("XmlSerializeUtil: cannot read \"{0}\"", path));
  std::ostringstream text;
  // An empty file sets a failure on the string stream, not on the file, so it comes back as empty
  // text, which ReadDocument then rejects.
  text << file.rdbuf();
  if (file.bad()) throw std::runtime_error(Format("XmlSerializeUtil: cannot read \"{0}\"", path));
  return text.str();
}

void WriteWholeFile(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error(Format("XmlSerializeUtil: cannot write \"{0}\"", path));
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what is still buffered, so a full disk may show only here; the destructor
  // would hide that failure.
  file.close();
  if (!file) throw std::runtime_error(Format("XmlSerializeUtil: cannot write \"{0}\"", path));
}

std::string ToText(bool v) { return v ? "true" : "false"; }
std::string ToText(std::int64_t v) { return std::to_string(v); }
std::string ToText(std::uint64_t v) { return std::to_string(v); }
std::string ToText(double v) { return FloatText(v); }
std::string ToText(float v) { return FloatText(v); }

void FromText(std::string_view text, bool& v) {
  if (text == "true" || text == "1") v = true;
  else if (text == "false" || text == "0") v = false;
  else BadValue(text, "boolean");
}
void FromText(std::string_view text, std::int64_t& v) { ParseWith(text, v, "integer"); }
void FromText(std::string_view text, std::uint64_t& v) { ParseWith(text, v, "integer"); }
void FromText(std::string_view text, double& v) { FloatFrom(text, v); }
void FromText(std::string_view text, float& v) { FloatFrom(text, v); }

// Integers are parsed at 64 bits and narrowed by the caller, which passes the outcome of its range
// test: 300 for an 8-bit field parses, then throws here instead of wrapping to 44.
void CheckRange(bool fits, std::string_view text) {
  if (!fits) BadValue(text, "value of the field's width");
}

}  // namespace xml_detail

}  // namespace fw
