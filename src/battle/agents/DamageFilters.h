// The authored tests that pick damages and attacks: by damage flag, damage
// type (as bit sets), weapon and tag, and on results by dodge, crit, fatal,
// immunity and size. Used by add-damage rules, attack additions, effects and
// triggers. Read-only values; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/agents/DamageRecords.h"

namespace GameLogic {

// Every bit of `required` is in `value`; None requires nothing.
bool DamageTypeContains(DamageType value, DamageType required);

struct DamageInputFilter {
  DamageFlag damageFlag = DamageFlag::None;
  // The flags exclude instead of require.
  bool excludeDamageFlag = false;
  DamageType damageType = DamageType::None;
  WeaponType weaponType = WeaponType::None;
  std::string tag;

  bool Check(const DamageInput& input) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageFlag", self.damageFlag);
    v("excludeDamageFlag", self.excludeDamageFlag);
    v("damageType", self.damageType);
    v("weaponType", self.weaponType);
    v("tag", self.tag);
  }
};

// Passes when empty or when any filter passes.
struct DamageInputFilterConfig {
  std::vector<DamageInputFilter> damageFilters;

  bool Check(const DamageInput& input) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageFilters", self.damageFilters);
  }
};

struct DamageResultFilter {
  DamageInputFilter inputFilter;
  // 0 or less: any.
  std::int32_t minDamageValue = 0;
  bool isFatal = false;
  bool isCrit = false;
  bool includeImmuned = false;
  bool includeDodge = false;

  bool Check(const DamageResult& result) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("inputFilter", self.inputFilter);
    v("minDamageValue", self.minDamageValue);
    v("isFatal", self.isFatal);
    v("isCrit", self.isCrit);
    v("includeImmuned", self.includeImmuned);
    v("includeDodge", self.includeDodge);
  }
};

// Tests the attack input's own damage type and weapon, not its property's.
struct AttackInputFilter {
  DamageType damageType = DamageType::None;
  WeaponType weaponType = WeaponType::None;

  bool Check(const AttackInput& input) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageType", self.damageType);
    v("weaponType", self.weaponType);
  }
};

// Passes when empty or when any filter passes.
struct AttackInputFilterConfig {
  std::vector<AttackInputFilter> attackFilters;

  bool Check(const AttackInput& input) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackFilters", self.attackFilters);
  }
};

struct AttackResultFilter {
  AttackInputFilter inputFilter;
  DamageResultFilter damageResultFilter;

  bool Check(const AttackResult& result) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("inputFilter", self.inputFilter);
    v("damageResultFilter", self.damageResultFilter);
  }
};

}  // namespace GameLogic
