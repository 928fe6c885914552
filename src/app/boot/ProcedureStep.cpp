#include "app/boot/ProcedureStep.h"

namespace app {

void ProcedureStep::OnDelete() {
  Procedure = nullptr;
  ProgressWeight = 0;
  Priority = 0;
  StepId = 0;
  TotalProgress = 0;
  CurrentProgress = 0;
}

}  // namespace app
