#include "app/boot/CrasheyeInitStep.h"

#include <exception>

#include "app/settings/DefaultConfig.h"
#include "framework/text/Log.h"
#include "platform/crasheye/Crasheye.h"
#include "ui/StartGameLoadingBar.h"

namespace app {

using platform::crasheye::Crasheye;

ProcedureStepStatus CrasheyeInitStep::Execute() {
  try {
    auto& config = app::DefaultConfig::instance();
    std::string appId = config.GetString("", {"CrasheyeAndroidID"});
    if (!appId.empty()) {
      Crasheye::StartInitCrasheye(appId);
      Crasheye::SetLogLines(config.GetInt(100, {"CrasheyeLogLines"}));
      Crasheye::SetLogFilter(config.GetString("", {"CrasheyeLogFilter"}));
      Crasheye::RegisterLogHook();
    }
    Crasheye::RegisterLogCallback();
  } catch (const std::exception&) {
    // Crash reporting is optional: a bad setting must not stop the boot.
  }
  if (auto* log = fw::Log::Info()) log->Put("CrasheyeInitStep........Done");
  ui::StartGameLoadingBar::Instance().SetResourceLoadingProcess(0.1f);
  return ProcedureStepStatus::Complete;
}

}  // namespace app
