// Registers the authored classes that find and judge targets: the agent
// filters, the action conditions, the single-agent selector with its members,
// the agent count getter and the selectors built on them. Called once from the
// action language's registration.
#pragma once

namespace GameLogic {

void RegisterTargetingClasses();

}  // namespace GameLogic
