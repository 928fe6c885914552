// Stand-in of the makers' native library "bootstrap": names the processor ABI
// and remembers the data folder that the next start would load native code
// from. Returned texts are fresh C strings, released by the caller with free().
// Any thread.
#pragma once

#include <string>

namespace platform::native {

// "CLIENT_ARCH_ABI" when set, else the ABI name of this machine's processor.
char* get_arch_abi();
// Empty text when `data_path` is a folder that will serve the next start; an
// error description otherwise.
char* use_data_dir(const char* data_path, const char* apk_path);

// The folder last accepted by use_data_dir, empty when none.
std::string BootstrapDataDir();

}  // namespace platform::native
