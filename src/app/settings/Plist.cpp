/*
 * Converts between property-list XML and PlistDict. ReadPlist parses the text, measures its
 * nesting and only then lets ReadTopDict convert the entries through the mutually recursive
 * Convert and ConvertDict. Problems below the top level travel as PlistError up to ReadTopDict,
 * which records the message, marks the result damaged and goes on with the remaining entries.
 * WritePlist goes the other way, through AppendDict and AppendValue, and throws when a text cannot
 * be held in XML.
 */
#include "app/settings/Plist.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "app/settings/NumberText.h"
#include "framework/text/Base64.h"
#include "framework/text/Format.h"

namespace app {
namespace {

PlistData Base64Decode(std::string_view text) {
  auto bytes = fw::Base64Decode(text);
  if (!bytes) throw PlistError("invalid Base64 text in a \"data\" element");
  return std::move(*bytes);
}

// Reads exactly n digits and moves the view past them. On failure the view stays where it was, so
// ParseDate can chain these calls with && and stop at the first mismatch.
bool ReadDigits(std::string_view& text, size_t n, int& value) {
  if (text.size() < n) return false;
  value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(n);
  return true;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// "YYYY-MM-DDThh:mm:ss[.fraction][Z|(+|-)hh:mm]"; without a zone the time is UTC.
PlistDate ParseDate(std::string_view original) {
  std::string_view t = original;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\t' || t.front() == '\r')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
  int year, month, day, hour, minute, second;
  bool ok = ReadDigits(t, 4, year) && Expect(t, '-') && ReadDigits(t, 2, month) && Expect(t, '-') &&
            ReadDigits(t, 2, day) && Expect(t, 'T') && ReadDigits(t, 2, hour) && Expect(t, ':') &&
            ReadDigits(t, 2, minute) && Expect(t, ':') && ReadDigits(t, 2, second);
  std::int64_t ticks = 0;
  if (ok && !t.empty() && t.front() == '.') {
    t.remove_prefix(1);
    int digits = 0;
    while (!t.empty() && t.front() >= '0' && t.front() <= '9') {
      // Ticks count units of a ten-millionth of a second, seven digits. ".25" gives 25 after two
      // digits, and the padding loop below multiplies by ten five times, to 2500000. Digits after
      // the seventh are read but dropped, not rounded.
      if (digits < 7) ticks = ticks * 10 + (t.front() - '0');
      ++digits;
      t.remove_prefix(1);
    }
    if (digits == 0) ok = false;
    for (; digits < 7; ++digits) ticks *= 10;
  }
  int offsetMinutes = 0;
  if (ok && !t.empty()) {
    // The whole rest must be "Z"; anything after it makes the date unreadable.
    if (t == "Z") {
      t.remove_prefix(1);
    } else if (t.front() == '+' || t.front() == '-') {
      int sign = t.front() == '-' ? -1 : 1;
      t.remove_prefix(1);
      int oh, om;
      ok = ReadDigits(t, 2, oh) && Expect(t, ':') && ReadDigits(t, 2, om) && t.empty();
      offsetMinutes = sign * (oh * 60 + om);
    } else {
      ok = false;
    }
  }
  std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                  std::chrono::day(static_cast<unsigned>(day))};
  // ymd.ok() refuses days that the month does not have, such as 30 February. A leap second written
  // as 60 is refused too.
  if (!ok || !ymd.ok() || hour > 23 || minute > 59 || second > 59) {
    throw PlistError(fw::Format("cannot read `{0}' as a date", std::string(original)));
  }
  using namespace std::chrono;
  // The offset is subtracted to get UTC: 12:00:00+02:00 has an offset of 120 minutes and becomes
  // 10:00:00. The offset itself is not kept, and FormatDate writes the time back with "Z".
  auto time = time_point_cast<PlistDate::duration>(sys_days(ymd)) + hours(hour) + minutes(minute) + seconds(second) -
              minutes(offsetMinutes);
  return time + PlistDate::duration(ticks);
}

std::string FormatDate(PlistDate date) {
  using namespace std::chrono;
  // floor rounds towards the past, so the rest of the day is never negative. One second before
  // 1970 gives 1969-12-31 and a rest of 23:59:59, where truncation would give 1970-01-01 and minus
  // one second.
  auto days = floor<std::chrono::days>(date);
  year_month_day ymd(days);
  auto rest = date - days;
  auto h = duration_cast<hours>(rest);
  rest -= h;
  auto m = duration_cast<minutes>(rest);
  rest -= m;
  auto s = duration_cast<seconds>(rest);
  rest -= s;
  std::string out = fw::Format("{0:D4}-{1:D2}-{2:D2}T{3:D2}:{4:D2}:{5:D2}", static_cast<int>(ymd.year()),
                               static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), h.count(),
                               m.count(), s.count());
  if (rest.count() != 0) {
    // Seven digits with leading zeros keep the place value: 2500000 ticks become ".25" and 5000
    // ticks become ".0005". The loop ends because the count is not zero.
    std::string fraction = fw::Format("{0:D7}", rest.count());
    while (fraction.back() == '0') fraction.pop_back();
    out += '.';
    out += fraction;
  }
  out += 'Z';
  return out;
}

// Declared ahead because ConvertDict and Convert call each other. The recursion has no limit of
// its own and relies on the depth check in ReadPlist.
std::optional<PlistValue> Convert(const pugi::xml_node& node);

// The view points into the parsed document, so text that is to be kept must be copied into a
// string, as the callers do.
std::string_view Text(const pugi::xml_node& node) { return node.text().get(); }

// Walks the "key", value pairs of a nested "dict"; any problem fails the whole value.
PlistDict ConvertDict(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> children;
  for (auto child : node.children()) {
    if (child.type() == pugi::node_element) children.push_back(child);
  }
  if (children.size() % 2 != 0) throw PlistError("Dictionary elements must have an even number of child nodes");
  PlistDict dict;
  for (size_t i = 0; i < children.size(); i += 2) {
    if (std::strcmp(children[i].name(), "key") != 0) throw PlistError("expected a key node");
    std::string key(Text(children[i]));
    for (const auto& entry : dict) {
      // Stricter than the top level, where the first value is kept: here the exception discards
      // the whole top-level entry that contains this dictionary.
      if (entry.key == key) throw PlistError(fw::Format("duplicate key `{0}'", key));
    }
    if (auto value = Convert(children[i + 1])) dict.push_back({std::move(key), std::move(*value)});
  }
  return dict;
}

// None for "null": the entry or element holding it is left out.
std::optional<PlistValue> Convert(const pugi::xml_node& node) {
  std::string_view name = node.name();
  if (name == "string") return PlistValue{std::string(Text(node))};
  if (name == "integer") {
    // A number beyond 32 bits, such as 3000000000, is an error and not a wrapped value; at the top
    // level its entry is skipped and reported.
    auto value = ParseInt32(Text(node));
    if (!value) throw PlistError(fw::Format("cannot read `{0}' as an integer", std::string(Text(node))));
    return PlistValue{*value};
  }
  if (name == "real") {
    // Group separators stay disallowed in the file, so "1,5" is an error instead of being read as
    // 15.
    auto value = ParseDouble(Text(node));
    if (!value) throw PlistError(fw::Format("cannot read `{0}' as a real", std::string(Text(node))));
    return PlistValue{*value};
  }
  if (name == "true") return PlistValue{true};
  if (name == "false") return PlistValue{false};
  if (name == "null") return std::nullopt;
  if (name == "date") return PlistValue{ParseDate(Text(node))};
  if (name == "data") return PlistValue{Base64Decode(Text(node))};
  if (name == "array") {
    PlistArray array;
    for (auto child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (auto value = Convert(child)) array.push_back(std::move(*value));
    }
    return PlistValue{std::move(array)};
  }
  if (name == "dict") return PlistValue{ConvertDict(node)};
  throw PlistError(fw::Format("Plist Node `{0}' is not supported", std::string(name)));
}

// The top-level "dict": a bad pair is reported and skipped, and reading goes on
// with the next element that is a "key".
void ReadTopDict(const pugi::xml_node& node, PlistReadResult& result) {
  std::vector<pugi::xml_node> children;
  for (auto child : node.children()) {
    if (child.type() == pugi::node_element) children.push_back(child);
  }
  auto report = [&](std::string message) {
    result.errors.push_back(std::move(message));
    result.damaged = true;
  };
  // An odd count is reported but does not stop the reading, since the pairs around the stray
  // element may still be good.
  if (children.size() % 2 != 0) report("Dictionary elements must have an even number of child nodes");
  for (size_t i = 0; i < children.size();) {
    if (std::strcmp(children[i].name(), "key") != 0) {
      report(fw::Format("expected a key node, found `{0}'", children[i].name()));
      // Moving by one element finds the pairs again. With key a, integer, stray string, key b,
      // integer, the string at index 2 is reported and b is read from index 3.
      ++i;
      continue;
    }
    std::string key(Text(children[i]));
    if (i + 1 == children.size()) {
      report(fw::Format("key `{0}' has no value", key));
      break;
    }
    const pugi::xml_node value = children[i + 1];
    // Advanced before the value is looked at, so the duplicate branch and a failed conversion both
    // go on with the next pair.
    i += 2;
    bool duplicate = false;
    // Compared with the stored entries only: when the first value of a key could not be read, a
    // later pair with the same key is accepted.
    for (const auto& entry : result.dict) duplicate = duplicate || entry.key == key;
    if (duplicate) {
      report(fw::Format("duplicate key `{0}'; the first value is kept", key));
      continue;
    }
    try {
      // The key is moved only after Convert has returned, so the handler below can still name it
      // when the conversion throws.
      if (auto converted = Convert(value)) result.dict.push_back({std::move(key), std::move(*converted)});
    } catch (const PlistError& e) {
      report(fw::Format("{0}; entry `{1}' skipped", e.what(), key));
    }
  }
}

void Indent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

void AppendEscaped(std::string& out, std::string_view text) {
  // Checked before the first character is appended. Escaping would not help, because XML 1.0
  // forbids these characters as numeric references too.
  if (!IsXmlText(text)) throw PlistError("the text holds a character that XML 1.0 does not allow");
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // A raw carriage return would read back as a line feed.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

// Without `escape` the text goes out as it stands, which suits numbers, dates and Base64, as they
// hold no markup characters. Strings and keys must pass true. Empty text gives the short form,
// such as "<true />", which also serves for empty containers.
void AppendElement(std::string& out, int level, std::string_view name, std::string_view text, bool escape) {
  Indent(out, level);
  if (text.empty()) {
    out += '<';
    out += name;
    out += " />\n";
    return;
  }
  out += '<';
  out += name;
  out += '>';
  if (escape) {
    AppendEscaped(out, text);
  } else {
    out += text;
  }
  out += "</";
  out += name;
  out += ">\n";
}

void AppendValue(std::string& out, int level, const PlistValue& value);

void AppendDict(std::string& out, int level, const PlistDict& dict) {
  if (dict.empty()) {
    AppendElement(out, level, "dict", "", false);
    return;
  }
  Indent(out, level);
  out += "<dict>\n";
  for (const auto& entry : dict) {
    AppendElement(out, level + 1, "key", entry.key, true);
    // The value must directly follow its key at the same level, since the reader pairs elements by
    // position.
    AppendValue(out, level + 1, entry.value);
  }
  Indent(out, level);
  out += "</dict>\n";
}

void AppendValue(std::string& out, int level, const PlistValue& value) {
  struct Visitor {
    std::string& out;
    int level;
    void operator()(std::monostate) const { AppendElement(out, level, "string", "", false); }
    void operator()(std::int32_t v) const { AppendElement(out, level, "integer", std::to_string(v), false); }
    void operator()(float v) const { AppendElement(out, level, "real", fw::ShortestFloat(static_cast<double>(v)), false); }
    void operator()(double v) const { AppendElement(out, level, "real", fw::ShortestFloat(v), false); }
    // The element name carries the value, so the element has no text.
    void operator()(bool v) const { AppendElement(out, level, v ? "true" : "false", "", false); }
    void operator()(const std::string& v) const { AppendElement(out, level, "string", v, true); }
    void operator()(PlistDate v) const { AppendElement(out, level, "date", FormatDate(v), false); }
    void operator()(const PlistData& v) const { AppendElement(out, level, "data", fw::Base64Encode(v), false); }
    void operator()(const PlistArray& v) const {
      if (v.empty()) {
        AppendElement(out, level, "array", "", false);
        return;
      }
      Indent(out, level);
      out += "<array>\n";
      for (const auto& item : v) AppendValue(out, level + 1, item);
      Indent(out, level);
      out += "</array>\n";
    }
    void operator()(const PlistDict& v) const { AppendDict(out, level, v); }
  };
  std::visit(Visitor{out, level}, value.value);
}

}  // namespace

// Decodes the UTF-8 by hand and tests each code point. The bytes C3 A9 give 3 from the first byte,
// then 3 << 6 | 0x29 = 0xE9, which is allowed. Empty text is valid.
bool IsXmlText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    std::uint32_t c = *p;
    int extra = 0;
    if (c < 0x80) {
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07;
      extra = 3;
    } else {
      return false;
    }
    // Tested before the continuation bytes are read, so a sequence cut off at the end of the text
    // is refused without reading past it.
    if (end - p < extra + 1) return false;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      c = c << 6 | (p[i] & 0x3F);
    }
    // Overlong forms.
    if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000)) return false;
    // Refuses control characters other than tab, line feed and carriage return, and also
    // surrogates, U+FFFE, U+FFFF and values above U+10FFFF, which a four-byte form could otherwise
    // express.
    bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                   (c >= 0x10000 && c <= 0x10FFFF);
    if (!allowed) return false;
    p += extra + 1;
  }
  return true;
}

namespace {

// The element nesting below `root` (root itself is level 1), walked without
// recursion so that any depth can be measured; stops once past `limit`.
size_t NestingDepth(const pugi::xml_node& root, size_t limit) {
  // Leaf elements count as levels: a root "dict" holding an "array" with one "integer" measures 3.
  size_t depth = 1;
  size_t deepest = 1;
  pugi::xml_node node = root;
  auto firstElement = [](pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
  };
  // A depth-first walk: down to the first child element if there is one, otherwise up until an
  // ancestor has another sibling. The result is exact up to `limit`; beyond it, the walk stops at
  // limit + 1.
  while (deepest <= limit) {
    if (pugi::xml_node child = firstElement(node.first_child())) {
      node = child;
      deepest = std::max(deepest, ++depth);
      continue;
    }
    while (node != root && !firstElement(node.next_sibling())) {
      node = node.parent();
      --depth;
    }
    // Back at the root, the tree is finished. Stopping here also keeps the walk from going on to
    // the root's own siblings.
    if (node == root) break;
    node = firstElement(node.next_sibling());
  }
  return deepest;
}

}  // namespace

PlistReadResult ReadPlist(std::string_view text) {
  PlistReadResult result;
  // Blank text is an empty store and not damage, so the next save keeps no copy of it.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return result;
  // Owns the nodes and texts used below, so what goes into the result has to be copied out of it.
  // The parse flags keep text made only of white space when it is an element's sole content, so a
  // stored " " is not lost.
  pugi::xml_document doc;
  // No document type processing: nothing outside the text is ever fetched.
  auto parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                                pugi::encoding_utf8);
  if (!parsed) {
    result.errors.push_back(fw::Format("not a well-formed XML document: {0} at offset {1}", parsed.description(),
                                       static_cast<std::int64_t>(parsed.offset)));
    result.damaged = true;
    return result;
  }
  // Takes the first element inside the document element, whose own name is not checked. An empty
  // document element leaves root null and is reported as damage.
  pugi::xml_node root = doc.document_element().first_child();
  while (root && root.type() != pugi::node_element) root = root.next_sibling();
  if (!root || std::strcmp(root.name(), "dict") != 0) {
    result.errors.push_back("the root value is not a \"dict\"");
    result.damaged = true;
    return result;
  }
  // Values are read by recursion: a file nested past the cap is refused whole.
  if (NestingDepth(root, kMaxPlistDepth) > kMaxPlistDepth) {
    result.errors.push_back(fw::Format("the values nest deeper than {0} levels", static_cast<std::int64_t>(kMaxPlistDepth)));
    result.damaged = true;
    return result;
  }
  ReadTopDict(root, result);
  return result;
}

// The text is returned only when complete: a PlistError from a key or string leaves the caller
// with nothing to write, so SaveInternal calls this before it touches the file.
std::string WritePlist(const PlistDict& dict) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<plist version=\"1.0\">\n";
  AppendDict(out, 1, dict);
  out += "</plist>";
  return out;
}

}  // namespace app
