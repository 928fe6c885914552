#include "app/boot/ProcedureManager.h"

#include <string>

#include "framework/text/Format.h"
#include "framework/events/UpdateManager.h"

namespace app {
namespace {

constexpr const char* kProcedureLine = "Procedure: {0}";

template <class... Args>
void Line(bool atErrorLevel, std::string_view format, const Args&... args) {
  if (atErrorLevel) {
    if (auto* log = fw::Log::Error()) log->Put(kProcedureLine, fw::Format(format, args...));
  } else if (auto* log = fw::Log::Info()) {
    log->Put(kProcedureLine, fw::Format(format, args...));
  }
}

void ReturnToPool(Procedure* procedure) {
  if (procedure) fw::VT_ObjectPool::Delete(std::unique_ptr<Procedure>(procedure));
}

fw::UpdateHandler Handler(ProcedureManager* manager) { return fw::UpdateHandler(manager, &ProcedureManager::Execute); }

}  // namespace

ProcedureManager::~ProcedureManager() { Clear(); }

void ProcedureManager::Init() {
  if (!m_procedureList) {
    m_procedureList = std::make_unique<List>(8);
    m_procedureStepGen = 1;
    return;
  }
  ReturnAll();
}

void ProcedureManager::UnInit() { ReturnAll(); }

void ProcedureManager::ReturnAll() {
  if (!m_procedureList) return;
  for (auto e = m_procedureList->GetEnumerator(); e.MoveNext();) ReturnToPool(e.Current());
  m_procedureList->Clear();
}

void ProcedureManager::Clear() {
  if (!m_procedureList) return;
  for (auto e = m_procedureList->GetEnumerator(); e.MoveNext();) delete e.Current();
  m_procedureList.reset();
}

bool ProcedureManager::CanAdd(const Procedure* procedure) const {
  if (!m_procedureList) {
    if (auto* log = fw::Log::Error()) log->Put("ProcedureManager.AddProcedure m_stepList is null");
    return false;
  }
  if (!procedure) {
    if (auto* log = fw::Log::Error()) log->Put("ProcedureManager.AddProcedure VT_ObjectPool new fail");
    return false;
  }
  return true;
}

void ProcedureManager::Register(bool atErrorLevel) {
  if (m_procedureList->Count() > 0) return;
  Line(atErrorLevel, "AddUpdate");
  if (auto* updates = fw::UpdateManager::Instance()) updates->AddUpdate(Handler(this));
}

Procedure* ProcedureManager::AddProcedure() {
  if (!m_procedureList) return AddProcedure(nullptr);
  return AddProcedure(fw::VT_ObjectPool::New<Procedure>().release());
}

Procedure* ProcedureManager::AddProcedure(Procedure* procedure) {
  if (!CanAdd(procedure)) return nullptr;
  Register(false);
  m_procedureList->Add(procedure);
  procedure->Id = m_procedureList->Count();
  Line(false, "AddProcedure: {0} m_procedureList.Count: {1}", "Procedure", m_procedureList->Count());
  return procedure;
}

Procedure* ProcedureManager::AddAfterFirstProcedure(Procedure* procedure) {
  if (!CanAdd(procedure)) return nullptr;
  Register(true);
  if (m_procedureList->Count() == 0)
    m_procedureList->Add(procedure);
  else
    m_procedureList->AddAfter(m_procedureList->First(), procedure);
  Line(true, "AddProcedure: {0} m_procedureList.Count: {1}", "Procedure", m_procedureList->Count());
  return procedure;
}

void ProcedureManager::Execute(float) {
  if (Count() == 0) return;
  if (m_procedureList->First()->Value()->Execute()) RemoveFirstProcedure();
}

void ProcedureManager::RemoveFirstProcedure() {
  if (Count() == 0) return;
  auto* node = m_procedureList->First();
  Procedure* procedure = node->Value();
  Line(false, "{0}", std::string("RemoveFirstProcedure: ") + "Procedure");
  m_procedureList->Remove(node);
  ReturnToPool(procedure);
  if (m_procedureList->Count() > 0) return;
  Line(false, "RemoveUpdate");
  if (auto* updates = fw::UpdateManager::Instance()) updates->RemoveUpdate(Handler(this));
}

}  // namespace app
