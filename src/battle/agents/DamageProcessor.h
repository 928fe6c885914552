// Resolves one attack of an attacker on a target: announces it, lets the
// attacker's next-attack effects and additions raise its properties, decides
// dodge and crit with at most two of the world's draws (dodge first), applies
// defence and hands the damage to the target's DamageBahavior. The full form
// then ends the attack on the attacker, sends the attack events, runs the
// attack's hit, crit and kill actions and shows the hit through the view.
// Its only state is the view's hit-effect picker, separate from the battle's
// draws and never reseeded. Main thread only, inside a world tick.
#pragma once

#include <cstdint>

#include "battle/agents/DamageRecords.h"

namespace GameLogic {

class AgentEntity;
class InvokeContext;

class DamageProcessor {
 public:
  // The core resolution; it leaves the attack open on the attacker, for the
  // full form to end.
  static AttackResult Attack(const AttackInput& input, AgentEntity* target, InvokeContext& context);
  // The form actions call.
  static void Attack(const AttackInput& input, const AttackArg& arg, AgentEntity* target, InvokeContext& context);
  static DamageType GetDamageTypeFromWeapon(WeaponType weapon) { return AttackProperty::GetDamageTypeFromWeapon(weapon); }

  // An index in [0, count) from the hit-effect picker.
  static std::uint32_t NextHitVfxIndex(std::uint32_t count);

 private:
  static void Resolve(const AttackInput& input, AgentEntity& target, InvokeContext& context, DamageResult& r,
                      bool& started);
  // What the full form does once the attack events are out: the attack's
  // actions and the hit shown, as `r` says.
  static void Conclude(const AttackArg& arg, const DamageResult& r, AgentEntity* attacker, AgentEntity& target,
                       InvokeContext& context);
  static void ShowHit(const AttackArg& arg, AgentEntity& attacker, AgentEntity& target);
};

}  // namespace GameLogic
