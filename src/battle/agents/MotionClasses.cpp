#include "battle/agents/MotionClasses.h"

#include "battle/agents/LinearMotion.h"
#include "battle/config/GameLogicClass.h"

namespace GameLogic {

void RegisterMotionClasses() { RegisterGameLogicClass<LinearMotionArg>("LinearMotionArg"); }

}  // namespace GameLogic
