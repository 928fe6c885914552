// Authored actions that bring new things into the battle and take them out:
// summoned agents from an agent config, characters from a character config
// with inherited properties and a lifetime, plain entities from a recipe with
// extra creation configs, the bouncing wave entity, and removal with a parting
// effect. What they make becomes the context's current derivative, so the
// actions after them in the same run work on it. Shared, stateless records;
// main thread only, inside a world tick. A lifetime task holds its agent by
// reference and does nothing once the agent is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentConfig.h"
#include "battle/agents/CharacterPropertyConfig.h"
#include "battle/agents/EjectionWaveBehavior.h"
#include "battle/effects/EffectConfig.h"
#include "battle/world/EntityObjectConfig.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

// A summon in the host's camp with the host as its parent, made from the
// authored agent config (shared by every agent the action makes). Without a
// config the action logs an error and makes nothing.
class CreateAgentAction : public IRunableAction {
 public:
  PositionSelector position;
  DirectionSelector direction;
  std::shared_ptr<AgentConfig> agentConfig;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("direction", self.direction);
    auto config = fw::SharedRecordField(self.agentConfig);
    v("agentConfig", config);
  }
};

// With an `npcId` above 0 the scripts fill the config first; they must answer,
// or nothing is made.
class CreateNpcAction : public IRunableAction {
 public:
  PositionSelector position;
  DirectionSelector direction;
  std::int32_t npcId = 0;
  fw::AssetRef<CharacterConfig> characterConfig;
  float inheritPropertyRate = 0.0f;
  float inheritHpRate = 0.0f;
  bool isSummoned = false;
  // Seconds of the agent's own timer until it dies without a killer; 0: no lifetime.
  float duration = 0.0f;
  bool disableHpBar = false;
  std::vector<CharacterPropertyConfig::PropertyItem> properties;
  std::vector<fw::AssetRef<EffectConfigAsset>> effects;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("direction", self.direction);
    v("npcId", self.npcId);
    v("characterConfig", self.characterConfig);
    v("inheritPropertyRate", self.inheritPropertyRate);
    v("inheritHpRate", self.inheritHpRate);
    v("isSummoned", self.isSummoned);
    v("duration", self.duration);
    v("disableHpBar", self.disableHpBar);
    v("properties", self.properties);
    v("effects", self.effects);
  }
};

// A failing direction gives the quarter turn (s 1, c 0), not the derivative's facing.
class CreateEntityObjectCmdAction : public IRunableAction {
 public:
  PositionSelector position;
  DirectionSelector direction;
  FloatValueSelector duration;
  EntityObjectConfigReference entityConfig;
  std::vector<fw::AssetRef<ICreateEntityConfig>> attachEntityConfigs;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("direction", self.direction);
    v("duration", self.duration);
    v("entityConfig", self.entityConfig);
    v("attachEntityConfigs", self.attachEntityConfigs);
  }
};

class DestroyEntityCmdAction : public IRunableAction {
 public:
  EntitySelector target;
  // Played for 2 seconds where the entity stood.
  view::RepresentAsset vfx;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("vfx", self.vfx);
  }
};

// A wave entity that bounces from agent to agent, starting `offset` from its
// start entity along +x whatever that entity faces. With `includeAttackProperty`
// the wave carries a snapshot of the host's attack properties, which the
// damage it runs uses instead of the host's live ones.
class MakeWaveAction : public IRunableAction {
 public:
  EntitySelector startEntity;
  float offset = 0.0f;
  // Added to the start point's view height.
  float hight = 0.0f;
  bool includeAttackProperty = false;
  EjectionWaveBehaviorConfig waveBehavior;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("startEntity", self.startEntity);
    v("offset", self.offset);
    v("hight", self.hight);
    v("includeAttackProperty", self.includeAttackProperty);
    v("waveBehavior", self.waveBehavior);
  }
};

void RegisterCreateEntityActions();

namespace creation_detail {
// The rotation the reporting form gives, or the quarter turn (s 1, c 0) when it fails.
fw::rotation2 RotationOrQuarterTurn(const DirectionSelector& direction, const InvokeContext& context);
// Each config, in order, on the entity in the context.
void AttachConfigs(const std::vector<fw::AssetRef<ICreateEntityConfig>>& configs, GameEntity* entity,
                   InvokeContext& context);
}  // namespace creation_detail

}  // namespace GameLogic
