// Two camps of agents in a started world, for the trigger and reach item tests:
// camp 1 holds `a1` and `a2`, camp 2 holds `b1` and `b2`, four units apart on
// a line. Effects go on through the agents' own contexts; events are sent
// through the world's event manager as the battle would send them.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "battle/effects/EffectFixture.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/HaloEffect.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic::test {

struct FixedPosition : IPositionSelector {
  platform::engine::Vector2 at;
  bool found = true;
  bool GetPosition(const InvokeContext&, platform::engine::Vector2& position) override {
    position = at;
    return found;
  }
};

struct FixedRegion : IRegionSelector {
  Region region;
  bool GetRegion(const InvokeContext&, Region& out) override {
    out = region;
    return true;
  }
};

class TriggerFixture : public EffectFixture {
 protected:
  TriggerFixture() {
    Seen().clear();
    // A scene wide enough for every agent here, so that scene searches find them.
    auto sceneConfig = std::make_shared<SceneConfigAsset>();
    sceneConfig->size = {200.0f, 200.0f};
    GameScene::activedScene->sceneConfig = sceneConfig;
    a1 = Make(1, {0.0f, 0.0f});
    a2 = Make(1, {4.0f, 0.0f});
    b1 = Make(2, {8.0f, 0.0f});
    b2 = Make(2, {12.0f, 0.0f});
    Join();
  }

  GameWorldEventManager& Events() { return world->worldEventManager(); }

  static RunableActionList Actions(const std::string& name) {
    auto action = std::make_shared<RecordingAction>();
    action->name = name;
    RunableActionList list;
    list.AddAction(Set(action));
    return list;
  }
  static RunableActionList Run(std::function<void(InvokeContext&)> run) {
    RunableActionList list;
    list.AddAction(Set(Do(std::move(run))));
    return list;
  }
  static fw::AssetRef<AgentTargetFilter> Filter(CampRalation relation, bool includeDead = false) {
    auto filter = std::make_shared<AgentTargetFilter>(relation);
    filter->includeDead = includeDead;
    return fw::AssetRef<AgentTargetFilter>(filter);
  }
  // An inline effect of the given items.
  static EntityEffect Inline(std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    EntityEffect effect;
    effect.config = fw::AssetRef<EntityEffectConfig>(Effect(items));
    return effect;
  }
  std::shared_ptr<EffectHandle> On(AgentEntity* host, std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    return host->buffEffectManager()->ActiveEffect(Effect(items), host->agentContext());
  }
  static std::string Id(const GameEntity* e) { return std::to_string(e ? e->entityId() : 0u); }
  // The first instance of the handle's items, as its concrete type.
  template <class Ins>
  static Ins& InsOf(const std::shared_ptr<EffectHandle>& handle, std::size_t index = 0) {
    return static_cast<Ins&>(*handle->effectsIns().at(index));
  }

  AgentEntity* a1 = nullptr;
  AgentEntity* a2 = nullptr;
  AgentEntity* b1 = nullptr;
  AgentEntity* b2 = nullptr;
};

}  // namespace GameLogic::test
