// Authored actions that put buffs and effects on entities and take them off: a
// given buff, a random buff of the catalogue, one random effect of a list for a
// while, an effect on every matching agent, removal by filter, removal of one
// random match, and removal of the effect the context runs in. They only choose
// and hand over: stacking, lifetimes and immunity are the buff and effect
// managers'. Random choices draw from the active world's generator. Lists the
// managers share between calls are copied before anything is added or removed,
// since the effects that start may refill them. Shared, stateless records;
// main thread only, inside a world tick.
#pragma once

#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectConfig.h"

namespace GameLogic {

class AddBuffAction : public IRunableAction {
 public:
  AgentSelector target;
  AddBuffArg arg;
  fw::AssetRef<BuffConfigAsset> buff;
  FloatValueSelector duration;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("arg", self.arg);
    v("buff", self.buff);
    v("duration", self.duration);
  }
};

// A duration above 0 becomes the effect's lifetime.
class AddEffecAction : public IRunableAction {
 public:
  EntitySelector target;
  FloatValueSelector duration;
  EntityEffect effect;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("duration", self.duration);
    v("effect", self.effect);
  }
};

// One catalogue buff of the effect type, less the exclusions, drawn even when
// only one is left; no draw when none is. A duration below 0 adds nothing.
class RandomAddBuffCmdAction : public IRunableAction {
 public:
  AgentSelector target;
  BuffEffectType buffEffectType = BuffEffectType::None;
  bool excludeImmunedBuff = false;
  bool excludeSameBuff = false;
  bool excludeSameNameBuff = false;
  FloatValueSelector duration;
  AddBuffArg arg;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("buffEffectType", self.buffEffectType);
    v("excludeImmunedBuff", self.excludeImmunedBuff);
    v("excludeSameBuff", self.excludeSameBuff);
    v("excludeSameNameBuff", self.excludeSameNameBuff);
    v("duration", self.duration);
    v("arg", self.arg);
  }
};

// One drawn effect of the list, removed after `duration` seconds of the
// agent's timer whatever its own lifetime; the removal holds it weakly.
class RandomAddBuffInRangeCommandAction : public IRunableAction {
 public:
  AgentSelector target;
  std::vector<EntityEffect> effects;
  FloatValueSelector duration;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("effects", self.effects);
    v("duration", self.duration);
  }
};

// One drawn matching buff is removed; its left time (Float) is kept under
// `leftTimeToVariable`, or Int -1 when none was removed.
class RandomRemoveBuffCmdAction : public IRunableAction {
 public:
  AgentSelector target;
  BuffFilter buffFilter;
  std::string leftTimeToVariable;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("buffFilter", self.buffFilter);
    v("leftTimeToVariable", self.leftTimeToVariable);
  }
};

class RemoveBuffAction : public IRunableAction {
 public:
  AgentSelector target;
  BuffFilter buffFilter;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("buffFilter", self.buffFilter);
  }
};

// With `includeParentBuff` the effect's parent goes too.
class RemoveCurrentEffectAction : public IRunableAction {
 public:
  bool includeParentBuff = false;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("includeParentBuff", self.includeParentBuff);
  }
};

// Every accepted live agent in list order, up to `countLimit` of them when it is above 0.
class ToAllAgentEffectCommandAction : public IRunableAction {
 public:
  AgentTargetFilter agentFilterArg;
  float duration = 0.0f;
  float countLimit = 0.0f;
  EntityEffect effect;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilterArg", self.agentFilterArg);
    v("duration", self.duration);
    v("countLimit", self.countLimit);
    v("effect", self.effect);
  }
};

void RegisterBuffActions();

}  // namespace GameLogic
