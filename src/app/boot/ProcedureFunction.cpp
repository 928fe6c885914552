#include "app/boot/ProcedureFunction.h"

#include "app/boot/Procedure.h"
#include "framework/text/Log.h"

namespace app {

void ProcedureFunction::Ready() {
  if (m_onReady) m_onReady();
}

ProcedureStepStatus ProcedureFunction::Execute() {
  if (m_delayFrame-- > 0) return ProcedureStepStatus::Continue;
  if (m_onExe) m_onExe();
  if (auto* log = fw::Log::Info()) log->Put("ProcedureFunction....done");
  return ProcedureStepStatus::Complete;
}

void ProcedureFunction::OnDelete() {
  ProcedureStep::OnDelete();
  m_delayFrame = 0;
}

ProcedureStepStatus ProcedureFuncTotalWeight::Execute() {
  if (m_OnExe) m_OnExe(Procedure ? Procedure->TotalProgressWeight() : 0);
  if (auto* log = fw::Log::Info()) log->Put("ProcedureFunctionArg....done");
  return ProcedureStepStatus::Complete;
}

}  // namespace app
