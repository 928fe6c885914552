/*
 * Reads the crash-report settings during the boot and passes them to the SDK and to the helper
 * that filters its log lines. Execute runs StartSdk before SwitchOn, and turns an exception from
 * either into a warning so that the boot goes on.
 */
#include "app/boot/CrasheyeInitStep.h"

#include <exception>

#include "app/settings/DefaultConfig.h"
#include "framework/text/Log.h"
#include "net/CrasheyeHelper.h"
#include "platform/crasheye/Crasheye.h"
#include "ui/StartGameLoadingBar.h"

namespace app {

using net::CrasheyeHelper;
using platform::crasheye::Crasheye;

void CrasheyeInitStep::StartSdk(const std::string& key, std::int32_t lines, const std::string& filter) {
  Crasheye::StartInitCrasheye(key);
  CrasheyeHelper::SetLogFilter(lines, filter);
  Crasheye::SetLogFunction(&CrasheyeHelper::CrasheyeLogCallback);
}

void CrasheyeInitStep::SwitchOn() {
  CrasheyeHelper::InstallRelay();
  Crasheye::RegisterLogCallback();
}

ProcedureStepStatus CrasheyeInitStep::Execute() {
  try {
    auto& config = app::DefaultConfig::instance();
    const std::string key = config.GetString("", {"CrasheyeAndroidID"});
    // Without a key the SDK is not started and the other two settings are not read.
    if (!key.empty()) {
      StartSdk(key, config.GetInt(100, {"CrasheyeLogLines"}),
               config.GetString(CrasheyeHelper::kStandardFilter, {"CrasheyeLogFilter"}));
    }
    // Not reached when a setting or StartSdk throws: this step then registers no log callback.
    SwitchOn();
  } catch (const std::exception& e) {
    // Crash reporting is optional: a bad setting must not stop the boot, but it is said.
    if (auto* log = fw::Log::Warn()) log->Put("CrasheyeInitStep failed: {0}", e.what());
  }
  if (auto* log = fw::Log::Info()) log->Put("CrasheyeInitStep........Done");
  ui::StartGameLoadingBar::Instance().SetResourceLoadingProcess(0.1f);
  return ProcedureStepStatus::Complete;
}

}  // namespace app
