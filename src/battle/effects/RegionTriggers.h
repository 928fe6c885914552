// The triggers that react to where agents stand and how many there are: three
// own a sensor region on their host's body (`AgentCollisionTrigger`, a fixed
// shape; `ExtendAgentCollisionTrigger`, a circle widened by 0.1 s pulses that
// then stays; `HasAgentInRegionTrigger`, an effect while enough agents are
// inside), the fourth (`AgentCountChangeTrigger`) follows the number of agents
// a filter accepts. Records are read-only and shared; an instance owns its
// region from activation (or the end of the widening) until it is disabled,
// and the handles of the effects it gave. A region's callback holds its
// instance weakly and the instance ends the region in its OnDisable; the exits
// that ending produces arrive there, in entity id order. Main thread only,
// inside the world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battle/context/ActionInterfaces.h"
#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/context/EntityFilter.h"
#include "battle/world/EventRecords.h"
#include "battle/world/PhysicalWorld.h"
#include "battle/world/ValueComparator.h"
#include "presentation/config/EffectVfx.h"

namespace GameLogic {

struct AgentDieEvent;

// Entity id to the handle of the effect given to it, in id order. Grows to
// the most entities it has held and then allocates nothing.
class EntityEffectHandles {
 public:
  using Entry = std::pair<std::uint32_t, std::shared_ptr<EffectHandle>>;

  bool contains(std::uint32_t id) const;
  // Sets or replaces the entry of `id`; an empty handle is an entry too.
  void Put(std::uint32_t id, std::shared_ptr<EffectHandle> handle);
  // The entry's handle, taken out with the entry; null when there was none.
  std::shared_ptr<EffectHandle> Take(std::uint32_t id);
  std::size_t size() const { return m_entries.size(); }
  const std::vector<Entry>& entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};

// The instance side of a sensor region: the handlers its region reports to.
class RegionTriggerIns : public TriggerIns {
 public:
  // Whether `other` may enter the region of `host`.
  virtual bool OnFilter(GameEntity* host, GameEntity* other) = 0;
  virtual void OnEnter(GameEntity* host, GameEntity* other) = 0;
  // Also after OnDisable, for the exits of the region's end.
  virtual void OnExit(GameEntity* host, GameEntity* other) = 0;
};

// One sensor region of a trigger instance and the callback it reports
// through. The callback reaches the instance only while the instance lives.
class TriggerRegion {
 public:
  TriggerRegion() = default;
  TriggerRegion(const TriggerRegion&) = delete;
  TriggerRegion& operator=(const TriggerRegion&) = delete;
  // Without the instance to report to: the region goes silently.
  ~TriggerRegion();

  // A sensor on `host` that reports to the instance; replaces any region made before.
  void Add(RegionTriggerIns* ins, GameEntity& host, const Shape& shape, float offset, float degree, bool isStatic,
           CollisionLayer mask);
  // Whether the entity is inside, as the region counts it.
  bool Inside(std::uint32_t id) const;
  bool exists() const { return m_callback != nullptr; }
  // Ends the region. Every entity still inside leaves through the callback's
  // exit, in id order and before this returns, also inside a physics step,
  // where the sensor itself goes at the step's end.
  void DestroyRegion();

 private:
  CollisionBehavior::CollisionRegion m_region;
  std::shared_ptr<PhysicalWorld::CollisionCallbak> m_callback;
  // The region's host: exits name it as the entity whose sensor it was.
  platform::engine::ObjectRef<GameEntity> m_host;
  // The host's world, whose entities the exits name; held weakly, since the
  // region may end with its instance after the battle has gone.
  platform::engine::ObjectRef<GameWorld> m_world;
};

class AgentCollisionTrigger : public IEntityEffectItem {
 public:
  fw::AssetRef<ShapeSelector> shapeSelector;
  bool isStatic = false;
  Shape shape;
  float offset = 0.0f;
  float degree = 0.0f;
  OptionalField<EntityFilter> entityFilter;
  fw::AssetRef<AgentTargetFilter> agentFilter;
  // 0 or less: unlimited entries.
  std::int32_t triggerCount = 0;
  bool onlyOnece = false;
  RunableActionList enterAction;
  RunableActionList exitAction;
  EntityEffect inRegionEffect;

  class EffectIns : public RegionTriggerIns {
   public:
    void OnActive() override;
    // Entities still inside leave with their exit actions; the effects they
    // were given stay, unless authored to end with this trigger's effect.
    void OnDisable() override;
    bool OnFilter(GameEntity* host, GameEntity* other) override;
    void OnEnter(GameEntity* host, GameEntity* other) override;
    void OnExit(GameEntity* host, GameEntity* other) override;

    std::int32_t entries() const { return triggerCount; }
    const std::optional<EntityEffectHandles>& handles() const { return effectHandles; }

   private:
    std::optional<EntityEffectHandles> effectHandles;
    const AgentCollisionTrigger* config = nullptr;
    std::optional<EntityIdSet> m_hasTriggedEntities;
    TriggerRegion region;
    std::int32_t triggerCount = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("shapeSelector", self.shapeSelector);
    v("isStatic", self.isStatic);
    v("shape", self.shape);
    v("offset", self.offset);
    v("degree", self.degree);
    v("entityFilter", self.entityFilter);
    v("agentFilter", self.agentFilter);
    v("triggerCount", self.triggerCount);
    v("onlyOnece", self.onlyOnece);
    v("enterAction", self.enterAction);
    v("exitAction", self.exitAction);
    v("inRegionEffect", self.inRegionEffect);
  }
};

// A circle on the host that widens from `startRaidus` to `endRaidus` within
// `duration` seconds, entering what each 0.1 s pulse finds, and then stays as
// a sensor of `endRaidus` (or ends the trigger with `destroyAfterExtended`).
class ExtendAgentCollisionTrigger : public IEntityEffectItem {
 public:
  bool isStatic = false;
  FloatValueSelector startRaidus;
  FloatValueSelector endRaidus;
  FloatValueSelector duration;
  bool destroyAfterExtended = false;
  OptionalField<EntityFilter> entityFilter;
  fw::AssetRef<AgentTargetFilter> agentFilter;
  RunableActionList enterAction;
  RunableActionList exitAction;
  EntityEffect inRegionEffect;
  fw::AssetRef<view::EffectVfx> vfx;

  class EffectIns : public RegionTriggerIns, public PhysicalWorld::IOverlapCallback {
   public:
    void OnActive() override;
    // Entities the pulses entered keep their effects, unless authored to end
    // with this trigger's effect.
    void OnDisable() override;
    bool OnFilter(GameEntity* host, GameEntity* other) override;
    void OnEnter(GameEntity* host, GameEntity* other) override;
    void OnExit(GameEntity* host, GameEntity* other) override;
    // Notes what a pulse's query finds; the pulse enters it after the query.
    bool Callback(GameEntity* entity) override;

    float radius() const { return currentRaidus; }
    float speed() const { return expendSpeed; }
    bool pulsing() const { return m_timer.subscribed(); }
    bool hasRegion() const { return m_region.exists(); }
    const EntityEffectHandles& handles() const { return effectHandles; }

   private:
    void Aoe();
    void ExtendEnd();
    void VFX();

    EntityEffectHandles effectHandles;
    const ExtendAgentCollisionTrigger* config = nullptr;
    float startRaidus = 0.0f;
    float endRaidus = 0.0f;
    float currentRaidus = 0.0f;
    float duration = 0.0f;
    float expendSpeed = 0.0f;
    TriggerRegion m_region;
    TriggerSubscription m_timer;
    platform::engine::ObjectRef<platform::engine::GameObject> m_vfx;
    // What one pulse found, reused from pulse to pulse.
    std::vector<platform::engine::ObjectRef<GameEntity>> m_found;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("isStatic", self.isStatic);
    v("startRaidus", self.startRaidus);
    v("endRaidus", self.endRaidus);
    v("duration", self.duration);
    v("destroyAfterExtended", self.destroyAfterExtended);
    v("entityFilter", self.entityFilter);
    v("agentFilter", self.agentFilter);
    v("enterAction", self.enterAction);
    v("exitAction", self.exitAction);
    v("inRegionEffect", self.inRegionEffect);
    v("vfx", self.vfx);
  }
};

// The effect goes on the agent whose entry makes the number inside reach
// `triggerCount`, and ends when the number falls from exactly that number.
class HasAgentInRegionTrigger : public IEntityEffectItem {
 public:
  Shape shape;
  float offset = 0.0f;
  float degree = 0.0f;
  bool isStatic = false;
  fw::AssetRef<AgentTargetFilter> filter;
  // 0 or less: no region, nothing ever happens.
  std::int32_t triggerCount = 0;
  EntityEffect effect;

  class EffectIns : public RegionTriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;
    bool OnFilter(GameEntity* host, GameEntity* other) override;
    void OnEnter(GameEntity* host, GameEntity* other) override;
    void OnExit(GameEntity* host, GameEntity* other) override;

    std::int32_t inside() const { return triggerCount; }
    bool hasRegion() const { return region.exists(); }
    const std::shared_ptr<EffectHandle>& effect() const { return triggerEffectHandle; }

   private:
    const HasAgentInRegionTrigger* config = nullptr;
    TriggerRegion region;
    std::int32_t triggerCount = 0;
    std::shared_ptr<EffectHandle> triggerEffectHandle;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("shape", self.shape);
    v("offset", self.offset);
    v("degree", self.degree);
    v("isStatic", self.isStatic);
    v("filter", self.filter);
    v("triggerCount", self.triggerCount);
    v("effect", self.effect);
  }
};

class AgentCountChangeTrigger : public IEntityEffectItem {
 public:
  EventDispatcheType eventType = EventDispatcheType::Asyn;
  fw::AssetRef<AgentTargetFilter> agentFilter;
  ValueComparator::ValueCompareType compareType = ValueComparator::ValueCompareType::Equal;
  std::int32_t count = 0;
  RunableActionList activeAction;
  RunableActionList disactiveAction;
  EntityEffect effect;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    // The effects go; `disactiveAction` does not run.
    void OnDisable() override;
    void OnDie(AgentEntity* agent, const AgentDieEvent& e);
    void OnCreateAgent(const CreateAgentEvent& e);

    std::int32_t counted() const { return m_count; }
    bool isActived() const { return m_isActived; }
    const std::vector<std::uint32_t>& agents() const { return m_agents; }
    const std::vector<std::shared_ptr<EffectHandle>>& effects() const { return m_effects; }

   private:
    bool Holds() const;
    bool Passes(AgentEntity* agent) const;
    void ActiveEffect();
    void DisActiveEffect();
    void Give(AgentEntity* agent);

    const AgentCountChangeTrigger* config = nullptr;
    std::int32_t m_count = 0;
    std::vector<std::uint32_t> m_agents;
    std::vector<std::shared_ptr<EffectHandle>> m_effects;
    bool m_isActived = false;
    TriggerSubscription m_deaths;
    TriggerSubscription m_creations;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("eventType", self.eventType);
    v("agentFilter", self.agentFilter);
    v("compareType", self.compareType);
    v("count", self.count);
    v("activeAction", self.activeAction);
    v("disactiveAction", self.disactiveAction);
    v("effect", self.effect);
  }
};

}  // namespace GameLogic
