// Authored actions that reach beyond the host: a thrown projectile that lands
// on a point after a computed flight time, a thrown entity tossed along a
// parabola, and an area action that runs a list once for each agent in a
// region. Flight times, timer tasks, the bound entity's straight move, targets
// and counts are logic and deterministic; the arc, its sound and its effect
// are the view's, shown only when the entity involved has a view. Finish and
// destroy tasks hold their entities by reference and their context as a copy,
// so they run as captured once the host is gone. Shared, stateless records;
// main thread only, inside a world tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/EffectConfig.h"
#include "battle/world/EntityObjectConfig.h"
#include "battle/world/PhysicalWorld.h"
#include "battle/world/ViewFacades.h"
#include "presentation/config/RegionVfx.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

class LinearMotion;

// The blackboard key of a throw's landing point.
inline constexpr const char* kProjectHitPosition = "ProjectHitPosition";

// The flight time of a throw: with a height above 0 the rise and the fall in
// single precision; else the straight distance over `hSpeed` at 6 decimals.
// False when there is no throw (no height and no horizontal speed).
bool ProjectFlightTime(float gravity, float maxHight, float hSpeed, float2 from, float2 to, float& time);

class ProjectProjectileAction : public IRunableAction {
 public:
  // A plain entity flies along with the projectile and goes when it lands.
  bool bindEntity = false;
  PositionSelector position;
  DirectionSelector direction;
  std::vector<fw::AssetRef<ICreateEntityConfig>> attachEntityConfigs;
  view::RepresentAsset vfx;
  CharacterBone startBone = CharacterBone::Root;
  PositionSelector targetPosition;
  float targetHeight = 0.0f;
  float gravity = 9.8f;
  std::string fallDownAudio;
  float fallDownAudioDelayTime = 0.0f;
  float maxHight = 0.0f;
  float hSpeed = 0.0f;
  RunableActionList finishAction;
  float dAngle = 0.0f;
  bool updateRotation = false;

  // The finish list never runs sooner than this after the throw.
  static constexpr float kMinFinishDelay = 0.1f;

  void Run(InvokeContext& context) override;
  void RunClient(GameEntity* host, float2 targetPoint, LinearMotion* motion) const;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("bindEntity", self.bindEntity);
    v("position", self.position);
    v("direction", self.direction);
    v("attachEntityConfigs", self.attachEntityConfigs);
    v("vfx", self.vfx);
    v("startBone", self.startBone);
    v("targetPosition", self.targetPosition);
    v("targetHeight", self.targetHeight);
    v("gravity", self.gravity);
    v("fallDownAudio", self.fallDownAudio);
    v("fallDownAudioDelayTime", self.fallDownAudioDelayTime);
    v("maxHight", self.maxHight);
    v("hSpeed", self.hSpeed);
    v("finishAction", self.finishAction);
    v("dAngle", self.dAngle);
    v("updateRotation", self.updateRotation);
  }
};

// The entity's logic position does not move: its effect carries the throw, and
// its view rides the arc. `finishAction` is authored but never run.
class ProjectEntityAction : public IRunableAction {
 public:
  EntitySelector target;
  PositionSelector targetPosition;
  float targetHeight = 0.0f;
  float gravity = 9.8f;
  float maxHight = 0.0f;
  float hSpeed = 0.0f;
  fw::AssetRef<EntityEffectConfig> effect;
  RunableActionList finishAction;

  void Run(InvokeContext& context) override;
  void RunClient(GameEntity* thrown, float2 targetPoint) const;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("targetPosition", self.targetPosition);
    v("targetHeight", self.targetHeight);
    v("gravity", self.gravity);
    v("maxHight", self.maxHight);
    v("hSpeed", self.hSpeed);
    v("effect", self.effect);
    v("finishAction", self.finishAction);
  }
};

// `actions` run for the found agents in query order, each in its own child
// context, up to `countLimit` when that is above 0; the count of all found is
// kept as MakeAoeContext. With `fetchDownProjectile` every catchable entity in
// the region goes, of whichever camp.
class MakeAoeAction : public IRunableAction {
 public:
  // Collects the catchable entities a region overlaps; the query is never stopped.
  struct OverlapCallback : PhysicalWorld::IOverlapCallback {
    std::int32_t hostCamp = 0;
    std::vector<GameEntity*>* targets = nullptr;
    bool Callback(GameEntity* entity) override;
  };

  RegionSelector region;
  bool fetchDownProjectile = false;
  AgentTargetFilter agentFilterArg;
  float countLimit = 0.0f;
  RunableActionList actions;
  view::RegionVfx vfx;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("region", self.region);
    v("fetchDownProjectile", self.fetchDownProjectile);
    v("agentFilterArg", self.agentFilterArg);
    v("countLimit", self.countLimit);
    v("actions", self.actions);
    v("vfx", self.vfx);
  }
};

void RegisterProjectileActions();

}  // namespace GameLogic
