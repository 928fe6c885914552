/*
 * Resolves entry points by library and entry name to the addresses of functions linked into the
 * program, so nothing here is loaded from disk. The tables live in one registry, built by
 * whichever of the three public functions runs first and used under its mutex. A lookup hands back
 * a bare address, and the caller must cast it to the exact signature of the function behind it.
 * Registration swaps whole tables, which changes later lookups but not addresses already handed
 * out.
 */
#include "platform/native/NativeLibrary.h"

#include <mutex>

#include "platform/native/BootstrapLibrary.h"
#include "platform/native/CommonArithmetic.h"
#include "platform/native/CommonLibrary.h"
#include "platform/native/Crc32Library.h"
#include "platform/native/GameLibrary.h"

namespace platform::native {
namespace {

// Builds a new map on each call, so the first fill and ResetLibraries start from the same tables.
// The std::less<> comparator lets find take a string_view without making a std::string first.
std::map<std::string, EntryTable, std::less<>> BuiltIns() {
  std::map<std::string, EntryTable, std::less<>> libs;
  // The string is what callers look up, and it is matched exactly, case included. The compiler
  // does not tie it to the function beside it, so a renamed function needs its string checked by
  // hand. An overloaded function cannot be listed this way, since a cast to void* gives nothing to
  // choose the overload by.
  libs["common"] = {
      {"File_ReadBytes", reinterpret_cast<void*>(&File_ReadBytes)},
      {"File_FreeBuffer", reinterpret_cast<void*>(&File_FreeBuffer)},
      {"RealAddInt64Int64", reinterpret_cast<void*>(&RealAddInt64Int64)},
      {"RealSubInt64Int64", reinterpret_cast<void*>(&RealSubInt64Int64)},
      {"RealModInt64Int64", reinterpret_cast<void*>(&RealModInt64Int64)},
      {"RealMulInt64Int64", reinterpret_cast<void*>(&RealMulInt64Int64)},
      {"RealDivInt64Int64", reinterpret_cast<void*>(&RealDivInt64Int64)},
      {"RealDivInt64Int64_Double", reinterpret_cast<void*>(&RealDivInt64Int64_Double)},
      {"RealDivInt64Special", reinterpret_cast<void*>(&RealDivInt64Special)},
      {"RealMulFloatInt64", reinterpret_cast<void*>(&RealMulFloatInt64)},
      {"RealMulDoubleInt64", reinterpret_cast<void*>(&RealMulDoubleInt64)},
      {"RealMulWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealMulWithPrecisionReciprocalInt64Int64)},
      {"RealDivWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealDivWithPrecisionReciprocalInt64Int64)},
      {"RealLargerWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealLargerWithPrecisionReciprocalInt64Int64)},
      {"RealSmallerWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealSmallerWithPrecisionReciprocalInt64Int64)},
      {"RealLargerEqualWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealLargerEqualWithPrecisionReciprocalInt64Int64)},
      {"RealSmallerEqualWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealSmallerEqualWithPrecisionReciprocalInt64Int64)},
      {"RealEqualWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealEqualWithPrecisionReciprocalInt64Int64)},
      {"RealNotEqualWithPrecisionReciprocalInt64Int64", reinterpret_cast<void*>(&RealNotEqualWithPrecisionReciprocalInt64Int64)},
      {"RealDegreeAppr", reinterpret_cast<void*>(&RealDegreeAppr)},
      {"Vector3SquareLength", reinterpret_cast<void*>(&Vector3SquareLength)},
  };
  libs["Game"] = {
      {"Game_Init", reinterpret_cast<void*>(&Game_Init)},
      {"Game_UnInit", reinterpret_cast<void*>(&Game_UnInit)},
      {"Game_Update", reinterpret_cast<void*>(&Game_Update)},
      {"Game_LuaInit", reinterpret_cast<void*>(&Game_LuaInit)},
      {"VTMessageProxy_Input", reinterpret_cast<void*>(&VTMessageProxy_Input)},
      {"VTMessageProxy_AddSendCallback", reinterpret_cast<void*>(&VTMessageProxy_AddSendCallback)},
      {"VTMessageProxy_RemoveSendCallback", reinterpret_cast<void*>(&VTMessageProxy_RemoveSendCallback)},
      {"VTLOG_SetEngineLogCallback", reinterpret_cast<void*>(&VTLOG_SetEngineLogCallback)},
      {"Util_SetCallbacks", reinterpret_cast<void*>(&Util_SetCallbacks)},
      {"SeekFileBytes", reinterpret_cast<void*>(&SeekFileBytes)},
      {"CompressToAstc", reinterpret_cast<void*>(&CompressToAstc)},
      {"FreeAstcBytes", reinterpret_cast<void*>(&FreeAstcBytes)},
  };
  libs["crc32"] = {
      {"crcCalculate", reinterpret_cast<void*>(&crcCalculate)},
      {"crcCalculateByFile", reinterpret_cast<void*>(&crcCalculateByFile)},
      {"crcPurge", reinterpret_cast<void*>(&crcPurge)},
  };
  libs["bootstrap"] = {
      {"get_arch_abi", reinterpret_cast<void*>(&get_arch_abi)},
      {"use_data_dir", reinterpret_cast<void*>(&use_data_dir)},
  };
  return libs;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, EntryTable, std::less<>> libraries = BuiltIns();
};

// A local static is built once even when several threads arrive together, and it is ready for
// callers that run during static initialisation.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// Finds the library first and the entry second, so the error text tells which was missing. The
// lock covers both steps, as the table could otherwise be replaced between them.
void* FindEntry(std::string_view library, std::string_view entry) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto lib = r.libraries.find(library);
  if (lib == r.libraries.end()) throw LoadError("Unable to load native library '" + std::string(library) + "'");
  auto it = lib->second.find(entry);
  if (it == lib->second.end()) {
    throw LoadError("Unable to find an entry point named '" + std::string(entry) + "' in native library '" +
                    std::string(library) + "'");
  }
  return it->second;
}

// The new table replaces the old one and is not merged with it: after registering "Game" with
// Game_Init alone, looking up Game_Update raises LoadError until the built-ins are put back.
// Removing a library that is not there does nothing.
void RegisterLibrary(std::string_view library, EntryTable entries) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  if (entries.empty()) {
    auto it = r.libraries.find(library);
    if (it != r.libraries.end()) r.libraries.erase(it);
  } else {
    r.libraries[std::string(library)] = std::move(entries);
  }
}

void ResetLibraries() {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // The whole map is replaced, so libraries registered under new names disappear as well.
  r.libraries = BuiltIns();
}

}  // namespace platform::native
