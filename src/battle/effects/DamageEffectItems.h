// The effect items that change how their host agent deals or takes damage
// while their effect is active: damage additions per source, target and buff
// kind, a rate or immunity on received damage, properties added to outgoing
// attacks, a cap on hits per period and a share of each hit sent back. They
// register with the host's attack and damage components or listen to its
// damage events; the damage pipeline applies them. Each instance undoes exactly
// what it applied. Main thread only, inside a world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/agents/DamamgeAddition.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectHandle.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {

class SourceDamageAdditionEffect : public IEntityEffectItem {
 public:
  AgentSelector source;
  DamamgeAddition damamgeAddition;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("source", self.source);
    v("damamgeAddition", self.damamgeAddition);
  }
};

class TargetDamageAdditionEffect : public IEntityEffectItem {
 public:
  AgentSelector source;
  DamamgeAddition damamgeAddition;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("source", self.source);
    v("damamgeAddition", self.damamgeAddition);
  }
};

class TargetBuffTypeDamageAdditionEffect : public IEntityEffectItem {
 public:
  // Authored, not read.
  bool noHas = false;
  BuffEffectType buffType = BuffEffectType::None;
  DamamgeAddition damamgeAddition;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("noHas", self.noHas);
    v("buffType", self.buffType);
    v("damamgeAddition", self.damamgeAddition);
  }
};

// The rate is read once, at activation.
class AddOrReduceDamageEffect : public IEntityEffectItem {
 public:
  // Empty: any source.
  fw::AssetRef<AgentTargetFilter> sourceFilter;
  DamageInputFilterConfig damageFilter;
  bool immune = false;
  FloatValueSelector value;
  RunableActionList action;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sourceFilter", self.sourceFilter);
    v("damageFilter", self.damageFilter);
    v("immune", self.immune);
    v("value", self.value);
    v("action", self.action);
  }
};

class AddOrReduceMakeDamageEffect : public IEntityEffectItem {
 public:
  AgentTargetFilter targetFilter;
  AttackInputFilterConfig inputFilter;
  std::vector<AddPropertyConfig> addProperties;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetFilter", self.targetFilter);
    v("inputFilter", self.inputFilter);
    v("addProperties", self.addProperties);
  }
};

// Per period of `time` seconds (the effect's whole life when 0 or less) the
// first `maxCount` matching hits land and later ones are nullified.
class DamageCountLimitInTimeEffect : public IEntityEffectItem {
 public:
  // Empty: any source.
  fw::AssetRef<AgentTargetFilter> sourceFilter;
  DamageInputFilter damageFilter;
  FloatValueSelector maxCount;
  FloatValueSelector time;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sourceFilter", self.sourceFilter);
    v("damageFilter", self.damageFilter);
    v("maxCount", self.maxCount);
    v("time", self.time);
  }
};

// Sends a share of each received hit to the selected agent as an Indirect
// damage, which is never sent back again.
class ReboundDamageEffect : public IEntityEffectItem {
 public:
  DamageInputFilter damageFilter;
  AgentSelector target;
  float damamePercentage = 1.0f;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageFilter", self.damageFilter);
    v("target", self.target);
    v("damamePercentage", self.damamePercentage);
  }
};

}  // namespace GameLogic
