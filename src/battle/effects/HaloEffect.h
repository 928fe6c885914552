// Effect items that act on other agents while their own effect lasts: the halo
// (an effect on every agent that matches a filter, agents created later
// included, up to a count), the region effect (an effect on agents inside a
// fixed area of the battlefield, while they are inside) and the expanding ring
// (actions run once on each agent a growing circle reaches). The halo and the
// region own the handles they made and remove them when they are disabled, in
// the order they were made; the ring never undoes its actions. Effects
// are activated in the item's own effect context, so a `removeWithParent`
// effect is also tied to the item's effect. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "battle/actions/Selectors.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"
#include "battle/world/EventRecords.h"
#include "battle/world/PhysicalWorld.h"

namespace physics {
class Body;
class World;
}  // namespace physics

namespace GameLogic {

class HaloEffect : public IEntityEffectItem {
 public:
  fw::AssetRef<AgentTargetFilter> agentFilterArg;
  EntityEffect effect;
  // 0 or less: no limit.
  float countLimit = 0.0f;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;
    void OnCreateAgent(const CreateAgentEvent& created);

    const std::vector<std::shared_ptr<EffectHandle>>& effects() const { return m_effects; }
    // Only grows: an agent that loses the effect frees no place under the limit.
    std::int32_t count() const { return m_count; }

   private:
    bool Full() const;
    // True when a handle was made.
    bool Give(AgentEntity* agent);

    std::vector<std::shared_ptr<EffectHandle>> m_effects;
    std::int32_t m_count = 0;
    TriggerSubscription m_subscription;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilterArg", self.agentFilterArg);
    v("effect", self.effect);
    v("countLimit", self.countLimit);
  }
};

class RegionEffect : public IEntityEffectItem {
 public:
  RegionSelector region;
  fw::AssetRef<AgentTargetFilter> agentFilter;
  EntityEffect inRegionEffect;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;

    // (entity id, handle) in the order the entities entered.
    const std::vector<std::pair<std::uint32_t, std::shared_ptr<EffectHandle>>>& effects() const { return m_effects; }
    bool hasBody() const { return m_body != nullptr && !m_physics.expired(); }

   private:
    void OnEnter(GameEntity* other);
    void OnExit(GameEntity* other);
    bool Accepts(GameEntity* other) const;
    void DestroyBody();

    physics::Body* m_body = nullptr;
    // The physics world the body lives in: once it is gone, so is the body.
    std::weak_ptr<physics::World> m_physics;
    platform::engine::ObjectRef<GameWorld> m_world;
    // Shared with the sensor fixture, which reports through it until its
    // destruction, deferred during a step, is done.
    std::shared_ptr<PhysicalWorld::CollisionCallbak> m_callback;
    std::vector<std::pair<std::uint32_t, std::shared_ptr<EffectHandle>>> m_effects;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("region", self.region);
    v("agentFilter", self.agentFilter);
    v("inRegionEffect", self.inRegionEffect);
  }
};

class ExpendRangeEffect : public IEntityEffectItem {
 public:
  PositionSelector position;
  float startRadius = 0.0f;
  float endRadius = 0.0f;
  float duration = 0.0f;
  fw::AssetRef<AgentTargetFilter> targetFilter;
  RunableActionList actions;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;

    float radius() const { return m_radius; }

   private:
    void Step();
    void OverlapPass();

    EntityIdSet m_inRegionAgents;
    platform::engine::Vector2 m_positoin;
    float m_radius = 0.0f;
    float m_expandRadies = 0.0f;
    std::vector<AgentEntity*> m_overlapTargets;
    TriggerSubscription m_updateTimer;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("position", self.position);
    v("startRadius", self.startRadius);
    v("endRadius", self.endRadius);
    v("duration", self.duration);
    v("targetFilter", self.targetFilter);
    v("actions", self.actions);
  }
};

}  // namespace GameLogic
