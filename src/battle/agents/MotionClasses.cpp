/*
 * Enters four motion config records in the class registry, each under a text name.
 */
#include "battle/agents/MotionClasses.h"

#include "battle/agents/CurveLinearMotion.h"
#include "battle/agents/LinearMotion.h"
#include "battle/agents/PathMotionBehavior.h"
#include "battle/agents/TrackMotion.h"
#include "config/GameLogicClass.h"

namespace GameLogic {

void RegisterMotionClasses() {
  RegisterGameLogicClass<LinearMotionArg>("LinearMotionArg");
  // The registered name has a prefix the other three lack; a lookup must use the whole string, so
  // renaming it breaks data that refers to it.
  RegisterGameLogicClass<CurveLinearMotionArg>("CurveLinearMotion+CurveLinearMotionArg");
  RegisterGameLogicClass<PathMotionBehaviorConfig>("PathMotionBehaviorConfig");
  RegisterGameLogicClass<TrackMotionBehaviorConfig>("TrackMotionBehaviorConfig");
}

}  // namespace GameLogic
