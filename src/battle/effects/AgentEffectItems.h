// The effect items that change their host agent itself while their effect is
// active: fight properties (flat, per lost health, growing over time, locked),
// flag states, disappearance, named counters, view distance, body size, buff
// immunity, built-in buffs, the world's bullet time, the attack target and a
// shield. Each item is a
// read-only record; its instance remembers exactly what it applied, so that
// disabling undoes that and nothing else. Missing hosts or components make an
// activation a no-op. Main thread only, inside a world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/Selectors.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectHandle.h"

namespace GameLogic {


// An authored number as an integer: truncated toward zero, an infinite or NaN
// value counting as negative.
std::int32_t EffectInt(float value);

class AddAgentPropertyEffect : public IEntityEffectItem {
 public:
  AddPropertyConfig property;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("property", self.property);
  }
};

class AddAgentPropertiesEffect : public IEntityEffectItem {
 public:
  std::vector<AddPropertyConfig> addProperties;
  // For effects built in code: an entry with a constant value.
  void AddPropertyArg(PropertyCalcType calcType, AgentPropertyType propertyType, float value);
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("addProperties", self.addProperties);
  }
};

class AddAgentPropertyByTimeEffect : public IEntityEffectItem {
 public:
  std::vector<GameLogic::AddPropertyArg> addPropertys;
  FloatValueSelector stepTime;
  FloatValueSelector countLimit;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("addPropertys", self.addPropertys);
    v("stepTime", self.stepTime);
    v("countLimit", self.countLimit);
  }
};

class HpPercentPropertyEffect : public IEntityEffectItem {
 public:
  std::vector<GameLogic::AddPropertyArg> properties;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("properties", self.properties);
  }
};

class LockAgentPropertyEffect : public IEntityEffectItem {
 public:
  AgentPropertyType propertyType = AgentPropertyType::None;
  FloatValueSelector value;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("propertyType", self.propertyType);
    v("value", self.value);
  }
};

class SetAgentFlagStateEffect : public IEntityEffectItem {
 public:
  AgentFlagState flagState = static_cast<AgentFlagState>(0);
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("flagState", self.flagState);
  }
};

class AgentDisappearEffect : public IEntityEffectItem {
 public:
  // Authored, not read.
  bool active = false;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("active", self.active);
  }
};

class AddAgentCounterEffect : public IEntityEffectItem {
 public:
  std::string counterId;
  FloatValueSelector addValue;
  FloatValueSelector maxCount;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("counterId", self.counterId);
    v("addValue", self.addValue);
    v("maxCount", self.maxCount);
  }
};

class IfiniteViewDistanceEffect : public IEntityEffectItem {
 public:
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class BodySizeScaleEffect : public IEntityEffectItem {
 public:
  FloatValueSelector sizeScale;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sizeScale", self.sizeScale);
  }
};

class BuffImmuneEffect : public IEntityEffectItem {
 public:
  fw::AssetRef<BuffFilter> filter;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("filter", self.filter);
  }
};

class ActiveBuildinBuffEffect : public IEntityEffectItem {
 public:
  AddBuffArg arg;
  fw::AssetRef<BuffConfigAsset> buffAsset;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("arg", self.arg);
    v("buffAsset", self.buffAsset);
  }
};

class EnterBulletTimeEffect : public IEntityEffectItem {
 public:
  // Authored, not read.
  float timeScale = 0.0f;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("timeScale", self.timeScale);
  }
};

// An item that found nobody leaves the lock alone; its end clears whatever lock
// is set by then.
class SetAttackTargetEffect : public IEntityEffectItem {
 public:
  AgentSelector target;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
  }
};

// A shield of priority 1 and an effect that lasts with it; a shield used up by
// damage ends the item and that effect.
class AddArmorEffect : public IEntityEffectItem {
 public:
  FloatValueSelector value;
  EntityEffect effect;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("value", self.value);
    v("effect", self.effect);
  }
};

}  // namespace GameLogic
