// The records of one attack and one damage as they travel through the damage
// pipeline and its events: plain values copied at every hand-over, so that a
// listener of a before-event sees a copy and cannot change what is resolved.
// Agents are held by weak reference and read as absent once gone. Also the
// typed records the pipeline leaves in an invoke context. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "battle/agents/AttackProperty.h"
#include "battle/world/EventRecords.h"
#include "framework/data/TypeKey.h"

namespace view {
class HitVfx;
}

namespace GameLogic {

class RunableActionList;

// A bit set.
enum class DamageFlag : std::int32_t { None = 0, Attack = 1, Range = 2, Indirect = 4, Melee = 8, Remote = 16 };
constexpr bool HasDamageFlag(DamageFlag set, DamageFlag bits) {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(bits)) != 0;
}

// Carried by attack inputs; the pipeline does not consult it.
enum class AttackCalcType : std::int32_t { None = 0, NoDodge = 1, NoBlock = 2, NoCritical = 4 };

struct AttackInput {
  AttackProperty attackProperty;
  float damageCoefficient = 0.0f;
  float fixedDamage = 0.0f;
  WeaponType weaponType = WeaponType::None;
  DamageType damageType = DamageType::None;
  DamageFlag damageFlag = DamageFlag::None;
  AttackCalcType attackCalcType = AttackCalcType::None;
  bool isAoe = false;
  AgentRef attacker;
};

// What a full attack runs and shows besides the damage. The pointers are the
// caller's authored records, read during the call only; each may be null.
struct AttackArg {
  const RunableActionList* hitAction = nullptr;
  const RunableActionList* critAction = nullptr;
  const RunableActionList* killAction = nullptr;
  const view::HitVfx* hitVfx = nullptr;
};

struct DamageInput {
  DamageType damageType = DamageType::None;
  DamageFlag damageFlag = DamageFlag::None;
  WeaponType weaponType = WeaponType::None;
  float damageValue = 0.0f;
  // The source's damage rate, added to the target's rates.
  float addDamageRate = 0.0f;
  AgentRef source;
  // A designer's label matched by filters; empty when absent.
  std::string tag;
};

struct DamageResult {
  DamageInput damageInput;
  // After rates, before shields.
  std::int32_t damageValue = 0;
  bool isDodge = false;
  bool isImmuned = false;
  bool isFatal = false;
  bool isCrit = false;
  // Carried, never filled by the pipeline.
  std::string damagefrom;
};

struct AttackResult {
  // The input as given, not as the attacker's additions changed it.
  AttackInput attackInput;
  DamageResult damageResult;
};

// The last damage dealt in a context and the sum of all dealt in it.
struct MakeDamageContext {
  float damage = 0.0f;
  float totalDamage = 0.0f;
};

// The last heal's amount, the HP it actually gained and the sum of those gains.
struct TreatmentContext {
  std::int32_t value = 0;
  std::int32_t realValue = 0;
  std::int32_t totalValue = 0;
};

// The damage coefficient of the ability or effect that owns the context.
struct DamageCoefficientContext {
  float value = 0.0f;
};

struct AttackEvent {
  AgentRef target;
  AttackResult attackResult;
};

struct BeAttackEvent {
  AgentRef source;
  AttackResult attackResult;
};

struct BeforeAttackEvent {
  AgentRef target;
  AttackInput attackInput;
};

struct BeforeBeAttackEvent {
  AgentRef source;
  AttackInput attackInput;
};

struct BeforeGetDamageEvent {
  DamageInput damageInput;
};

struct GetFatalDamageEvent {
  DamageInput damageInput;
};

struct AfterMakeDamageEvent {
  AgentRef target;
  DamageResult damage;
};

struct AfterGetDamageEvent {
  DamageResult damage;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::MakeDamageContext, "GameLogic.MakeDamageContext");
FW_TYPE_KEY(GameLogic::TreatmentContext, "GameLogic.TreatmentContext");
FW_TYPE_KEY(GameLogic::DamageCoefficientContext, "GameLogic.DamageCoefficientContext");
FW_TYPE_KEY(GameLogic::AttackEvent, "GameLogic.AttackEvent");
FW_TYPE_KEY(GameLogic::BeAttackEvent, "GameLogic.BeAttackEvent");
FW_TYPE_KEY(GameLogic::BeforeAttackEvent, "GameLogic.BeforeAttackEvent");
FW_TYPE_KEY(GameLogic::BeforeBeAttackEvent, "GameLogic.BeforeBeAttackEvent");
FW_TYPE_KEY(GameLogic::BeforeGetDamageEvent, "GameLogic.BeforeGetDamageEvent");
FW_TYPE_KEY(GameLogic::GetFatalDamageEvent, "GameLogic.GetFatalDamageEvent");
FW_TYPE_KEY(GameLogic::AfterMakeDamageEvent, "GameLogic.AfterMakeDamageEvent");
FW_TYPE_KEY(GameLogic::AfterGetDamageEvent, "GameLogic.AfterGetDamageEvent");
