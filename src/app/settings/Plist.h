// The XML property list of the settings store: values, the reader and the
// writer. The reader is lenient at the top level (a bad entry is skipped and
// reported, the others load) and strict inside nested values; the writer emits
// one element per line, two spaces per level. Pure functions; any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

struct PlistValue;
struct PlistEntry;
using PlistArray = std::vector<PlistValue>;
// Entries in the order they were added; keys are unique.
using PlistDict = std::vector<PlistEntry>;
using PlistData = std::vector<std::uint8_t>;
// A date-time in UTC with the 100 ns resolution of the file's fractions.
using PlistDate = std::chrono::time_point<std::chrono::system_clock, std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>;

struct PlistValue {
  // monostate: no value (a string stored as none).
  using Kind = std::variant<std::monostate, std::int32_t, float, double, bool, std::string, PlistDate, PlistData,
                            PlistArray, PlistDict>;
  Kind value;
};

struct PlistEntry {
  std::string key;
  PlistValue value;
};

// A malformed element inside a value, or text the writer cannot express.
class PlistError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlistReadResult {
  PlistDict dict;
  // One message per problem; each problem dropped the entry it was found in
  // (or, at the document level, everything).
  std::vector<std::string> errors;
  // Whether anything of the text was lost: a copy of the file should be kept
  // before it is written over.
  bool damaged = false;
};

// The deepest element nesting a file may have, its root "dict" being level 1;
// real settings files use a handful.
inline constexpr std::size_t kMaxPlistDepth = 256;

// Reads a property list whose root value is a "dict". Empty text (or white
// space only) is an empty dict and not damaged; a file nested deeper than
// kMaxPlistDepth is damaged and read as empty. No external resource is fetched.
PlistReadResult ReadPlist(std::string_view text);

// The whole document. Raises PlistError for a key or text holding a character
// that XML 1.0 does not allow (or that is not valid UTF-8).
std::string WritePlist(const PlistDict& dict);

// Whether the text can be written as XML 1.0 character data.
bool IsXmlText(std::string_view text);

}  // namespace app
