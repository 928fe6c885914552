// The report records' JSON: a small writer that appends straight into a text,
// writes invalid UTF-8 as U+FFFD, and counts as it goes the UTF-16 units the
// report server measures a batch in (an "é" is 1, an emoji 2). A dry run
// (no output) counts without writing, so that a record's size is known before
// it is placed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net {

class JsonRecordWriter {
 public:
  // Null `out`: count only.
  explicit JsonRecordWriter(std::string* out) : out_(out) {}

  void BeginObject() { Raw('{'); first_ = true; }
  void EndObject() { Raw('}'); first_ = false; }
  void Key(std::string_view name);
  // A key written out in full ahead: `,"name":` for a name that needs no
  // escape. Its comma is dropped where no comma belongs. Records write their
  // fixed keys this way, in one piece each.
  void KeyToken(std::string_view token);
  void Int(std::int64_t value);
  void String(std::string_view text);
  void StringArray(std::span<const std::string> texts);

  std::size_t units() const { return units_; }

 private:
  void Raw(char c) {
    if (out_) out_->push_back(c);
    ++units_;
  }
  void Raw(std::string_view text) {
    if (out_) out_->append(text);
    units_ += text.size();
  }
  void Comma() {
    if (!first_) Raw(',');
    first_ = false;
  }

  std::string* out_;
  std::size_t units_ = 0;
  bool first_ = true;
};

// The UTF-16 units of a UTF-8 text as the writer counts its characters
// (invalid bytes as one U+FFFD each).
std::size_t Utf16Units(std::string_view text);

}  // namespace net
