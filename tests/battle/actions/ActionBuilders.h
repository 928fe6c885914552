// Small builders of the authored records the action tests hand their actions:
// a selector of the context's current target and a plain number.
#pragma once

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"

namespace GameLogic::test {

inline AgentSelector CurrentTarget() {
  AgentSelector s;
  s.type = EntityContextType::CurrentTarget;
  return s;
}

inline FloatValueSelector Number(float v) {
  FloatValueSelector n;
  n.value = v;
  return n;
}

}  // namespace GameLogic::test
