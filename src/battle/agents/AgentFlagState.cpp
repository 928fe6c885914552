/*
 * Keeps the single table that pairs agent flags with their names; FlagStateMembers hands it out
 * whole and FlagStateName searches it for one flag.
 */
#include "battle/agents/AgentFlagState.h"

#include "battle/world/MemberName.h"

namespace GameLogic {

const std::vector<std::pair<std::string_view, AgentFlagState>>& FlagStateMembers() {
  using F = AgentFlagState;
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // returned reference. The names are views of string literals and need no storage of their own. A
  // new enum member needs a row here, or its name comes out as a number.
  static const std::vector<std::pair<std::string_view, AgentFlagState>> kMembers{
      {"DamageImmune", F::DamageImmune},
      {"FixedDamageImmune", F::FixedDamageImmune},
      {"DisableFreeMoveImmune", F::DisableFreeMoveImmune},
      {"StrikeFlyImmune", F::StrikeFlyImmune},
      {"RepelImmune", F::RepelImmune},
      {"DisplacementImmune", F::DisplacementImmune},
      {"FatalDamageImmune", F::FatalDamageImmune},
      {"AttackDamageImmune", F::AttackDamageImmune},
      {"DieImmune", F::DieImmune},
      {"StopBehaviorImmune", F::StopBehaviorImmune},
      {"HitDownImmune", F::HitDownImmune},
      {"TransfigurationImmune", F::TransfigurationImmune},
      {"DisableFreeMove", F::DisableFreeMove},
      {"DisableReleaseSkill", F::DisableReleaseSkill},
      {"DisableAnimation", F::DisableAnimation},
      {"DisablePassiveSkill", F::DisablePassiveSkill},
      {"DisableDodge", F::DisableDodge},
      {"DisableReleaseUltimateSkill", F::DisableReleaseUltimateSkill},
      {"DisableReleaseLittleSkill", F::DisableReleaseLittleSkill},
      {"DisableReleaseNormalSkill", F::DisableReleaseNormalSkill},
      {"Invincible", F::Invincible},
      {"Fear", F::Fear},
      {"Disarm", F::Disarm},
      {"Confusion", F::Confusion},
      {"Disappeared", F::Disappeared},
  };
  return kMembers;
}

// Uses the same table that callers list, so both give a flag the same name.
std::string_view FlagStateName(AgentFlagState flag) { return MemberName(FlagStateMembers(), flag); }

}  // namespace GameLogic
