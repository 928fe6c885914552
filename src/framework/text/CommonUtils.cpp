/*
 * Reads numbers from delimited text such as "(1,2,3)": pad characters are cut from both ends, the
 * rest is split at the separator and each needed part is converted. The public methods differ in
 * where the numbers go, either a list or the components of a vector. A part that is not a number
 * raises an exception out of the call.
 */
#include "framework/text/CommonUtils.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "framework/text/Format.h"

namespace fw {

namespace {

// Either pad is cut at either end, however often it occurs: "((1,2)" gives "1,2". The result is a
// view into the caller's text.
std::string_view TrimPads(std::string_view text, char left, char right) {
  auto isPad = [&](char ch) { return ch == left || ch == right; };
  while (!text.empty() && isPad(text.front())) text.remove_prefix(1);
  while (!text.empty() && isPad(text.back())) text.remove_suffix(1);
  return text;
}

// Empty parts are kept, so "1,,2" gives three parts and empty text gives one; ParseNumber refuses
// an empty part.
std::vector<std::string_view> SplitParts(std::string_view param, char left, char right, char separator) {
  const std::string_view body = TrimPads(param, left, right);
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = body.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(body.substr(start));
      return parts;
    }
    parts.push_back(body.substr(start, at - start));
    start = at + 1;
  }
}

// The number syntax of ordinary decimal conversions: surrounding white space
// and a leading plus sign are allowed.
std::string_view NumberText(std::string_view part) {
  auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; };
  while (!part.empty() && isSpace(part.front())) part.remove_prefix(1);
  while (!part.empty() && isSpace(part.back())) part.remove_suffix(1);
  // from_chars does not accept a leading plus, so one is removed here. In "+-5" it stays, which
  // makes the conversion fail instead of reading -5.
  if (part.size() > 1 && part.front() == '+' && part[1] != '-') part.remove_prefix(1);
  return part;
}

// The whole trimmed text must be used up: "12a" stops at the letter and throws.
template <class T>
T ParseNumber(std::string_view part) {
  const std::string_view text = NumberText(part);
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Only integers get the range error, such as 2147483648 for 32 bits; a float out of range also
  // sets ec and is raised as invalid_argument below.
  if (ec == std::errc::result_out_of_range && std::is_integral_v<T>) {
    throw std::out_of_range(Format("CommonUtils: number out of range: \"{0}\"", part));
  }
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw std::invalid_argument(Format("CommonUtils: not a number: \"{0}\"", part));
  }
  return value;
}

// An absent list gets one number per part. A present one keeps its size and is overwritten from
// the front: 7, 8, 9 with "1,2" becomes 1, 2, 9, and parts beyond its size are not parsed.
template <class T>
void FillList(std::string_view param, std::optional<std::vector<T>>& values, char left, char right, char separator) {
  const std::vector<std::string_view> parts = SplitParts(param, left, right, separator);
  if (!values) {
    // Built aside, so that a part that throws leaves values absent.
    std::vector<T> fresh;
    fresh.reserve(parts.size());
    for (std::string_view part : parts) fresh.push_back(ParseNumber<T>(part));
    values = std::move(fresh);
    return;
  }
  const size_t count = std::min(values->size(), parts.size());
  // Written in place: if the third part throws, the first two elements have already been replaced.
  for (size_t i = 0; i < count; ++i) (*values)[i] = ParseNumber<T>(parts[i]);
}

// Components from the first parts; the rest 0.
template <size_t N>
void FillComponents(std::string_view param, float (&out)[N], char left, char right, char separator) {
  const std::vector<std::string_view> parts = SplitParts(param, left, right, separator);
  // Only missing parts become 0, and parts beyond N are ignored.
  for (size_t i = 0; i < N; ++i) out[i] = i < parts.size() ? ParseNumber<float>(parts[i]) : 0.0f;
}

}  // namespace

bool CommonUtils::TryParseStringToInteger(std::string_view param, std::optional<std::vector<std::int32_t>>& values,
                                          char padLeftChar, char padRightChar, char separator) {
  FillList(param, values, padLeftChar, padRightChar, separator);
  return true;
}

bool CommonUtils::TryParseStringToFloat(std::string_view param, std::optional<std::vector<float>>& values,
                                        char padLeftChar, char padRightChar, char separator) {
  FillList(param, values, padLeftChar, padRightChar, separator);
  return true;
}

bool CommonUtils::TryParseStringToFloat(std::string_view param, Vector2& values, char padLeftChar, char padRightChar,
                                        char separator) {
  // Parsed into a local array first, so a part that throws leaves values as it was; the other
  // vector overloads do the same.
  float c[2];
  FillComponents(param, c, padLeftChar, padRightChar, separator);
  values = Vector2(c[0], c[1]);
  return true;
}

bool CommonUtils::TryParseStringToFloat(std::string_view param, Vector3& values, char padLeftChar, char padRightChar,
                                        char separator) {
  float c[3];
  FillComponents(param, c, padLeftChar, padRightChar, separator);
  values = Vector3(c[0], c[1], c[2]);
  return true;
}

bool CommonUtils::TryParseStringToFloat(std::string_view param, Vector4& values, char padLeftChar, char padRightChar,
                                        char separator) {
  // The text "(1,2,3)" with round brackets as pads and a comma as separator gives 1, 2, 3 and 0.
  float c[4];
  FillComponents(param, c, padLeftChar, padRightChar, separator);
  values = Vector4(c[0], c[1], c[2], c[3]);
  return true;
}

}  // namespace fw
