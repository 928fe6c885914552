// Registers the authored assets of combat (the element table) with the class
// registry; the filters, additions and rules are read inline where they sit. Called once by the
// battle's registration at start-up, main thread.
#pragma once

namespace GameLogic {

void RegisterCombatClasses();

}  // namespace GameLogic
