// The attack side of a hit as values: the damage kinds, an agent's attack
// properties taken as a snapshot when an attack or a damaging object is made
// (AttackProperty), and the snapshot a created object owns (AttackPropertyBehavior).
// Plain values copied at every hand-over; main thread only.
#pragma once

#include <cstdint>

#include "battle/agents/AgentConfig.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;

// Compared as bit sets by the damage filters: Normal (1) is within Pierce (3)
// and Chaos (5).
enum class DamageType : std::int32_t { None = 0, Normal = 1, Magic = 2, Pierce = 3, Siege = 4, Chaos = 5 };

struct AttackProperty : platform::lua::ScriptObject {
  float hitRate = 0.0f;
  float attack = 0.0f;
  float defensePenetration = 0.0f;
  float critRate = 0.0f;
  float critDamage = 0.0f;
  float finalDamageRate = 0.0f;
  DamageType damageType = DamageType::None;
  WeaponType weaponType = WeaponType::None;

  // The agent's attack properties times ratio, with its weapon and the damage
  // type that weapon deals; all zero for no agent.
  static AttackProperty GetAttackProperty(const AgentEntity* agent, float ratio);
  static DamageType GetDamageTypeFromWeapon(WeaponType weapon);
  // Adds to the field the type names; types without a field change nothing.
  void AddFightProprety(const FightPropertyItem& item);
};

// The snapshot a damaging created object carries for the agent that made it.
class AttackPropertyBehavior : public platform::lua::ScriptObject {
 public:
  AttackPropertyBehavior() = default;
  explicit AttackPropertyBehavior(const AttackProperty& property) : attackProperty(property) {}

  AttackProperty attackProperty;
};

}  // namespace GameLogic
