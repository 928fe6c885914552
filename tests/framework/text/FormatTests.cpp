/*
 * Checks composite formatting and shortest float text against literal expected strings. Tables of
 * a format, its arguments and the wanted text go through FormatComposite; calls to Format cover
 * text without arguments, malformed input and a type with ToString. Floats are also read back with
 * strtof, so a text that loses the value fails.
 */
#include "framework/text/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

struct Case {
  const char* format;
  std::string expected;
  std::vector<fw::FormatArg> args;
};

TEST(Format, CompositeCases) {
  // A positive width pads on the left and a negative one on the right, after the number format has
  // run: -1.5 under F1 takes four characters, so width 6 adds two spaces. D3 counts digits without
  // the sign, hence -007.
  const Case cases[] = {
      {"{0}", "5", {5}},
      {"{1}-{0}", "b-a", {"a", "b"}},
      {"{0,5}|", "    7|", {7}},
      {"{0,-5}|", "7    |", {7}},
      {"{0:F2}", "3.14", {3.14159}},
      {"{0:F0}", "2", {2.5}},          // ties to even on the exact binary value
      {"{0:F2}", "5.00", {5}},
      {"{0:D3}", "007", {7}},
      {"{0:D3}", "-007", {-7}},
      {"{0:X}", "FF", {255}},
      {"{0:x4}", "00ff", {255}},
      {"{0:N2}", "1,234,567.89", {1234567.891}},
      {"{0:N0}", "-1,000", {-1000}},
      {"{{0}} {0}", "{0} x", {"x"}},
      {"}}{{", "}{", {1}},
      {"{0} {1}", "True False", {true, false}},
      {"[{0}]", "[]", {nullptr}},
      {"{0,6:F1}", "  -1.5", {-1.5f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fw::FormatComposite(c.format, c.args), c.expected) << c.format;
  }
}

TEST(Format, NoArgumentsKeepsBracesUnchanged) {
  // Without arguments the text is not parsed: the lone closing brace passes here but throws below,
  // where one argument is given.
  EXPECT_EQ(fw::Format("a {0} {{ }"), "a {0} {{ }");
}

TEST(Format, MalformedFormatsRaise) {
  // One argument is passed, so {1} is one past the end. The last two widths test the 32-bit edges:
  // -2147483648 has no positive counterpart there, and 2147483648 does not fit.
  const char* bad[] = {"{",       "}",          "{0",          "{x}",          "{1}", "{0:Q}", "{0,}", "{-1}",
                       "{0,100001}", "{0,-100001}", "{0,-2147483648}", "{0,2147483648}"};
  for (const char* f : bad) {
    EXPECT_THROW(fw::Format(f, 1), fw::FormatError) << f;
  }
  EXPECT_THROW(fw::Format("{0:D2}", 1.5), fw::FormatError);
}

TEST(Format, FloatsPrintShortestRoundTrip) {
  struct F {
    double value;
    const char* text;
  };
  const F doubles[] = {{0.1, "0.1"}, {1.0, "1"}, {-0.0, "-0"}, {123456.75, "123456.75"}, {1e20, "1E+20"},
                       {1.5e-7, "1.5E-07"}, {0.0001, "0.0001"}, {1e-5, "1E-05"}, {1e14, "100000000000000"},
                       {-1.5e-7, "-1.5E-07"}, {1e300, "1E+300"}, {1.25e15, "1.25E+15"}, {100.0, "100"},
                       {0.00012345, "0.00012345"}, {-2.5e-300, "-2.5E-300"}};
  for (const F& f : doubles) EXPECT_EQ(fw::ShortestFloat(f.value), f.text) << f.value;
  EXPECT_EQ(fw::Format("{0}", 0.1f), "0.1");  // the float's own shortest text, not the double's
  EXPECT_EQ(fw::Format("{0}", 1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(fw::Format("{0} {1} {2}", std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY),
            "NaN Infinity -Infinity");
  for (float v : {0.3f, 1.17549435e-38f, 3.4028235e38f, 7.0e-45f, -2.5f}) {
    EXPECT_EQ(std::strtof(fw::ShortestFloat(v).c_str(), nullptr), v);
  }
}

TEST(Format, AppendedShortestFloatsReadBackAcrossTheRange) {
  // Every 65,537th bit pattern: all exponents, both signs, subnormals.
  std::string out = "x";
  // The counter has 64 bits because the last step lands exactly on 0xFFFFFFFF (65535 * 65537); a
  // 32-bit one would wrap and never end the loop.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 65537) {
    float v = 0.0f;
    const auto b = static_cast<std::uint32_t>(bits);
    std::memcpy(&v, &b, sizeof v);
    if (!std::isfinite(v)) continue;
    // Keeps the leading x, so an append that replaced the string would fail the comparison from
    // index 1.
    out.resize(1);
    fw::AppendShortestFloat(out, v);
    ASSERT_EQ(out.substr(1), fw::ShortestFloat(v));
    ASSERT_EQ(std::strtof(out.c_str() + 1, nullptr), v) << out;
  }
}

struct Named {
  std::string ToString() const { return "named"; }
};

TEST(Format, TypesWithToStringFormatAsTheirText) { EXPECT_EQ(fw::Format("<{0}>", Named{}), "<named>"); }

}  // namespace

namespace {

TEST(Format, SizesAndPercentages) {
  // Sizes divide by 1024 per unit: 1500000 / 1048576 is 1.43, while 1023 stays in bytes. P
  // multiplies by 100 and shows two decimals when no count is given.
  const Case cases[] = {
      {"{0:A1}", "1.4 MB", {std::int64_t{1500000}}},
      {"{0:A1}", "2.9 MB", {std::int64_t{3000000}}},
      {"{0:A1}", "117.2 KB", {std::int64_t{120000}}},
      {"{0:A1}", "0.0 B", {0}},
      {"{0:A1}", "1023.0 B", {1023}},
      {"{0:A1}", "1.0 KB", {1024}},
      {"{0:A1}", "1.0 GB", {std::int64_t{1} << 30}},
      {"{0:A1}", "2048.0 GB", {std::int64_t{1} << 41}},  // no unit past GB
      {"{0:A2}", "1.43 MB", {std::int64_t{1500000}}},
      {"{0:A1}", "1.5 KB", {1536.0f}},
      {"{0:P2}", "50.00%", {0.5f}},
      {"{0:P2}", "133.33%", {4000000.0f / 3000000.0f}},
      {"{0:P}", "12.50%", {0.125}},
      {"{0:P0}", "100%", {1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fw::FormatComposite(c.format, c.args), c.expected) << c.format;
  }
}

}  // namespace
