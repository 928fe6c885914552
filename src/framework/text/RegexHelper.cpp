/*
 * Runs patterns over UTF-8 text through PCRE2 in three ways that share the Compile function below:
 * a one-off test that compiles and frees its pattern per call, a kept pattern for testing and
 * replacing, and a kept pattern with its own match data and match limit. The first two raise when
 * a pattern does not compile or a match fails; the third turns both into return values.
 * RegexPattern makes fresh match data per call, so concurrent calls share just the compiled code,
 * while CompiledRegex writes into its single match block on every search.
 */
#include "framework/text/RegexHelper.h"

// Must stand before the include: pcre2.h maps generic names such as pcre2_match to the 8-bit
// functions by this width.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/text/Format.h"

namespace fw {

namespace {

bool Has(RegexOptions options, RegexOptions flag) {
  return (static_cast<std::uint32_t>(options) & static_cast<std::uint32_t>(flag)) != 0;
}

// A view may hold no storage at all; the engine wants an address even for empty text.
PCRE2_SPTR Units(std::string_view text) {
  static const char kEmpty[] = "";
  return reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : kEmpty);
}

std::string ErrorText(int code) {
  // PCRE2 cuts a message that does not fit and still ends it with a zero, so the return value can
  // go unread.
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof(buffer));
  return reinterpret_cast<const char*>(buffer);
}

// Never null: a pattern that does not compile raises, naming where it fails.
pcre2_code* Compile(std::string_view pattern, RegexOptions options) {
  // With PCRE2_MATCH_INVALID_UTF, broken UTF-8 in the searched text is no error: the bad bytes
  // match nothing and the search goes on around them. The pattern itself must be valid.
  std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (Has(options, RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
  if (Has(options, RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
  if (Has(options, RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
  if (Has(options, RegexOptions::IgnorePatternWhitespace)) flags |= PCRE2_EXTENDED;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // The length is passed, so the view needs no terminator. errorOffset counts bytes, not
  // characters.
  pcre2_code* code = pcre2_compile(Units(pattern), pattern.size(), flags, &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    throw std::invalid_argument(
        Format("RegexHelper: bad pattern \"{0}\" at {1}: {2}", pattern, errorOffset, ErrorText(errorCode)));
  }
  return code;
}

}  // namespace

bool RegexHelper::IsMatch(std::string_view input, std::string_view pattern) {
  return IsMatch(input, pattern, RegexOptions::IgnoreCase);
}

bool RegexHelper::IsMatch(std::string_view input, std::string_view pattern, RegexOptions options) {
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(Compile(pattern, options), &pcre2_code_free);
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
  if (!match) throw std::runtime_error("RegexHelper: out of memory");
  const int rc =
      pcre2_match(code.get(), Units(input), input.size(), 0, 0, match.get(), nullptr);
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  throw std::invalid_argument(Format("RegexHelper: matching \"{0}\" failed: {1}", pattern, ErrorText(rc)));
}

struct RegexPattern::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

// The empty Code is made first: if Compile raises, code_ is destroyed with a null pointer, which
// pcre2_code_free ignores.
RegexPattern::RegexPattern(std::string_view pattern, RegexOptions options)
    : pattern_(pattern), code_(std::make_unique<Code>()) {
  code_->code = Compile(pattern, options);
}

// Defaulted here because unique_ptr needs the complete Code type to delete it.
RegexPattern::~RegexPattern() = default;

// Runs Replace with an evaluator that hands each match back, then drops the text. The whole input
// is walked, so a match failing later on raises even when one was already found.
bool RegexPattern::IsMatch(std::string_view input) const {
  bool found = false;
  Replace(input, [&found](std::string_view match) {
    found = true;
    return std::string(match);
  });
  return found;
}

std::string RegexPattern::Replace(std::string_view input, std::string_view replacement) const {
  return Replace(input, [replacement](std::string_view) { return std::string(replacement); });
}

std::string RegexPattern::Replace(std::string_view input,
                                  const std::function<std::string(std::string_view match)>& evaluator) const {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create_from_pattern(code_->code, nullptr), &pcre2_match_data_free);
  if (!match) throw std::runtime_error("RegexHelper: out of memory");
  std::string out;
  // Input before `copied` is already in `out`; `offset` is where the next search starts. Searching
  // the full input from an offset, not a shortened view, lets ^ and lookbehind see the text before
  // it. Example: "a*" replaced by "X" in "baac" gives "XbXXcX".
  std::size_t copied = 0;
  std::size_t offset = 0;
  while (offset <= input.size()) {
    const int rc = pcre2_match(code_->code, Units(input), input.size(), offset, 0, match.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      throw std::invalid_argument(Format("RegexHelper: matching \"{0}\" failed: {1}", pattern_, ErrorText(rc)));
    }
    const PCRE2_SIZE* range = pcre2_get_ovector_pointer(match.get());
    const std::size_t start = range[0];
    const std::size_t end = range[1];
    out.append(input.substr(copied, start - copied));
    out += evaluator(input.substr(start, end - start));
    copied = end;
    if (end > start) {
      offset = end;
      continue;
    }
    // An empty match: step over one whole character before looking again.
    if (end >= input.size()) break;
    // Continuation bytes have the form 10xxxxxx, so for the two-byte C3 A9 the step is 2. Without
    // a step the same empty match would be found forever.
    std::size_t step = 1;
    while (end + step < input.size() && (static_cast<unsigned char>(input[end + step]) & 0xC0) == 0x80) ++step;
    out.append(input.substr(end, step));
    copied = end + step;
    offset = end + step;
  }
  out.append(input.substr(std::min(copied, input.size())));
  return out;
}

// The free functions accept null, so a partly filled Parts can be dropped at any early return of
// Compile.
struct CompiledRegex::Parts {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  ~Parts() {
    pcre2_match_context_free(context);
    pcre2_match_data_free(match);
    pcre2_code_free(code);
  }
};

CompiledRegex::CompiledRegex(std::string_view pattern, std::unique_ptr<Parts> parts)
    : pattern_(pattern), parts_(std::move(parts)) {}

CompiledRegex::~CompiledRegex() = default;

std::unique_ptr<CompiledRegex> CompiledRegex::Compile(std::string_view pattern, RegexOptions options,
                                                      std::string* error, std::uint32_t matchLimit) {
  auto parts = std::make_unique<Parts>();
  try {
    // Qualified because the member function of the same name hides the free one here.
    parts->code = ::fw::Compile(pattern, options);
  } catch (const std::invalid_argument& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  parts->match = pcre2_match_data_create_from_pattern(parts->code, nullptr);
  parts->context = pcre2_match_context_create(nullptr);
  if (!parts->match || !parts->context) {
    if (error) *error = "RegexHelper: out of memory";
    return nullptr;
  }
  pcre2_set_match_limit(parts->context, matchLimit);
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<CompiledRegex>(new CompiledRegex(pattern, std::move(parts)));
}

// Callers need to handle LimitReached separately: it does not mean that the pattern is absent.
CompiledRegex::Result CompiledRegex::Search(std::string_view input) {
  const int rc = pcre2_match(parts_->code, Units(input), input.size(), 0, 0, parts_->match, parts_->context);
  if (rc >= 0) return Result::Match;
  if (rc == PCRE2_ERROR_NOMATCH) return Result::NoMatch;
  // The limits and any other failure of the engine: no verdict either way.
  return Result::LimitReached;
}

}  // namespace fw
