// Registers the authored motion records in the class registry. Called once at
// start-up by the battle's class registration, main thread.
#pragma once

namespace GameLogic {

void RegisterMotionClasses();

}  // namespace GameLogic
