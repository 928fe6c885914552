/*
 * Decides whether a damage, an attack or the result of one matches an authored filter. A single
 * filter refuses at the first test that fails, a config passes when one of its filters does, and
 * the result filters build on the input ones.
 */
#include "battle/agents/DamageFilters.h"

#include <algorithm>

namespace GameLogic {

bool DamageTypeContains(DamageType value, DamageType required) {
  const auto bits = static_cast<std::int32_t>(required);
  // With required 6, a value of 7 passes and a value of 4 fails.
  return (static_cast<std::int32_t>(value) & bits) == bits;
}

bool DamageInputFilter::Check(const DamageInput& input) const {
  const auto flags = static_cast<std::int32_t>(damageFlag);
  if (flags != 0) {
    const auto given = static_cast<std::int32_t>(input.damageFlag);
    // Excluding refuses on one shared bit, while requiring needs them all: with flags 3, an input
    // of 1 fails both ways.
    if (excludeDamageFlag ? (given & flags) != 0 : (given & flags) != flags) return false;
  }
  if (!DamageTypeContains(input.damageType, damageType)) return false;
  if (weaponType != WeaponType::None && weaponType != input.weaponType) return false;
  return tag.empty() || tag == input.tag;
}

bool DamageInputFilterConfig::Check(const DamageInput& input) const {
  return damageFilters.empty() ||
         std::any_of(damageFilters.begin(), damageFilters.end(), [&](const auto& f) { return f.Check(input); });
}

bool DamageResultFilter::Check(const DamageResult& result) const {
  if (!inputFilter.Check(result.damageInput)) return false;
  // The include fields admit results that are refused by default, while isFatal and isCrit narrow
  // the match.
  if (result.isDodge && !includeDodge) return false;
  if (isFatal && !result.isFatal) return false;
  if (isCrit && !result.isCrit) return false;
  if (result.isImmuned && !includeImmuned) return false;
  return minDamageValue <= 0 || result.damageValue >= minDamageValue;
}

bool AttackInputFilter::Check(const AttackInput& input) const {
  if (!DamageTypeContains(input.damageType, damageType)) return false;
  return weaponType == WeaponType::None || weaponType == input.weaponType;
}

bool AttackInputFilterConfig::Check(const AttackInput& input) const {
  return attackFilters.empty() ||
         std::any_of(attackFilters.begin(), attackFilters.end(), [&](const auto& f) { return f.Check(input); });
}

bool AttackResultFilter::Check(const AttackResult& result) const {
  return inputFilter.Check(result.attackInput) && damageResultFilter.Check(result.damageResult);
}

}  // namespace GameLogic
