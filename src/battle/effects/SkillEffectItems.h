// The effect items that carry the mechanics of single skills: a line drawn
// between two characters, a transformation into another animation set and
// look, a soul link that shares a camp mate's damage with the healthiest of the
// camp, a frenzy effect renewed by qualifying attacks, a dash to a target that
// then receives an effect, a drone that flies from target to target, and a
// grab-and-throw. Records are read-only; each instance holds what it created
// (shown objects by ObjectRef, effects, motions, tasks, the grab's component)
// from OnActive until OnDisable, which releases it. Callbacks handed to motions,
// timelines and buses hold the instance's life weakly and do nothing once it is
// gone or disabled. Main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/effects/EffectHandle.h"
#include "battle/world/ViewFacades.h"
#include "framework/data/AssetReader.h"
#include "platform/engine/EngineMath.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

// A line shown from the host to the target, at their attach points, with a
// visual at the target's end; the item ends when an agent end dies or another
// entity end is destroyed.
// Presentation only: nothing of it exists without a view, and the battle
// reads nothing of it.
class ConnectObjectWithLineEffect : public IEntityEffectItem {
 public:
  EntitySelector target;
  view::RepresentAsset lingObj;
  CharacterBone selfBone = CharacterBone::Root;
  CharacterBone targetBone = CharacterBone::Root;
  // Not valid: no visual.
  view::RepresentAsset targetVfx;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("lingObj", self.lingObj);
    v("selfBone", self.selfBone);
    v("targetBone", self.targetBone);
    v("targetVfx", self.targetVfx);
  }
};

// The host agent takes another animation set and look, after its start
// animation when it has one, and its own back, after its finish animation.
class DeformationEffect : public IEntityEffectItem {
 public:
  fw::AssetRef<AgentAnimationConfig> agentAnimationConfig;
  // Empty: the look stays.
  fw::AssetRef<view::AgentRepresentConfig> representConfig;
  // Without an animation asset: none is played.
  AnimationActionConfig startAnimation;
  AnimationActionConfig finishAnimation;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentAnimationConfig", self.agentAnimationConfig);
    v("representConfig", self.representConfig);
    v("startAnimation", self.startAnimation);
    v("finishAnimation", self.finishAnimation);
  }
};

// Soul link: a share of each damage about to hit an agent of a camp goes to
// the last agent of the camp's registry with hit points left, unless a camp
// mate has fewer hit points than the damaged agent.
class LingHunLianJieEffect : public IEntityEffectItem {
 public:
  FloatValueSelector damageTransferRatio;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageTransferRatio", self.damageTransferRatio);
  }
};

// Frenzy: the effect on the host starts anew at every attack of any agent that
// the filter accepts.
class KuangBaoYiJiEffect : public IEntityEffectItem {
 public:
  fw::AssetRef<EntityEffectConfig> effect;
  AttackResultFilter attackResultFilter;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effect", self.effect);
    v("attackResultFilter", self.attackResultFilter);
  }
};

// Dash: the host tracks the target and, on arriving, lays the effect on it.
class MoveToAttachEffect : public IEntityEffectItem {
 public:
  AgentSelector target;
  float moveSpeed = 0.0f;
  float stopDistance = 0.0f;
  EntityEffect effect;
  // Above 0: the laid effect's duration in seconds.
  FloatValueSelector effectDuration;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("moveSpeed", self.moveSpeed);
    v("stopDistance", self.stopDistance);
    v("effect", self.effect);
    v("effectDuration", self.effectDuration);
  }
};

// Drone: the host tracks a selected agent, lays the effects its filters allow
// on it and, with `continueNextTarget`, flies on to the next selected agent
// after the effects' duration.
class WuRenJi : public IEntityEffectItem {
 public:
  struct AgentEffect : fw::JsonSerializable {
    AgentTargetFilter targetFilter;
    fw::AssetRef<EntityEffectConfig> effect;
    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("targetFilter", self.targetFilter);
      v("effect", self.effect);
    }
  };

  // Mutable for its scratch lists only, which each choice reuses.
  mutable SingleAgentSelector target;
  float moveSpeed = 0.0f;
  float stopDistance = 0.0f;
  std::vector<AgentEffect> effects;
  FloatValueSelector effectDuration;
  bool continueNextTarget = false;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("moveSpeed", self.moveSpeed);
    v("stopDistance", self.stopDistance);
    v("effects", self.effects);
    v("effectDuration", self.effectDuration);
    v("continueNextTarget", self.continueNextTarget);
  }
};

// Grab and throw: the host holds the target, which wears `holdEffect` while
// held, and throws it by `shotDistance` when the item ends. A host whose
// animations are disabled while it holds lets go without a throw.
class CaptureAndShotEffect : public IEntityEffectItem {
 public:
  AgentSelector target;
  CharacterBone captureParent = CharacterBone::Root;
  fw::AssetRef<EntityEffectConfig> holdEffect;
  CharacterBone shotParent = CharacterBone::Root;
  // Seconds of the throw.
  float shotDuration = 0.0f;
  platform::engine::Vector2 shotDistance;
  // Without an animation asset the host cannot throw and lets go instead.
  AnimationActionConfig shotAnimation;
  std::unique_ptr<EffectItemIns> GetEffectIns() const override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("captureParent", self.captureParent);
    v("holdEffect", self.holdEffect);
    v("shotParent", self.shotParent);
    v("shotDuration", self.shotDuration);
    v("shotDistance", self.shotDistance);
    v("shotAnimation", self.shotAnimation);
  }
};

}  // namespace GameLogic
