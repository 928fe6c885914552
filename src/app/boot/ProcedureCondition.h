// ProcedureCondition: a step that decides how its procedure goes on: on to its
// next step, wait, or branch to one of two procedures, which then runs directly
// after the one holding the condition. The condition owns both branch procedures
// until it hands one to the ProcedureManager. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/boot/Procedure.h"

namespace app {

enum class ProcedureConditionDef : std::int32_t { Goto_next = 0, Continue = 1, Goto_P1 = 2, Goto_P2 = 3 };

std::string_view ProcedureConditionDefName(ProcedureConditionDef def);

class ProcedureCondition : public ProcedureStep {
 public:
  ~ProcedureCondition() override;

  // Takes two fresh branch procedures.
  void OnNew() override;
  // Returns the branches that were not handed over.
  void OnDelete() override;

  virtual ProcedureConditionDef Judge() { return ProcedureConditionDef::Goto_next; }
  // Goto_P1 or Goto_P2 hands that branch to the manager, behind the first procedure.
  void UseBranch(ProcedureConditionDef def);
  // For the builder, to add the branches' steps before the condition is judged.
  app::Procedure* GetProcedureBranchP1() const { return m_p1; }
  app::Procedure* GetProcedureBranchP2() const { return m_p2; }

 private:
  void ReleaseBranches();

  app::Procedure* m_p1 = nullptr;
  app::Procedure* m_p2 = nullptr;
  bool m_useP1 = false;
  bool m_useP2 = false;
};

}  // namespace app

FW_TYPE_KEY(app::ProcedureCondition, "ProcedureCondition");
