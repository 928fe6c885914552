// Registers the authored classes of effects, buffs and effect items with the
// class registry. Called once at start-up through the battle's config registration.
#pragma once

namespace GameLogic {

void RegisterEffectClasses();

}  // namespace GameLogic
