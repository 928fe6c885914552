// The authored wrappers through which actions, getters and effects choose an
// entity, a point, a direction or a region in the invoke context: each holds an
// optional selector member and adds what every use shares (context entities,
// scatter and fitting into the scene, a random turn and normalisation, debug
// drawing). Selectors report success and always write their result: (0, 0),
// (1, 0) or a zero region on failure. Random draws come from the active world.
// Inline records of the config that carries them; main thread only.
#pragma once

#include <cstdint>

#include "battle/context/ActionInterfaces.h"
#include "framework/data/AssetReader.h"
#include "framework/math/rotation2.h"

namespace GameLogic {

class AgentEntity;

enum class EntityContextType : std::int32_t {
  None = 0,
  Host = 1,
  Target = 2,
  BuffHost = 3,
  CurrentTarget = 4,
  Parent = 5,
  CurrentDerivative = 6,
};

enum class Direction : std::int16_t { None = 0, Left = 1, Right = 2 };

class EntitySelector {
 public:
  // Not None: the entity the context names, whatever `selector` holds.
  EntityContextType type = EntityContextType::None;
  fw::AssetRef<IEntitySelector> selector;

  GameEntity* GetEntity(const InvokeContext& context) const;
  std::uint32_t GetEntityId(const InvokeContext& context) const;
  static GameEntity* GetEntityWithContextType(EntityContextType type, const InvokeContext& context);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("type", self.type);
    v("selector", self.selector);
  }
};

class AgentSelector : public EntitySelector {
 public:
  // The chosen entity when it is an agent.
  AgentEntity* GetAgent(const InvokeContext& context) const;
};

class PositionSelector {
 public:
  fw::AssetRef<IPositionSelector> selector;
  bool fixInScene = false;
  // Above 0: the point moves a random length up to this along the host agent's
  // forward turned by a random angle in [-randomDegree, randomDegree].
  float randomRange = 0.0f;
  float randomDegree = 0.0f;

  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) const;
  // The position, or `defultValue` when the first form fails.
  platform::engine::Vector2 GetPosition(const InvokeContext& context, const platform::engine::Vector2& defultValue) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("selector", self.selector);
    v("fixInScene", self.fixInScene);
    v("randomRange", self.randomRange);
    v("randomDegree", self.randomDegree);
  }
};

class DirectionSelector {
 public:
  fw::AssetRef<IDirectionSelector> selector;
  // The least and greatest degrees of a random turn; (0, 0) turns nothing.
  platform::engine::Vector2 randomOffset;

  // A unit direction on success.
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) const;
  // On failure the current derivative's heading with false, or without one the
  // identity with true.
  bool GetRotation(const InvokeContext& context, fw::rotation2& rotation) const;
  fw::rotation2 GetRotation(const InvokeContext& context) const;
  void AddRandomRange() { randomOffset = {-45.0f, 45.0f}; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("selector", self.selector);
    v("randomOffset", self.randomOffset);
  }
};

class RegionSelector {
 public:
  fw::AssetRef<IRegionSelector> selector;
  // Draws each region found as a marker for a few seconds.
  bool debug = false;

  bool GetRegion(const InvokeContext& context, Region& region) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("selector", self.selector);
    v("debug", self.debug);
  }
};

// A region shared by several configurations.
class RegionConfigAsset : public fw::JsonSerializable {
 public:
  RegionSelector region;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("region", self.region);
  }
};

namespace selector_detail {
// The entity while it exists and is not disposed; null otherwise.
GameEntity* Alive(GameEntity* entity);
// Every field zero, the heading included.
inline Region ZeroRegion() { return Region{{}, fw::rotation2(0.0f, 0.0f), {}}; }
}  // namespace selector_detail

}  // namespace GameLogic
