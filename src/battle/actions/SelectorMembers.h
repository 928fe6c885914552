// The members of the selector interfaces that this layer defines: context
// values, the single-agent selector, entity positions and forwards, the scene,
// the formation side, random points of a region, the ability release's
// argument, the circle covering most agents and the circle shape. Each implements one
// operation and keeps no state; a failing member writes the default of its kind.
#pragma once

#include <string>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AgentTargetFilter.h"

namespace GameLogic {

struct VariableEntitySelector : IEntitySelector {
  std::string variable;
  GameEntity* GetEntity(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("variable", self.variable);
  }
};

// The agent the single-agent selector picks, with no extra conditions.
struct TargetSelectorEntitySelector : IEntitySelector {
  fw::AssetRef<SingleAgentSelector> targetSelector;
  GameEntity* GetEntity(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetSelector", self.targetSelector);
  }
};

struct VariablePositionSelector : IPositionSelector {
  std::string variable;
  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("variable", self.variable);
  }
};

struct EntityPositionSelector : IPositionSelector {
  EntitySelector target;
  float offset = 0.0f;
  float degree = 0.0f;
  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("offset", self.offset);
    v("degree", self.degree);
  }
};

// The active scene's centre; (0, 0) without a scene. Always succeeds.
struct ScenePositionSelector : IPositionSelector {
  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// A scene coordinate on the host's side of the field, mirrored for camps other
// than 0; a context without a host takes camp 0.
struct FormationPositionSelector : IPositionSelector {
  bool enemy = false;
  platform::engine::Vector2 offset;
  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("enemy", self.enemy);
    v("offset", self.offset);
  }
};

// A random point of the region; fails when the region fails.
struct RandomInReginPositionSelector : IPositionSelector {
  RegionSelector region;
  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("region", self.region);
  }
};

struct ReleaseAbilityArgPositionSelector : IPositionSelector {
  bool GetPosition(const InvokeContext& context, platform::engine::Vector2& position) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Right, left, or one draw when None.
struct LeftRightDirectionSelector : IDirectionSelector {
  Direction left = Direction::None;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("left", self.left);
  }
};

struct VariableDirectionSelector : IDirectionSelector {
  std::string variable;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("variable", self.variable);
  }
};

struct HostForwardDirectionSelector : IDirectionSelector {
  float degree = 0.0f;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("degree", self.degree);
  }
};

struct DerivativeForwardDirectionSelector : IDirectionSelector {
  float degree = 0.0f;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("degree", self.degree);
  }
};

struct TargetDirectionSelector : IDirectionSelector {
  EntitySelector target;
  float degree = 0.0f;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("degree", self.degree);
  }
};

// From position1 to position2; equal points give the host's forward.
struct TwoPositionDirectionSelector : IDirectionSelector {
  PositionSelector position1;
  PositionSelector position2;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position1", self.position1);
    v("position2", self.position2);
  }
};

struct HostToTargetDirectionSelector : IDirectionSelector {
  EntitySelector target;
  float offset = 0.0f;
  float degree = 0.0f;
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("offset", self.offset);
    v("degree", self.degree);
  }
};

struct ReleseArgDirectionSelector : IDirectionSelector {
  bool GetDirection(const InvokeContext& context, platform::engine::Vector2& direction) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct SceneRegionSelector : IRegionSelector {
  PositionSelector position;
  DirectionSelector direction;
  Shape shape;
  // When set, it gives the shape instead of `shape`.
  fw::AssetRef<ShapeSelector> shapeSelector;
  bool GetRegion(const InvokeContext& context, Region& region) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("direction", self.direction);
    v("shape", self.shape);
    v("shapeSelector", self.shapeSelector);
  }
};

struct VariableRegionSelector : IRegionSelector {
  std::string variable;
  bool GetRegion(const InvokeContext& context, Region& region) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("variable", self.variable);
  }
};

// The first region asset among the context's variable configs; `index` is kept
// for the stored form and does not select among several.
struct VariableConfigRegionSelector : IRegionSelector {
  std::int32_t index = 0;
  bool GetRegion(const InvokeContext& context, Region& region) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("index", self.index);
  }
};

struct ReleseArgRegionSelector : IRegionSelector {
  bool GetRegion(const InvokeContext& context, Region& region) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// A circle of `radius` where it covers the most agents that pass `agentFilter`
// (and, with `maxDistance` above 0 and a host agent, lie within it of the host).
// `radius` is evaluated only when there are candidates.
struct MaxOverlapRegionSelector : IRegionSelector {
  fw::AssetRef<AgentTargetFilter> agentFilter;
  FloatValueSelector radius;
  float maxDistance = 0.0f;
  bool GetRegion(const InvokeContext& context, Region& region) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilter", self.agentFilter);
    v("radius", self.radius);
    v("maxDistance", self.maxDistance);
  }
};

struct CircleShapeSelector : ShapeSelector {
  FloatValueSelector radius;
  Shape GetShape(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("radius", self.radius);
  }
};

}  // namespace GameLogic
