// The crash-report start-up step: starts the crash-report SDK with the app key of
// the default settings (when there is one), with its attached log lines, filter
// and the wrapper's log hook, and switches the SDK's log callback on. Its own
// failures are logged as warnings; it always completes on its first call.
// Owned by its procedure; main thread.
#pragma once

#include <cstdint>
#include <string>

#include "framework/data/TypeKey.h"
#include "app/boot/ProcedureStep.h"

namespace app {

class CrasheyeInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;

  // The two halves of Execute: the SDK started with a key, then (in every
  // case) its log callback switched on.
  static void StartSdk(const std::string& key, std::int32_t lines, const std::string& filter);
  static void SwitchOn();
};

}  // namespace app

FW_TYPE_KEY(app::CrasheyeInitStep, "CrasheyeInitStep");
