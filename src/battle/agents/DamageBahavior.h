// An agent's HP and how damage and heals change it: immunities, damage rates,
// lasting and one-shot add-damage rules, shields, the fatal-hit rules and the
// events triggers, statistics and the log follow. HP may drop below 0; readers
// see it as 0. Each change of HP goes out as HpChangeEvent with id HpChagne.
// Rule callbacks may add or remove rules: a walk covers the rules it began
// with, skips those removed meanwhile and leaves those added for the next
// damage. Damage and heal values saturate at the int range, so a huge damage
// still kills. A component of the agent; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/EventRecords.h"
#include "framework/events/Delegate.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class DamageBahavior : public AgentBehavior, public platform::lua::ScriptObject {
 public:
  // Told the extra damage a rule caused (before the cap) or that it blocked one.
  using AddDamageDelegate = fw::Delegate<void(float, const InvokeContext&)>;

  struct AddDamageData {
    // Null: any source.
    std::shared_ptr<const AgentTargetFilter> sourceFilter;
    DamageInputFilterConfig damageFilter;
    bool immune = false;
    float addDamageRate = 0.0f;
    AddDamageDelegate callback;
  };
  struct AddDamageClosure {
    AddDamageData addDamage;
    InvokeContext context;
    // Cleared on removal, so a walk that began with it passes it over.
    bool listed = true;
  };

  bool immuneDamageOnce = false;
  std::int32_t dodgeCount = 0;
  std::int32_t fatalDamageImmuneCount = 0;
  std::int32_t hp = 0;
  // The source of the damage that took HP to 0 or below.
  AgentRef killer;

  // Applies one damage; `result` tells what became of it.
  void GetDamage(const DamageInput& input, InvokeContext& context, DamageResult& result);
  // The new HP; 0 when nothing was healed.
  std::int32_t Treatment(float amount, InvokeContext& context);

  // Nothing when n is the current HP.
  void SetHp(std::int32_t n);
  // The HP before; nothing for an amount of 0 or less.
  std::int32_t LoseHp(std::int32_t amount);
  std::int32_t GetHp() const { return hp > 0 ? hp : 0; }
  float GetHpPercent() const;

  void ImmuneNextDamage() { immuneDamageOnce = true; }
  void AddFatalDamageImmuneCount() { ++fatalDamageImmuneCount; }
  void ReduceDodgeCount() { --dodgeCount; }

  std::shared_ptr<AddDamageClosure> AddAddDamageData(const AddDamageData& rule, const InvokeContext& context);
  // Nothing for a rule not held.
  void RemoveAddDamageData(const std::shared_ptr<AddDamageClosure>& closure);
  void AddNextAddDamageData(const AddDamageData& rule, const InvokeContext& context);

  ArmorType GetArmorType() const;
  static ArmorType GetArmorTypeFromWeapon(WeaponType weapon) { return ArmorTypeFilter::GetArmorTypeFromWeapon(weapon); }

  std::size_t addDamageRuleCount() const { return m_addDamageClosures.size(); }
  std::size_t nextAddDamageRuleCount() const { return m_nextAddDamageClosures.size(); }

 private:
  enum class RuleWalk { Go, Immune };
  RuleWalk WalkRules(const std::vector<std::shared_ptr<AddDamageClosure>>& rules, const DamageInput& input,
                     float v, float& rate, DamageResult& result);
  // After rates and shields: HP, the fatal-hit rules and the context record.
  // False when a fatal-hit immunity kept the HP.
  bool ApplyLoss(std::int32_t loss, const DamageInput& input, DamageResult& result);
  // Empties the spent one-shot rules no one else holds and keeps them for the
  // next ones, so that a rule filed per damage allocates nothing once warm.
  void KeepSpent(const std::vector<std::shared_ptr<AddDamageClosure>>& spent);

  std::vector<std::shared_ptr<AddDamageClosure>> m_addDamageClosures;
  std::vector<std::shared_ptr<AddDamageClosure>> m_nextAddDamageClosures;
  // Emptied closures, reused by AddNextAddDamageData.
  std::vector<std::shared_ptr<AddDamageClosure>> m_spentClosures;
};

}  // namespace GameLogic
