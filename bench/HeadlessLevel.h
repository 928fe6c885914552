// The level benchmarks' common stage: an engine on a virtual clock, an active
// scene and an endless PVE level over a world of seed 1 without presentation,
// so that camps have their camp effects; all destroyed with it. The world is
// not started. One at a time, on the benchmark's thread.
#pragma once

#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/PVELevel.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace bench {

struct HeadlessLevel {
  HeadlessLevel() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::engine::GameObject::Create("Scene")->AddComponent<GameLogic::GameScene>();
    GameLogic::CreateWorldArg arg;
    arg.randomSeed = 1;
    arg.noRepresent = true;
    auto config = std::make_shared<GameLogic::PVELevelConfig>();
    config->endless = true;
    level = GameLogic::PVELevel::CreateLevel(arg, config, std::make_shared<GameLogic::LevelConfigAsset>());
    world = GameLogic::GameWorld::activedWorld();
    character->bodyRadius = 0.5f;
  }
  ~HeadlessLevel() { GameLogic::GameWorld::DestroyCurrentWorld(); }
  HeadlessLevel(const HeadlessLevel&) = delete;
  HeadlessLevel& operator=(const HeadlessLevel&) = delete;

  GameLogic::AgentEntity* Make(std::int32_t camp, float maxHp, float x) {
    auto config = std::make_shared<GameLogic::AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(GameLogic::AgentPropertyType::MaxHp, maxHp);
    GameLogic::CreateAgentArg agentArg;
    agentArg.camp = camp;
    agentArg.position = {x, 0.0f};
    return world->agentManager()->CreateAgent(agentArg, config);
  }

  platform::engine::Engine engine;
  std::shared_ptr<GameLogic::CharacterConfig> character = std::make_shared<GameLogic::CharacterConfig>();
  GameLogic::PVELevel* level = nullptr;
  GameLogic::GameWorld* world = nullptr;
};

}  // namespace bench
