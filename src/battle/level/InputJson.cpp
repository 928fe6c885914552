/*
 * Turns JSON text into a flat list of nodes in document order and converts single nodes to numbers
 * on demand. The Parser fills the Document's node list and its store of unescaped keys, either for
 * a whole text or one root array item at a time. Number and string nodes are views into the
 * caller's text, so that text must outlive their use. Range and width checks wait until
 * ReadInteger or ReadFloat is called with the field's path, which goes into the error.
 */
#include "battle/level/InputJson.h"

#include <charconv>
#include <functional>
#include <tuple>
#include <limits>
#include <system_error>

namespace GameLogic::input_json {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lead byte carries the top bits and each following byte six more: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A single pass over the text; containers are kept on an explicit stack, so
// nesting depth costs memory, never the call stack.
class Parser {
 public:
  using ItemHandler = std::function<void(const Node& item)>;

  // With an item handler the root must be an array: each of its items is
  // handed over once complete and then dropped, so that only one item is
  // held at a time.
  Parser(std::string_view text, std::vector<Node>& nodes, std::deque<std::string>& keys, const ItemHandler* onItem)
      : s_(text), nodes_(nodes), keys_(keys), onItem_(onItem) {}

  // Each outer round reads one value and the inner loop closes the containers it completes. A
  // node's `end` is the index just past its last descendant, so a reader can jump over a subtree:
  // for [1,[2]] the nodes are root, 1, inner array and 2, with ends 4, 2, 4 and 4.
  bool Run() {
    if (onItem_ != nullptr) {
      SkipSpace();
      if (i_ >= s_.size() || s_[i_] != '[') return false;
    }
    std::string_view key;
    for (;;) {
      SkipSpace();
      if (i_ >= s_.size()) return false;
      const auto index = static_cast<std::uint32_t>(nodes_.size());
      // The parent counts the value before it is read, so `count` covers direct children only; for
      // [1,[2]] the root has 2.
      if (!open_.empty()) nodes_[open_.back()].count += 1;
      nodes_.push_back(Node{});
      nodes_.back().key = key;
      const char c = s_[i_];
      if (c == '{' || c == '[') {
        nodes_[index].kind = c == '{' ? Kind::Object : Kind::Array;
        ++i_;
        SkipSpace();
        // An empty container is closed here because the main loop expects a value after an opening
        // bracket or a comma. That is also why a trailing comma, as in [1,], is refused.
        if (i_ < s_.size() && s_[i_] == (c == '{' ? '}' : ']')) {
          ++i_;
          nodes_[index].end = index + 1;
          Completed();
        } else {
          open_.push_back(index);
          key = {};
          if (c == '{' && !Key(key)) return false;
          continue;
        }
      } else {
        if (!Scalar(nodes_[index])) return false;
        nodes_[index].end = index + 1;
        Completed();
      }
      // The value is complete: close what it completes, then find the next one.
      for (;;) {
        SkipSpace();
        // Once the root is closed only white space may follow; a second value makes the whole text
        // invalid.
        if (open_.empty()) return i_ == s_.size();
        if (i_ >= s_.size()) return false;
        Node& container = nodes_[open_.back()];
        if (s_[i_] == ',') {
          ++i_;
          key = {};
          if (container.kind == Kind::Object && !Key(key)) return false;
          break;
        }
        if (s_[i_] != (container.kind == Kind::Object ? '}' : ']')) return false;
        ++i_;
        container.end = static_cast<std::uint32_t>(nodes_.size());
        open_.pop_back();
        Completed();
      }
    }
  }

 private:
  // A value has just been completed; hands over an item of the root array.
  void Completed() {
    // One open container means that the value just closed is a direct item of the root array;
    // deeper values and the root itself do not qualify. The item is at index 1 because the list is
    // cut back to the root after each one, which also ends the life of the item's nodes and
    // resolved keys.
    if (onItem_ == nullptr || open_.size() != 1) return;
    (*onItem_)(nodes_[1]);
    nodes_.resize(1);
    keys_.clear();
  }

  void SkipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }

  bool Key(std::string_view& key) {
    SkipSpace();
    std::string_view raw;
    bool escaped = false;
    if (!String(raw, escaped)) return false;
    if (escaped) {
      // The store is a deque, so the string `key` points at stays in place when later keys are
      // added.
      std::string& resolved = keys_.emplace_back();
      if (!Unescape(raw, resolved)) return false;
      key = resolved;
    } else {
      key = raw;
    }
    SkipSpace();
    if (i_ >= s_.size() || s_[i_] != ':') return false;
    ++i_;
    return true;
  }

  // The raw contents between the quotes; escapes are checked for shape here
  // and resolved only where a text is needed.
  bool String(std::string_view& raw, bool& escaped) {
    if (i_ >= s_.size() || s_[i_] != '"') return false;
    const std::size_t start = ++i_;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '"') {
        raw = s_.substr(start, i_ - start);
        ++i_;
        return !escaped || ValidEscapes(raw);
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        escaped = true;
        // The escaped character is stepped over so that an escaped quote does not end the string.
        // A backslash at the very end moves past the text, which ends the loop and fails.
        i_ += 2;
      } else {
        ++i_;
      }
    }
    return false;
  }

  static bool ValidEscapes(std::string_view raw) {
    std::string ignored;
    return Unescape(raw, ignored);
  }

  static bool Hex4(std::string_view raw, std::size_t at, std::uint32_t& code) {
    if (at + 4 > raw.size()) return false;
    code = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
      const int v = HexValue(raw[k]);
      if (v < 0) return false;
      code = code * 16 + static_cast<std::uint32_t>(v);
    }
    return true;
  }

  static bool Unescape(std::string_view raw, std::string& out) {
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] != '\\') {
        out += raw[k];
        continue;
      }
      if (++k >= raw.size()) return false;
      switch (raw[k]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = 0;
          if (!Hex4(raw, k + 1, code)) return false;
          k += 4;
          if (code >= 0xDC00 && code <= 0xDFFF) return false;
          if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            // The length test comes first, so that the two characters after the high half exist
            // before they are looked at.
            if (k + 2 >= raw.size() || raw[k + 1] != '\\' || raw[k + 2] != 'u' || !Hex4(raw, k + 3, low) ||
                low < 0xDC00 || low > 0xDFFF) {
              return false;
            }
            k += 6;
            // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // half without its partner is refused above.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return true;
  }

  bool Scalar(Node& node) {
    const char c = s_[i_];
    if (c == '"') {
      bool escaped = false;
      node.kind = Kind::String;
      return String(node.text, escaped);
    }
    if (c == '-' || IsDigit(c)) return Number(node);
    for (const auto& [word, kind, truth] : {std::tuple{std::string_view("true"), Kind::Boolean, true},
                                            std::tuple{std::string_view("false"), Kind::Boolean, false},
                                            std::tuple{std::string_view("null"), Kind::Null, false}}) {
      // Only the prefix is compared; in a text such as truex the leftover x is refused by Run,
      // which expects a comma, a closing bracket or the end.
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        node.kind = kind;
        node.truth = truth;
        return true;
      }
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool Number(Node& node) {
    const std::size_t start = i_;
    const bool negative = s_[i_] == '-';
    if (negative) ++i_;
    if (i_ >= s_.size() || !IsDigit(s_[i_])) return false;
    // A leading zero stands alone: in 01 the number ends after the 0 and Run refuses the 1.
    if (s_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    bool fraction = false;
    if (i_ < s_.size() && s_[i_] == '.') {
      fraction = true;
      if (++i_ >= s_.size() || !IsDigit(s_[i_])) return false;
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      fraction = true;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ >= s_.size() || !IsDigit(s_[i_])) return false;
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    node.text = s_.substr(start, i_ - start);
    // The kind follows the spelling, not the value: 1.0 and 1e2 are Float and so no integer for
    // ReadInteger, while -0 is Integer.
    node.kind = fraction ? Kind::Float : (negative ? Kind::Integer : Kind::Unsigned);
    return true;
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::vector<Node>& nodes_;
  std::deque<std::string>& keys_;
  const ItemHandler* onItem_;
  // Containers still open, outermost first. They are held as indexes because adding a node can
  // move the list's storage.
  std::vector<std::uint32_t> open_;
};

// from_chars stops quietly at the first character it cannot use, so the end pointer is compared
// too: 12x gives false, not 12.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

void AppendInteger(std::string& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters, sign included, so the conversion cannot run out
  // of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// A failed parse leaves the document empty, never holding part of a tree.
bool Document::Parse(std::string_view text) {
  nodes_.clear();
  keys_.clear();
  Parser parser(text, nodes_, keys_, nullptr);
  if (parser.Run()) return true;
  nodes_.clear();
  keys_.clear();
  return false;
}

// A false result can come after items have already been handed over, so a caller must hold back
// their effects until the call returns. The nodes are gone by then, and anything needed later has
// to be copied inside `onItem`.
bool Document::ParseArrayItems(std::string_view text, const std::function<void(const Node& item)>& onItem) {
  nodes_.clear();
  keys_.clear();
  Parser parser(text, nodes_, keys_, &onItem);
  const bool parsed = parser.Run();
  nodes_.clear();
  keys_.clear();
  return parsed;
}

// With duplicate keys the last one wins: in {"a":1,"a":2} the key a finds 2. Null when no member
// matches.
const Node* Document::Find(const Node& object, std::string_view key) const {
  const Node* found = nullptr;
  ForEachChild(object, [&](const Node& member) {
    if (member.key == key) found = &member;
  });
  return found;
}

// ReadInteger and ReadFloat carry on as if this never returns, so it has to throw.
void WrongKind(const fw::JsonPath& path, std::string_view kind) { fw::json_detail::WrongKind(path, kind); }

// Fills just one of the two values and tells which in `isSigned`. A number without a minus sign is
// checked only against `high` and one with it only against `low`, as neither can cross the other
// bound. With a `low` of 0, -1 is refused but -0 passes as 0.
void ReadInteger(const Node& node, std::int64_t low, std::uint64_t high, std::int64_t& signedValue,
                 std::uint64_t& unsignedValue, bool& isSigned, const fw::JsonPath& path) {
  // An integer past 64 bits is no integer to a JSON reader: it reads as a float.
  if (node.kind == Kind::Unsigned) {
    if (!ParseWhole(node.text, unsignedValue)) WrongKind(path, "integer");
    if (unsignedValue > high) WrongKind(path, "integer of the field's width");
    isSigned = false;
    return;
  }
  if (node.kind != Kind::Integer || !ParseWhole(node.text, signedValue)) WrongKind(path, "integer");
  if (signedValue < low) WrongKind(path, "integer of the field's width");
  isSigned = true;
}

float ReadFloat(const Node& node, const fw::JsonPath& path) {
  if (node.kind != Kind::Integer && node.kind != Kind::Unsigned && node.kind != Kind::Float) {
    WrongKind(path, "number");
  }
  float value = 0.0f;
  const char* first = node.text.data();
  const char* last = first + node.text.size();
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc()) return value;
  // Out of range both ways: a number too small for a float reads as its zero.
  double wide = 0.0;
  // from_chars reports overflow and underflow alike, so the wider type tells them apart: 1e-60
  // fits a double and lies below 1, giving 0, while 1e60 goes on to the throw.
  if (std::from_chars(first, last, wide).ec == std::errc() && std::fabs(wide) < 1.0) {
    return static_cast<float>(wide);
  }
  throw fw::JsonFieldError(path.str() + ": a number lies outside the float range");
}

}  // namespace GameLogic::input_json
