// The head of an HTTP answer as it comes off the wire, one line at a time:
// the status line, the header fields in order, and the two length fields the
// download handlers act on ("Content-Length", "Content-Range"). Interim heads
// (1xx) are dropped by the reader's owner through Reset. Bytes from the
// network: anything it cannot read leaves a field absent or marks the head
// malformed, never more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::web {

// "bytes first-last/total", "bytes first-last/*" or "bytes */total".
struct ContentRange {
  bool unsatisfied = false;  // "bytes */total": the range asked for is not in the resource
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::optional<std::uint64_t> total;  // absent for "*"
};

// Decimal digits only, at most 2^64 - 1; a list of equal values counts as one.
std::optional<std::uint64_t> ParseContentLength(std::string_view text);
std::optional<ContentRange> ParseContentRange(std::string_view text);

class ResponseHeadReader {
 public:
  // Heads larger than this, or with more fields, are malformed.
  static constexpr std::size_t kMaxBytes = 64 * 1024;
  static constexpr std::size_t kMaxFields = 256;

  // One line with or without its CR LF. True when the line ended the head
  // (the empty line after a status line).
  bool Feed(std::string_view line);
  void Reset();

  bool complete() const { return complete_; }
  bool malformed() const { return malformed_; }
  // 0 until a status line was read.
  int status() const { return status_; }
  const std::string& statusLine() const { return statusLine_; }
  const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
  // Case-insensitive; repeated fields joined with ", "; "" when absent.
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::optional<std::uint64_t> contentLength() const;
  std::optional<ContentRange> contentRange() const;

 private:
  int status_ = 0;
  std::string statusLine_;
  std::vector<std::pair<std::string, std::string>> fields_;
  std::size_t bytes_ = 0;
  bool complete_ = false;
  bool malformed_ = false;
};

// What a download that resumes a file of `have` bytes (it asked for
// "Range: bytes=<have>-") does with the answer: a 206 whose range starts at
// `have` appends; a 200 (the range was ignored) starts the file over, since
// what it held cannot be trusted to be the resource's start; an error answer
// (400 and up) drops its body; anything else (a 206 elsewhere, a redirect
// left unfollowed) writes nothing and stops, with the reason in `why`.
enum class ResumeAnswer { Append, Restart, Drop, Refuse };
ResumeAnswer ClassifyResumeAnswer(std::int64_t status, std::string_view contentRange, std::uint64_t have,
                                  std::string* why = nullptr);

// Whether the text is an HTTP token (a header field name), and whether it is a
// value that cannot end its line early (no CR, LF or NUL).
bool IsToken(std::string_view text);
bool IsSafeFieldValue(std::string_view text);

}  // namespace platform::web
