// The makers' native libraries, as the program finds them: entry points looked
// up by library and entry name. The in-tree stand-ins ("common", ...) are
// registered at first use; tests may replace a library's table with a fake.
// Lookups and registration are safe from any thread.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::native {

// Raised when a library or one of its entry points cannot be found.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using EntryTable = std::map<std::string, void*, std::less<>>;

// The address of `entry` in `library`; raises LoadError when either is missing.
void* FindEntry(std::string_view library, std::string_view entry);

// Installs (or, with an empty table, removes) a library's entry points.
void RegisterLibrary(std::string_view library, EntryTable entries);

// Puts the built-in stand-ins back, undoing RegisterLibrary.
void ResetLibraries();

}  // namespace platform::native
