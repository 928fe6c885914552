// Registers the effect items that reach beyond their host (halo, regions,
// motions, wind) and the triggers with the class registry. Called once at
// start-up from the battle's config registration.
#pragma once

namespace GameLogic {

void RegisterTriggerClasses();

}  // namespace GameLogic
