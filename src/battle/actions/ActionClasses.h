// Registers the action language's authored classes with the class registry.
// Called once at start-up through the battle's config registration.
#pragma once

namespace GameLogic {

void RegisterActionClasses();

}  // namespace GameLogic
