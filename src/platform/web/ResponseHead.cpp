/*
 * Reads an HTTP answer's head line by line and interprets its length fields. Feed takes the status
 * line first, then collects fields until the empty line; from then on, or once a line is
 * malformed, it ignores input until Reset. The lookups join repeated fields, and the parsers turn
 * that text into numbers or nothing. ClassifyResumeAnswer uses the range parser to decide what a
 * resumed download does with its body.
 */
#include "platform/web/ResponseHead.h"

#include <cctype>
#include <string>

namespace platform::web {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::optional<std::uint64_t> ParseDigits(std::string_view s) {
  // The largest 64-bit value has 20 digits. Longer text is refused even when the extra digits are
  // leading zeros.
  if (s.empty() || s.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so nothing wraps: after 1844674407370955161 a further 5 still
    // fits, a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

// With `have` at 500, "bytes 500-999/1000" appends and "bytes 0-999/1000" is refused. `why` is
// written only for Refuse, so callers must not read it after the other answers.
ResumeAnswer ClassifyResumeAnswer(std::int64_t status, std::string_view contentRange, std::uint64_t have,
                                  std::string* why) {
  if (status >= 400) return ResumeAnswer::Drop;
  if (status == 200) return ResumeAnswer::Restart;
  if (status == 206) {
    const auto range = ParseContentRange(contentRange);
    if (range && !range->unsatisfied && range->first == have) return ResumeAnswer::Append;
    if (why) *why = "the answer's range \"" + std::string(contentRange) + "\" does not start at " + std::to_string(have);
    return ResumeAnswer::Refuse;
  }
  if (why) *why = "unexpected answer " + std::to_string(status);
  return ResumeAnswer::Refuse;
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The 0x80 test comes first because isalnum follows the locale and could accept bytes outside
    // ASCII.
    if (c >= 0x80 || !(std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos))
      return false;
  }
  return true;
}

bool IsSafeFieldValue(std::string_view text) {
  // The explicit length 3 keeps the NUL in the set; a view made from the bare literal would end
  // before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::uint64_t> ParseContentLength(std::string_view text) {
  // "5, 5" is one length sent twice; differing values are no length at all.
  std::optional<std::uint64_t> result;
  while (true) {
    std::size_t comma = text.find(',');
    // Without a comma, substr takes all that is left. An empty item, as in "5,", yields no digits
    // and so voids the whole list.
    auto value = ParseDigits(Trim(text.substr(0, comma)));
    if (!value || (result && *result != *value)) return std::nullopt;
    result = value;
    if (comma == std::string_view::npos) return result;
    text.remove_prefix(comma + 1);
  }
}

std::optional<ContentRange> ParseContentRange(std::string_view text) {
  text = Trim(text);
  if (text.size() < 6 || !EqualNoCase(text.substr(0, 6), "bytes ")) return std::nullopt;
  text = Trim(text.substr(6));
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view range = text.substr(0, slash);
  std::string_view total = text.substr(slash + 1);
  ContentRange out;
  if (total != "*") {
    // Not trimmed again, so a space next to the slash makes the range unreadable.
    out.total = ParseDigits(total);
    if (!out.total) return std::nullopt;
  }
  if (range == "*") {
    if (!out.total) return std::nullopt;
    out.unsatisfied = true;
    return out;
  }
  std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto first = ParseDigits(range.substr(0, dash));
  auto last = ParseDigits(range.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  // `last` is inclusive: "0-9/10" covers the whole resource, while "0-10/10" points past its end.
  if (out.total && *last >= *out.total) return std::nullopt;
  out.first = *first;
  out.last = *last;
  return out;
}

// False means either "more lines needed" or "malformed", so the caller has to check malformed() as
// well, as OnHeader does.
bool ResponseHeadReader::Feed(std::string_view line) {
  if (complete_ || malformed_) return false;
  // Counted before the line ending is stripped, so line breaks use up the limit too.
  bytes_ += line.size();
  if (bytes_ > kMaxBytes) {
    malformed_ = true;
    return false;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (status_ == 0) {
    // "HTTP/1.1 200 OK", "HTTP/2 404"
    if (line.size() < 10 || line.substr(0, 5) != "HTTP/") {
      malformed_ = true;
      return false;
    }
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) {
      malformed_ = true;
      return false;
    }
    std::string_view code = line.substr(space + 1, 3);
    if (!(code[0] >= '1' && code[0] <= '9' && std::isdigit(static_cast<unsigned char>(code[1])) &&
          std::isdigit(static_cast<unsigned char>(code[2]))) ||
        (line.size() > space + 4 && line[space + 4] != ' ')) {
      malformed_ = true;
      return false;
    }
    // The first digit was checked to be 1 to 9, so a status that was read is never 0, the value
    // that marks a missing status line.
    status_ = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    statusLine_ = std::string(line);
    return false;
  }
  if (line.empty()) {
    complete_ = true;
    return true;
  }
  if (line.front() == ' ' || line.front() == '\t') {
    // A folded continuation of the field before.
    if (fields_.empty()) {
      malformed_ = true;
      return false;
    }
    // Folded text joins with a single space: "a" followed by a line "   b" gives "a b".
    std::string& value = fields_.back().second;
    std::string_view more = Trim(line);
    if (!more.empty()) {
      if (!value.empty()) value += ' ';
      value += more;
    }
    return false;
  }
  std::size_t colon = line.find(':');
  // IsToken also refuses an empty name and a space before the colon.
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)) || fields_.size() >= kMaxFields) {
    malformed_ = true;
    return false;
  }
  fields_.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
  return false;
}

// Clears the byte count too, so the limits apply to each head separately, not to a chain of
// redirects.
void ResponseHeadReader::Reset() { *this = ResponseHeadReader(); }

std::string ResponseHeadReader::Get(std::string_view name) const {
  std::string out;
  // A flag rather than a test for empty `out`, so that an empty first value still gets its
  // separator.
  bool found = false;
  for (const auto& [key, value] : fields_) {
    if (!EqualNoCase(key, name)) continue;
    if (found) out += ", ";
    out += value;
    found = true;
  }
  return out;
}

bool ResponseHeadReader::Has(std::string_view name) const {
  for (const auto& field : fields_)
    if (EqualNoCase(field.first, name)) return true;
  return false;
}

std::optional<std::uint64_t> ResponseHeadReader::contentLength() const {
  if (!Has("Content-Length")) return std::nullopt;
  // Two fields of "5" arrive here as "5, 5" and count as 5. An unreadable length looks the same as
  // an absent one.
  return ParseContentLength(Get("Content-Length"));
}

std::optional<ContentRange> ResponseHeadReader::contentRange() const {
  if (!Has("Content-Range")) return std::nullopt;
  // Repeated fields do not collapse here: the joined text fails to parse, even when both are
  // equal.
  return ParseContentRange(Get("Content-Range"));
}

}  // namespace platform::web
