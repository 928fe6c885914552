// Registers the authored classes of abilities and the AI: the ability
// configs, the ability agent filters, the ability condition, the ability and
// taunt effect items and the AI configs. Part of the battle's registration,
// after the filter, condition and effect item bases; main thread, start-up.
#pragma once

namespace GameLogic {

void RegisterAbilityClasses();

}  // namespace GameLogic
