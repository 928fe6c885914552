/*
 * Gives each input command its effect on the world and registers the command classes by name. A
 * command looks up its agent or camp by id when it runs, not when it is issued, and returns
 * quietly if there is none. InputCmdProcessor::Update records a command that returns, even one
 * that found no target, and logs and leaves out one that throws.
 */
#include "battle/world/InputCommands.h"

#include <stdexcept>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/config/GameLogicClass.h"
#include "battle/effects/CampEffect.h"
#include "battle/world/GameLevel.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

namespace {

AgentEntity* FindAgent(GameWorld& world, std::uint32_t entity) {
  AgentManager* agents = world.agentManager();
  return agents ? agents->GetAgent(entity) : nullptr;
}

// Null also while the world has no level, so callers need only one test.
CampEffect* FindCamp(GameWorld& world, std::int32_t campId) {
  GameLevel* level = world.gameLevel();
  return level ? level->GetCampEffect(campId) : nullptr;
}

}  // namespace

void ReleaseAbilityCmd::Run(GameWorld& world) {
  if (FindAgent(world, entity) == nullptr) return;
  throw std::runtime_error("ReleaseAbilityCmd: agents have no releasable abilities in this build");
}

void AddGoldyCmd::Run(GameWorld& world) {
  if (CampEffect* camp = FindCamp(world, campId)) camp->AddGold(value);
}

void FinishCurrentBehaviorCmd::Run(GameWorld& world) {
  AgentEntity* agent = FindAgent(world, entity);
  if (agent == nullptr) return;
  // An agent may have no timeline behavior; the command then does nothing yet still counts as run.
  if (TimeLineBehavior* timeline = agent->timeLineBehavior()) timeline->FinishCurrentBehavior();
}

void ReleaseAbilityWithArgCmd::Run(GameWorld& world) {
  if (FindAgent(world, entity) == nullptr) return;
  throw std::runtime_error("ReleaseAbilityWithArgCmd: agents have no releasable abilities in this build");
}

void ReleasePlayerAbilityCmd::Run(GameWorld& world) {
  if (FindCamp(world, campId) == nullptr) return;
  throw std::runtime_error("ReleasePlayerAbilityCmd: camps have no abilities in this build");
}

void RegisterInputCommandClasses() {
  // The static's initialiser makes the registrations on the first call only; if one throws, the
  // next call starts again from the first.
  static const bool registered = [] {
    RegisterGameLogicClass<IInputCommand>("IInputCommand");
    RegisterGameLogicClass<ReleaseAbilityCmd, IInputCommand>("ReleaseAbilityCmd");
    RegisterGameLogicClass<AddGoldyCmd, IInputCommand>("AddGoldyCmd");
    RegisterGameLogicClass<FinishCurrentBehaviorCmd, IInputCommand>("FinishCurrentBehaviorCmd");
    RegisterGameLogicClass<ReleaseAbilityWithArgCmd, IInputCommand>("ReleaseAbilityWithArgCmd");
    RegisterGameLogicClass<ReleasePlayerAbilityCmd, IInputCommand>("ReleasePlayerAbilityCmd");
    return true;
  }();
  (void)registered;
}

}  // namespace GameLogic
