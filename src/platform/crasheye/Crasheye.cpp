#include "platform/crasheye/Crasheye.h"

namespace platform::crasheye {
namespace {
Setup g_setup;
}  // namespace

void Crasheye::StartInitCrasheye(const std::string& appId) { g_setup.appId = appId; }
void Crasheye::SetLogLines(int lines) { g_setup.logLines = lines; }
void Crasheye::SetLogFilter(const std::string& filter) { g_setup.logFilter = filter; }
void Crasheye::RegisterLogHook() { g_setup.logHookRegistered = true; }
void Crasheye::RegisterLogCallback() { g_setup.logCallbackRegistered = true; }
const Setup& Crasheye::CurrentSetup() { return g_setup; }
void Crasheye::Reset() { g_setup = Setup{}; }

}  // namespace platform::crasheye
