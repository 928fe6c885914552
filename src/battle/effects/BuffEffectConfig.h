// The older effect item base, kept so that assets naming its kinds read and
// write back without losing a field: a BuffEffectConfig makes only the one
// shared do-nothing instance, and nothing in the battle activates either. The
// configs are shared, read-only content; the shared instance lives for the
// process. Main thread only.
#pragma once

#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "config/GameConfigAsset.h"

namespace GameLogic {

class AgentEntity;
class BuffEffectIns;
class EffectHandle;
class GameEntity;

class BuffEffectConfig : public GameConfigAsset {
 public:
  // The shared EmptyBuffEffectIns::Ins, whatever the kind.
  virtual BuffEffectIns* GetEffectIns() const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    GameConfigAsset::JsonFields(self, v);
  }
};

class BuffEffectIns {
 public:
  virtual ~BuffEffectIns() = default;

  // Not owned; the handle outlives the instance while it is set.
  EffectHandle* effectHandle = nullptr;
  const BuffEffectConfig* effectConfig = nullptr;
  bool actived = false;

  GameEntity* hostEntity() const;
  AgentEntity* hostAgent() const;
  // When inactive: OnActive, then marked active.
  void Active();
  // When active: OnDisable, then marked inactive.
  void Disable();

 protected:
  virtual void OnActive() = 0;
  virtual void OnDisable() = 0;
};

class EmptyBuffEffectIns : public BuffEffectIns {
 public:
  static EmptyBuffEffectIns Ins;

 protected:
  void OnActive() override {}
  void OnDisable() override {}
};

class ReboundDamageMassBuffEffect : public BuffEffectConfig {
 public:
  DamageInputFilter damageFilter;
  AgentTargetFilter filter;
  float damamePercentage = 1.0f;
  bool shareDamage = false;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    BuffEffectConfig::JsonFields(self, v);
    v("damageFilter", self.damageFilter);
    v("filter", self.filter);
    v("damamePercentage", self.damamePercentage);
    v("shareDamage", self.shareDamage);
  }
};

}  // namespace GameLogic
