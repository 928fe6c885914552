// ProcedureManager: the process-wide queue of procedures. Only the first one is
// advanced, once per frame, from UpdateManager; it registers its per-frame
// handler while it holds procedures and unregisters it when the last one ends.
// It owns the procedures in its list (returned to VT_ObjectPool when they leave).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "app/boot/Procedure.h"
#include "framework/containers/LessGCList.h"
#include "framework/Singleton.h"

namespace app {

class ProcedureManager : public fw::Singleton<ProcedureManager> {
 public:
  ~ProcedureManager();

  // Creates the list (step counter 1) or returns every procedure to the pool.
  void Init();
  void UnInit();
  // Drops the list without returning anything to the pool; nothing runs and
  // nothing can be added until the next Init.
  void Clear();

  // A procedure from the pool, appended; null (with an error line) on failure.
  Procedure* AddProcedure();
  Procedure* AddProcedure(Procedure* procedure);
  // Directly behind the first procedure (appended to an empty list).
  Procedure* AddAfterFirstProcedure(Procedure* procedure);

  // The per-frame handler; dt is not used.
  void Execute(float dt);
  void RemoveFirstProcedure();

  // The counter's value, then advances it.
  std::int32_t ProcedureStepGen() { return m_procedureStepGen++; }
  int Count() const { return m_procedureList ? m_procedureList->Count() : 0; }
  Procedure* First() const { return Count() > 0 ? m_procedureList->First()->Value() : nullptr; }

 private:
  friend class fw::Singleton<ProcedureManager>;
  ProcedureManager() = default;

  using List = fw::LessGCList<Procedure*>;
  bool CanAdd(const Procedure* procedure) const;
  void Register(bool atErrorLevel);
  void ReturnAll();

  std::int32_t m_procedureStepGen = 1;
  std::unique_ptr<List> m_procedureList;
};

}  // namespace app
