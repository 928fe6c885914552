/*
 * Checks how the text of an HTTP response head becomes values: the parsers for Content-Length and
 * Content-Range, the ResponseHeadReader that is fed one line at a time, and the decision on how to
 * go on with a partly held download. For bad input the parsers answer an empty optional, the
 * reader sets a malformed flag, and ClassifyResumeAnswer gives a reason in words.
 */
#include "platform/web/ResponseHead.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::web {
namespace {

// Blanks around the number and a repeated equal value are accepted. 18446744073709551615 is 2^64 -
// 1, the largest uint64_t, so one more overflows and is refused, not wrapped. Signs, exponents and
// hex are refused because only decimal digits count.
TEST(ResponseHead, ContentLength) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 0},
      {"1048576", 1048576},
      {" 42 ", 42},
      {"42, 42", 42},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"42, 43", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseContentLength(c.text), c.value) << c.text;
}

// Positions are inclusive and start at 0, so the last one must be below the total: 500-999/1000
// passes but 0-1000/1000 does not. A star for the total leaves it empty, a star for the range
// marks it unsatisfied, and both at once are refused.
TEST(ResponseHead, ContentRange) {
  struct Case {
    const char* text;
    bool valid;
    bool unsatisfied = false;
    std::uint64_t first = 0, last = 0;
    std::optional<std::uint64_t> total = std::nullopt;
  } cases[] = {
      {"bytes 0-99/1000", true, false, 0, 99, 1000},
      {"bytes 500-999/1000", true, false, 500, 999, 1000},
      {"BYTES 0-0/1", true, false, 0, 0, 1},
      {"bytes 0-99/*", true, false, 0, 99, std::nullopt},
      {"bytes */1048576", true, true, 0, 0, 1048576},
      {"bytes */*", false},
      {"bytes 99-0/1000", false},
      {"bytes 0-1000/1000", false},
      {"bytes 0-99", false},
      {"items 0-99/1000", false},
      {"bytes -5/1000", false},
      {"bytes 0-99/99999999999999999999", false},
      {"", false},
  };
  for (const Case& c : cases) {
    auto range = ParseContentRange(c.text);
    ASSERT_EQ(range.has_value(), c.valid) << c.text;
    if (!range) continue;
    EXPECT_EQ(range->unsatisfied, c.unsatisfied) << c.text;
    EXPECT_EQ(range->first, c.first) << c.text;
    EXPECT_EQ(range->last, c.last) << c.text;
    EXPECT_EQ(range->total, c.total) << c.text;
  }
}

TEST(ResponseHead, ReadsAHeadLineByLine) {
  ResponseHeadReader reader;
  for (const char* line : {"HTTP/1.1 206 Partial Content\r\n", "Content-Length: 100\r\n",
                           "Content-Range: bytes 900-999/1000\r\n", "X-Multi: a\r\n", "x-multi: b\r\n",
                           "X-Folded: one\r\n", "  two\r\n"}) {
    // Feed returns true only for the blank line that ends the head. A line that starts with a
    // blank continues the field before it, joined by one space, while repeated fields are joined
    // with a comma whatever the case of their names.
    EXPECT_FALSE(reader.Feed(line)) << line;
  }
  EXPECT_TRUE(reader.Feed("\r\n"));
  EXPECT_TRUE(reader.complete());
  EXPECT_FALSE(reader.malformed());
  EXPECT_EQ(reader.status(), 206);
  EXPECT_EQ(reader.statusLine(), "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(reader.contentLength(), 100u);
  EXPECT_EQ(reader.contentRange()->first, 900u);
  EXPECT_EQ(reader.Get("X-MULTI"), "a, b");
  EXPECT_EQ(reader.Get("X-Folded"), "one two");
  EXPECT_EQ(reader.Get("Absent"), "");
  reader.Reset();
  EXPECT_EQ(reader.status(), 0);
  EXPECT_TRUE(reader.fields().empty());
}

TEST(ResponseHead, MalformedHeads) {
  const std::vector<std::vector<std::string>> heads = {
      {"HTTP/1.1 20 OK\r\n"},
      {"HTP/1.1 200 OK\r\n"},
      {"HTTP/1.1 2000 OK\r\n"},
      {"garbage\r\n"},
      {"HTTP/1.1 200 OK\r\n", "no colon here\r\n"},
      {"HTTP/1.1 200 OK\r\n", "Bad Name: x\r\n"},
      {"HTTP/1.1 200 OK\r\n", std::string(ResponseHeadReader::kMaxBytes, 'a') + ": b\r\n"},
  };
  // The last row's name alone fills kMaxBytes, so its line breaks the size limit. Once malformed,
  // a reader does not report a finished head, even on the blank line.
  for (const auto& head : heads) {
    ResponseHeadReader reader;
    for (const auto& line : head) reader.Feed(line);
    EXPECT_TRUE(reader.malformed()) << head.back().substr(0, 40);
    EXPECT_FALSE(reader.Feed("\r\n"));
  }
  ResponseHeadReader h2;
  // HTTP/2 status lines have no minor version and no reason phrase.
  h2.Feed("HTTP/2 404\r\n");
  EXPECT_FALSE(h2.malformed());
  EXPECT_EQ(h2.status(), 404);
}

}  // namespace
}  // namespace platform::web

namespace platform::web {
namespace {

TEST(ResponseHead, ResumeAnswers) {
  struct Row {
    std::int64_t status;
    const char* contentRange;
    std::uint64_t have;
    ResumeAnswer answer;
  };
  // A 206 is appended only when its range starts at the count of bytes already held: with 500
  // held, 500-999 fits and 0-999 does not. A 206 without a range is refused even when nothing is
  // held, since its place in the content is unknown.
  const Row rows[] = {
      {206, "bytes 500-999/1000", 500, ResumeAnswer::Append},    // the range starts at what is held
      {206, "bytes 0-999/1000", 500, ResumeAnswer::Refuse},      // a range elsewhere
      {206, "bytes */1000", 500, ResumeAnswer::Refuse},          // no range at all
      {206, "", 0, ResumeAnswer::Refuse},
      {200, "", 500, ResumeAnswer::Restart},                     // the range was ignored
      {416, "bytes */1000", 1000, ResumeAnswer::Drop},
      {404, "", 0, ResumeAnswer::Drop},
      {304, "", 0, ResumeAnswer::Refuse},
      {0, "", 0, ResumeAnswer::Refuse},
  };
  for (const Row& row : rows) {
    std::string why;
    EXPECT_EQ(ClassifyResumeAnswer(row.status, row.contentRange, row.have, &why), row.answer)
        << row.status << " " << row.contentRange;
    // The reason is filled for a refusal and left empty otherwise.
    EXPECT_EQ(why.empty(), row.answer != ResumeAnswer::Refuse) << row.status << " " << why;
  }
}

}  // namespace
}  // namespace platform::web
