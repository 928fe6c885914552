// A level made through its level kind's real entry point over a headless world,
// with helpers that make agents of a camp and run whole ticks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/world/GameTime.h"
#include "battle/level/PVELevel.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {

class LevelFixture : public WorldFixture {
 protected:
  LevelFixture() {
    character->bodyRadius = 0.5f;
    // The handlers write to rec; the scene's start goes elsewhere.
    scene->rec = &sceneRec;
  }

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
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    CreateAgentArg arg;
    arg.camp = camp;
    AgentEntity* agent = world->agentManager()->CreateAgent(arg, config);
    if (agent && summoned) agent->agentState()->isSummoned = true;
    return agent;
  }
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.01f); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }
  // Game seconds and one tick more: 30 ticks of 0.03333 s fall just short of a second.
  void RunSeconds(float seconds) { Ticks(static_cast<int>(seconds * 30.0f) + 1); }

  // A handler that records "<name>" or "<name>(<value>)".
  template <class... A>
  fw::Delegate<void(A...)> Record(std::string name) {
    return fw::Delegate<void(A...)>::Keyed({this, ++m_keys}, [this, name](A... value) {
      std::string line = name;
      ((line += "(" + std::to_string(value) + ")"), ...);
      rec.push_back(line);
    });
  }

  GameWorld* world = nullptr;
  Recorder sceneRec;
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();

 private:
  std::uint64_t m_keys = 0;
};

}  // namespace GameLogic::test
