// What a grab puts on its target, counted for the grab tests.
#pragma once

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentFlagState.h"

namespace GameLogic::test {

// The three flags of a held target and its free-move lock: 4 while held, 0 once let go.
inline int HeldMarks(const AgentEntity& target) {
  int n = 0;
  for (AgentFlagState flag : {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill,
                              AgentFlagState::DisableAnimation, AgentFlagState::DisableFreeMove}) {
    n += target.CheackFlagState(flag) ? 1 : 0;
  }
  return n;
}

}  // namespace GameLogic::test
