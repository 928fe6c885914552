// A started world with a character config and helpers that make agents through
// the agent manager, for the agent tests; an action that runs the test's own
// code where an authored one would run, and what a grab leaves on its target.
#pragma once

#include <functional>
#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/context/ActionInterfaces.h"
#include "battle/world/EntityManager.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {

// An action that runs a function in its context.
struct CallAction : IRunableAction {
  std::function<void(InvokeContext&)> run;
  void Run(InvokeContext& context) override { run(context); }
};

// The three flags of a held target and its free-move lock: 4 while held, 0 once let go.
inline int HeldMarks(const AgentEntity& target) {
  int n = 0;
  for (AgentFlagState flag : {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill,
                              AgentFlagState::DisableAnimation, AgentFlagState::DisableFreeMove}) {
    n += target.CheackFlagState(flag) ? 1 : 0;
  }
  return n;
}

class AgentFixture : public WorldFixture {
 protected:
  AgentFixture() : world(StartedWorld()), agents(world->agentManager()) {
    character->bodyRadius = 0.5f;
    character->armCategory.weaponType = WeaponType::Sword;
  }

  std::shared_ptr<AgentConfig> Config(float maxHp = 100.0f) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    if (maxHp > 0.0f) config->SetProperty(AgentPropertyType::MaxHp, maxHp);
    return config;
  }
  AgentEntity* Make(std::int32_t camp = 1, platform::engine::Vector2 at = {}, std::shared_ptr<AgentConfig> config = {}) {
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return agents->CreateAgent(arg, config ? config : Config());
  }
  // Joins the agents made so far to the entity list.
  void Join() { world->entityManager()->LateUpdate(); }
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.01f); }
  // Whole seconds of game time and one tick more: 30 ticks of 0.03333 s fall
  // just short of a second.
  void RunSeconds(int seconds) {
    const int ticks = seconds * 30 + 1;
    for (int i = 0; i < ticks; ++i) Tick();
  }

  GameWorld* world;
  AgentManager* agents;
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

}  // namespace GameLogic::test
