#include "app/boot/ProcedureCondition.h"

#include "app/boot/ProcedureManager.h"

namespace app {
namespace {

void ReturnProcedure(Procedure*& procedure) {
  if (procedure) fw::VT_ObjectPool::Delete(std::unique_ptr<Procedure>(procedure));
  procedure = nullptr;
}

}  // namespace

std::string_view ProcedureConditionDefName(ProcedureConditionDef def) {
  switch (def) {
    case ProcedureConditionDef::Goto_next:
      return "Goto_next";
    case ProcedureConditionDef::Continue:
      return "Continue";
    case ProcedureConditionDef::Goto_P1:
      return "Goto_P1";
    case ProcedureConditionDef::Goto_P2:
      return "Goto_P2";
  }
  return "Unknown";
}

ProcedureCondition::~ProcedureCondition() {
  if (!m_useP1) delete m_p1;
  if (!m_useP2) delete m_p2;
}

void ProcedureCondition::OnNew() {
  ReleaseBranches();
  m_p1 = fw::VT_ObjectPool::New<app::Procedure>().release();
  m_p2 = fw::VT_ObjectPool::New<app::Procedure>().release();
  m_useP1 = false;
  m_useP2 = false;
}

void ProcedureCondition::OnDelete() {
  ReleaseBranches();
  ProcedureStep::OnDelete();
}

void ProcedureCondition::ReleaseBranches() {
  // A branch handed over belongs to the manager now.
  if (!m_useP1) ReturnProcedure(m_p1);
  if (!m_useP2) ReturnProcedure(m_p2);
  m_p1 = nullptr;
  m_p2 = nullptr;
}

void ProcedureCondition::UseBranch(ProcedureConditionDef def) {
  if (def == ProcedureConditionDef::Goto_P1 && !m_useP1) {
    m_useP1 = true;
    ProcedureManager::Instance().AddAfterFirstProcedure(m_p1);
  } else if (def == ProcedureConditionDef::Goto_P2 && !m_useP2) {
    m_useP2 = true;
    ProcedureManager::Instance().AddAfterFirstProcedure(m_p2);
  }
}

}  // namespace app
