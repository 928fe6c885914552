// The actions where authored skills hurt and heal: an attack through the
// attack pipeline on one target or on the hostiles in an area in front of the
// host, a raw damage, a plain HP loss, heals, and rules queued for the next
// attack or the next damage taken. Read-only authored records: a run keeps
// nothing, and the area attack holds what its query found by reference, so a
// hit that ends a later target only skips it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "battle/world/PhysicalWorld.h"
#include "battle/world/Region.h"
#include "platform/engine/Object.h"
#include "presentation/config/EffectVfx.h"

namespace GameLogic {

// One set of attack properties added for the targets a filter accepts.
struct AdditoinDamageConfig : fw::JsonSerializable {
  // None: every target.
  fw::AssetRef<AgentTargetFilter> targetFilter;
  std::vector<AddPropertyConfig> addProperties;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetFilter", self.targetFilter);
    v("addProperties", self.addProperties);
  }
};

// The authored part of an attack.
struct AttackActionArg : fw::JsonSerializable {
  AttackCalcType attackCalcType = AttackCalcType::None;
  // None: the action's own default.
  DamageFlag damageFlag = DamageFlag::None;
  bool userDamageCoefficient = false;
  FloatValueSelector damageCoefficient;
  FloatValueSelector fiexedDamage;
  std::vector<AdditoinDamageConfig> additionProperties;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackCalcType", self.attackCalcType);
    v("damageFlag", self.damageFlag);
    v("userDamageCoefficient", self.userDamageCoefficient);
    v("damageCoefficient", self.damageCoefficient);
    v("fiexedDamage", self.fiexedDamage);
    v("additionProperties", self.additionProperties);
  }
};

// An attack on one target by the context's current derivative (a projectile
// with its snapshot, or the host), scaled by the ability being released.
struct MakeAttackDamageAction : IRunableAction {
  AgentSelector target;
  AttackActionArg attackActionArg;
  // Above 0: nothing when the bodies are farther apart.
  float maxDistance = 0.0f;
  RunableActionList hitAction;
  RunableActionList killAction;
  RunableActionList critAction;
  view::HitVfx hitVfx;

  void Run(InvokeContext& context) override;
  // Authoring aids: each appends an empty set to its list.
  void AddHitAction() { hitAction.AddAction(ActionSetConfig{}); }
  void AddKillAction() { killAction.AddAction(ActionSetConfig{}); }
  void AddCritAction() { critAction.AddAction(ActionSetConfig{}); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("attackActionArg", self.attackActionArg);
    v("maxDistance", self.maxDistance);
    v("hitAction", self.hitAction);
    v("killAction", self.killAction);
    v("critAction", self.critAction);
    v("hitVfx", self.hitVfx);
  }
};

// An attack on the hostile agents in an area in front of the host, in the
// order the collision world reports them; no crit or kill actions and no
// additions. With `fetchDownProjectile` it also destroys, of any camp, what
// carries the FetchDown flag in the area.
struct MakeAoeAttackDamageFrontAgentAction : IRunableAction {
  AttackActionArg attackActionArg;
  Shape shape;
  // 0 or less: every hostile found.
  std::int32_t count = 0;
  RunableActionList hitAction;
  view::HitVfx hitVfx;
  bool fetchDownProjectile = false;

  // What one query keeps of the agents it is shown.
  struct OverlapCallbackData : PhysicalWorld::IOverlapCallback {
    GameEntity* host = nullptr;
    std::vector<platform::engine::ObjectRef<AgentEntity>>* results = nullptr;
    std::int32_t maxCount = 0;
    std::int32_t count = 0;
    bool Callback(GameEntity* entity) override;
  };

  void Run(InvokeContext& context) override;
  // The area in front of `host` that the attack covers.
  Region GetRegion(const AgentEntity& host) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackActionArg", self.attackActionArg);
    v("shape", self.shape);
    v("count", self.count);
    v("hitAction", self.hitAction);
    v("hitVfx", self.hitVfx);
    v("fetchDownProjectile", self.fetchDownProjectile);
  }
};

// A damage straight to the target's HP component, bypassing the attack.
struct MakeDamageAction : IRunableAction {
  AgentSelector target;
  DamageType damageType = DamageType::None;
  DamageFlag damageFlag = DamageFlag::None;
  WeaponType weaponType = WeaponType::None;
  bool useDamageCoefficient = false;
  FloatValueSelector damageValue;
  std::string tag;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("damageType", self.damageType);
    v("damageFlag", self.damageFlag);
    v("weaponType", self.weaponType);
    v("useDamageCoefficient", self.useDamageCoefficient);
    v("damageValue", self.damageValue);
    v("tag", self.tag);
  }
};

// The whole part of the value, as HP lost without a damage.
struct LoseHpAction : IRunableAction {
  AgentSelector target;
  FloatValueSelector value;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("value", self.value);
  }
};

struct ImmuneFatalDamageOnce : IRunableAction {
  AgentSelector target;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
  }
};

// The list runs, in this context, with the target's next attack.
struct AddNextAttackAdditionalAction : IRunableAction {
  AgentSelector target;
  RunableActionList action;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("action", self.action);
  }
};

// A one-shot rule for the next damage the target takes; its rate is read now.
struct AddNextGetDamageAddDamageData : IRunableAction {
  AgentSelector target;
  fw::AssetRef<AgentTargetFilter> sourceFilter;
  DamageInputFilterConfig damageFilter;
  bool immune = false;
  FloatValueSelector addDamameRate;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("sourceFilter", self.sourceFilter);
    v("damageFilter", self.damageFilter);
    v("immune", self.immune);
    v("addDamameRate", self.addDamameRate);
  }
};

struct AddNextAttackProperty : IRunableAction {
  AgentSelector target;
  std::vector<AddPropertyArg> properties;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("properties", self.properties);
  }
};

struct TreatmentSingleAction : IRunableAction {
  AgentSelector target;
  FloatValueSelector value;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("value", self.value);
  }
};

// The value shared evenly, to 2 decimals, among the live agents the filter accepts.
struct TreatmentAverageCmdAction : IRunableAction {
  fw::AssetRef<AgentTargetFilter> filter;
  FloatValueSelector value;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("filter", self.filter);
    v("value", self.value);
  }
};

void RegisterDamageActions();

}  // namespace GameLogic
