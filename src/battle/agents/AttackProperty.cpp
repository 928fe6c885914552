/*
 * Builds the attack values of a hit from an agent's current fight properties and its weapon, and
 * lets later additions raise them. The result is a copy, so changes to the agent after
 * GetAttackProperty do not reach it. AddFightProprety works on that copy alone, and the amounts it
 * adds are not scaled by the ratio used to build it.
 */
#include "battle/agents/AttackProperty.h"

#include "battle/agents/AgentEntity.h"

namespace GameLogic {

// With a ratio of 0.5, an attack of 80 is stored as 40 and a crit rate of 0.1 as 0.05: rates are
// scaled just as attack is.
AttackProperty AttackProperty::GetAttackProperty(const AgentEntity* agent, float ratio) {
  AttackProperty p;
  if (agent == nullptr) return p;
  const FightPropertyBehavior& fight = agent->fightProperty();
  p.hitRate = fight.GetProperty(AgentPropertyType::HitRate, 0.0f) * ratio;
  p.attack = fight.GetProperty(AgentPropertyType::Attack, 0.0f) * ratio;
  p.defensePenetration = fight.GetProperty(AgentPropertyType::DefensePenetration, 0.0f) * ratio;
  p.critRate = fight.GetProperty(AgentPropertyType::CritRate, 0.0f) * ratio;
  p.critDamage = fight.GetProperty(AgentPropertyType::CritDamage, 0.0f) * ratio;
  p.finalDamageRate = fight.GetProperty(AgentPropertyType::FinalDamageRate, 0.0f) * ratio;
  p.weaponType = agent->GetArmCategory().weaponType;
  p.damageType = GetDamageTypeFromWeapon(p.weaponType);
  return p;
}

DamageType AttackProperty::GetDamageTypeFromWeapon(WeaponType weapon) {
  switch (weapon) {
    case WeaponType::Sword:
    case WeaponType::Claymore:
      return DamageType::Normal;
    case WeaponType::Axe:
      return DamageType::Chaos;
    case WeaponType::Arrow:
      return DamageType::Pierce;
    case WeaponType::Wand:
      return DamageType::Magic;
    case WeaponType::Rifle:
      return DamageType::Siege;
    case WeaponType::None:
      break;
  }
  // Reached for a weapon of None and for a value outside the enum.
  return DamageType::None;
}

void AttackProperty::AddFightProprety(const FightPropertyItem& item) {
  switch (item.type) {
    case AgentPropertyType::Attack:
      attack += item.value;
      break;
    case AgentPropertyType::DefensePenetration:
      defensePenetration += item.value;
      break;
    case AgentPropertyType::CritRate:
      critRate += item.value;
      break;
    case AgentPropertyType::CritDamage:
      critDamage += item.value;
      break;
    case AgentPropertyType::HitRate:
      hitRate += item.value;
      break;
    case AgentPropertyType::FinalDamageRate:
      finalDamageRate += item.value;
      break;
    default:
      break;
  }
}

// Deletes here, where AttackPropertyBehavior is a complete type, so code that only holds the
// pointer need not see its definition.
void AttackPropertyDelete::operator()(AttackPropertyBehavior* snapshot) const { delete snapshot; }

}  // namespace GameLogic
