// The crash-report start-up step: starts the crash-report SDK with the app id of
// the default settings (when there is one) and registers its log callback. It
// contains its own failures and always completes on its first call. Owned by
// its procedure; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include "app/boot/ProcedureStep.h"

namespace app {

class CrasheyeInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;
};

}  // namespace app

FW_TYPE_KEY(app::CrasheyeInitStep, "CrasheyeInitStep");
