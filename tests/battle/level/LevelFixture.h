// A level made through its level kind's real entry point over a headless
// world, with the agent maker of the agent tests; and a started endless level
// for the creation configs and the creating, throwing and moving actions.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/CreateEntitySceneAbility.h"
#include "battle/agents/AgentFixture.h"
#include "battle/level/CreateEntityConfigs.h"
#include "battle/level/GameLevel.h"
#include "battle/level/PVELevel.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {

class LevelFixture : public WorldFixture, public AgentMaker {
 protected:
  // The handlers write to rec; the scene's start goes elsewhere.
  LevelFixture() { scene->rec = &sceneRec; }

  static CreateWorldArg Arg(std::int32_t seed = 7) {
    CreateWorldArg arg;
    arg.randomSeed = seed;
    arg.noRepresent = true;
    return arg;
  }
  PVELevel* MakePve(PVELevelConfig config = {}, std::int32_t seed = 7) {
    auto made = PVELevel::CreateLevel(Arg(seed), std::make_shared<PVELevelConfig>(config),
                                      std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    return made;
  }
  MultipleCampLevel* MakeMultiCamp() {
    auto made = MultipleCampLevel::CreateLevel(Arg(), std::make_shared<MultipleCampLevelConfig>(),
                                               std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    return made;
  }
  AgentEntity* Make(std::int32_t camp, bool summoned = false) {
    AgentEntity* agent = AgentMaker::Make(camp);
    if (agent && summoned) agent->agentState()->isSummoned = true;
    return agent;
  }

  // A handler that records "<name>" or "<name>(<value>)".
  template <class... A>
  fw::Delegate<void(A...)> Record(std::string name) {
    return fw::Delegate<void(A...)>::Keyed({this, ++m_keys}, [this, name](A... value) {
      std::string line = name;
      ((line += "(" + std::to_string(value) + ")"), ...);
      rec.push_back(line);
    });
  }

  Recorder sceneRec;

 private:
  std::uint64_t m_keys = 0;
};

template <class... C>
EntityObjectConfig Recipe(std::shared_ptr<C>... configs) {
  EntityObjectConfig recipe;
  (recipe.configs.emplace_back(std::move(configs)), ...);
  return recipe;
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

  GameEntity* Create(const EntityObjectConfig& recipe, float2 at, InvokeContext& context, float duration = 0.0f) {
    return level->createEntity->CreateEntityInScene(at, fw::rotation2::Identity, recipe, duration, context);
  }
  AgentEntity* MakeAt(std::int32_t camp, float2 at) { return AgentMaker::Make(camp, at); }
  // Whether the entity of that id is still found (not yet disposed).
  bool Alive(std::uint32_t id) const { return world->entityManager()->GetEntity(id) != nullptr; }

  PVELevel* level = nullptr;
};

}  // namespace GameLogic::test
