// The crash-report start-up step: starts the crash-report SDK with the app id of
// the default settings (when there is one) and registers its log callback. It
// contains its own failures and always completes on its first call. Owned by
// its procedure; main thread.
#pragma once

#include "framework/TypeKey.h"
#include "app/ProcedureStep.h"

namespace net {

class CrasheyeInitStep : public app::ProcedureStep {
 public:
  app::ProcedureStepStatus Execute() override;
};

}  // namespace net

FW_TYPE_KEY(net::CrasheyeInitStep, "CrasheyeInitStep");
