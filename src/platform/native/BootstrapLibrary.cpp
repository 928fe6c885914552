/*
 * Answers two start-up questions with malloc'd C strings: which ABI name applies, from the
 * environment or else from uname, and whether a data folder is acceptable. An accepted folder is
 * kept under a mutex for BootstrapDataDir to copy out; a refused one leaves the earlier folder in
 * place.
 */
#include "platform/native/BootstrapLibrary.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace platform::native {
namespace {

std::mutex g_mutex;
std::string g_dataDir;

char* Duplicate(const std::string& text) {
  // The extra byte holds the terminator; a failed allocation reaches the caller as null.
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

std::string MachineAbi() {
  utsname name{};
  if (uname(&name) != 0) return "unknown";
  std::string machine = name.machine;
  if (machine == "aarch64" || machine == "arm64") return "arm64-v8a";
  // A prefix match, so "armv7l" gives "armeabi-v7a" too.
  if (machine.rfind("armv7", 0) == 0) return "armeabi-v7a";
  if (machine == "i686" || machine == "i386") return "x86";
  return machine;  // x86_64 and the rest keep the kernel's name
}

}  // namespace

char* get_arch_abi() {
  const char* setting = std::getenv("CLIENT_ARCH_ABI");
  return Duplicate(setting != nullptr && *setting != '\0' ? std::string(setting) : MachineAbi());
}

char* use_data_dir(const char* data_path, const char* /*apk_path*/) {
  std::error_code ec;
  // With the error code overload, a failed lookup counts as "not a folder" instead of throwing.
  if (data_path == nullptr || !std::filesystem::is_directory(data_path, ec)) {
    return Duplicate(std::string("not a folder: ") + (data_path != nullptr ? data_path : "(null)"));
  }
  std::lock_guard lock(g_mutex);
  g_dataDir = data_path;
  return Duplicate("");
}

std::string BootstrapDataDir() {
  std::lock_guard lock(g_mutex);
  return g_dataDir;
}

}  // namespace platform::native
