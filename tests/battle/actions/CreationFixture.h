// A started level over a headless world, for the creation configs and the
// creating, throwing and moving actions: helpers that make recipes, lists of
// recording actions and entities through the level's creation ability.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "battle/level/LevelFixture.h"
#include "battle/actions/ActionFixture.h"
#include "battle/level/CreateEntityConfigs.h"
#include "battle/world/EntityManager.h"
#include "battle/actions/CreateEntitySceneAbility.h"
#include "battle/level/GameLevel.h"

namespace GameLogic::test {

// Always yields the entity it holds (while it lives).
struct FixedEntitySelector : IEntitySelector {
  platform::engine::ObjectRef<GameEntity> entity;
  GameEntity* GetEntity(const InvokeContext&) override { return entity.Get(); }
};

// Always yields its point.
struct FixedPositionSelector : IPositionSelector {
  float2 point;
  bool GetPosition(const InvokeContext&, float2& position) override {
    position = point;
    return true;
  }
};
inline PositionSelector At(float2 point) {
  auto fixed = std::make_shared<FixedPositionSelector>();
  fixed->point = point;
  PositionSelector selector;
  selector.selector = fixed;
  return selector;
}

class CreationFixture : public LevelFixture {
 protected:
  CreationFixture() {
    RegisterTestActions();
    Seen().clear();
    // Endless, so that no win check ends and pauses the battle under a test.
    PVELevelConfig config;
    config.endless = true;
    level = MakePve(config);
    world->StartWorld();
  }

  // The builders are shared with fixtures that make their own level.
 public:
  static std::shared_ptr<RecordingAction> Rec(std::string name) {
    auto action = std::make_shared<RecordingAction>();
    action->name = std::move(name);
    return action;
  }
  // A list of one set that records under `name`.
  static RunableActionList Runs(std::string name) {
    ActionSetConfig set;
    set.actionList.emplace_back(Rec(std::move(name)));
    RunableActionList list;
    list.actions.push_back(set);
    return list;
  }
  template <class... C>
  static EntityObjectConfig Recipe(std::shared_ptr<C>... configs) {
    EntityObjectConfig recipe;
    (recipe.configs.emplace_back(std::move(configs)), ...);
    return recipe;
  }

 protected:
  GameEntity* Create(const EntityObjectConfig& recipe, float2 at, InvokeContext& context, float duration = 0.0f) {
    return level->createEntity->CreateEntityInScene(at, fw::rotation2::Identity, recipe, duration, context);
  }
  AgentEntity* MakeAt(std::int32_t camp, float2 at) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }
  // Whether the entity of that id is still found (not yet disposed).
  bool Alive(std::uint32_t id) const { return world->entityManager()->GetEntity(id) != nullptr; }

  PVELevel* level = nullptr;
};

}  // namespace GameLogic::test
