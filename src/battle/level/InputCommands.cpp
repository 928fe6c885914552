/*
 * Carries out a player's decision on the world: a Run resolves the stored entity or camp id,
 * checks what the action needs and passes the work to the agent's behaviours or the camp's effect.
 * A missing agent, camp or behaviour ends it quietly and a bad ability index ends it with a logged
 * error, both by a plain return, which InputCmdProcessor counts as a command that ran and belongs
 * in the record. RegisterInputCommandClasses makes the classes known by name.
 */
#include "battle/level/InputCommands.h"

#include <string_view>

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/TimeLineBehavior.h"
#include "config/GameLogicClass.h"
#include "battle/effects/CampEffect.h"
#include "battle/world/GameDebug.h"
#include "battle/level/GameLevel.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

namespace {

constexpr std::string_view kIndexOutOfRange = "ReleaseAbilityCmd index is our of range: {0}  {1}";
constexpr std::string_view kNoAbility = "ReleaseAbilityCmd ability is null: {0}  {1}";

// Null stands both for a world without an agent manager and for an id GetAgent does not find, so
// callers have one test to make.
AgentEntity* FindAgent(GameWorld& world, std::uint32_t entity) {
  AgentManager* agents = world.agentManager();
  return agents ? agents->GetAgent(entity) : nullptr;
}

CampEffect* FindCamp(GameWorld& world, std::int32_t campId) {
  GameLevel* level = world.gameLevel();
  return level ? level->GetCampEffect(campId) : nullptr;
}

// The agent's releasable ability `index` of `type`; none, with an error
// naming the entity and the index, when it has none there.
ReleasableAbility* FindAbility(AgentEntity& agent, ReleasableAbilityType type, std::int32_t index) {
  AbilityManager* abilities = agent.abilityManager();
  const AbilityManager::AbilityList* list = abilities ? abilities->GetReleasableAbilityWithType(type) : nullptr;
  // The sign is tested before the cast, since -1 as std::size_t would be a huge number. With a
  // list of 3, indexes 0 to 2 pass and 3 is refused.
  if (list == nullptr || index < 0 || static_cast<std::size_t>(index) >= list->size()) {
    GameDebug::ErrorLog(kIndexOutOfRange, agent.entityId(), index);
    return nullptr;
  }
  ReleasableAbility* ability = (*list)[static_cast<std::size_t>(index)];
  if (ability == nullptr) GameDebug::ErrorLog(kNoAbility, agent.entityId(), index);
  return ability;
}

}  // namespace

void ReleaseAbilityCmd::Run(GameWorld& world) {
  AgentEntity* agent = FindAgent(world, entity);
  if (agent == nullptr) return;
  ReleasableAbility* ability = FindAbility(*agent, type, index);
  if (ability == nullptr) return;
  // A second press on a charging release lets the charge go.
  if (ability->isReleasing) {
    TimeLineBehavior* timeline = agent->timeLineBehavior();
    // Only a charging release ends here; one that is releasing without charging falls through to
    // the ordinary attempt below.
    if (timeline && timeline->currentBehavior() && timeline->currentBehavior()->isCharging()) {
      timeline->FinishCurrentBehavior();
      return;
    }
  }
  ReleaseAbilityBehavior* release = agent->releaseAbilityBehavior();
  if (release == nullptr) return;
  AgentEntity* target = release->FindTarget(ability);
  // Without a target nothing is released, unlike ReleaseAbilityWithArgCmd, which passes on
  // whatever its arg resolves to, null included.
  if (target != nullptr && release->IsEnableRelese(ability)) release->TryReleaseAbility(ability, target);
}

void AddGoldyCmd::Run(GameWorld& world) {
  if (CampEffect* camp = FindCamp(world, campId)) camp->AddGold(value);
}

void FinishCurrentBehaviorCmd::Run(GameWorld& world) {
  AgentEntity* agent = FindAgent(world, entity);
  if (agent == nullptr) return;
  if (TimeLineBehavior* timeline = agent->timeLineBehavior()) timeline->FinishCurrentBehavior();
}

void ReleaseAbilityWithArgCmd::Run(GameWorld& world) {
  AgentEntity* agent = FindAgent(world, entity);
  if (agent == nullptr) return;
  ReleasableAbility* ability = FindAbility(*agent, type, index);
  if (ability == nullptr) return;
  AgentEntity* target = FindAgent(world, arg.target);
  ReleaseAbilityBehavior* release = agent->releaseAbilityBehavior();
  if (release == nullptr) return;
  // The current ability is told to stop before the new one is checked, so a request that
  // IsEnableRelese then refuses has still stopped it.
  if (release->IsReleasingAbility()) {
    if (ReleasableAbility* current = release->currentReleasableAbility()) current->StopReleseAbility();
  }
  if (release->IsEnableRelese(ability)) release->TryReleaseAbility(ability, target, arg);
}

void ReleasePlayerAbilityCmd::Run(GameWorld& world) {
  if (CampEffect* camp = FindCamp(world, campId)) camp->ReleseAbility(index, arg);
}

void RegisterInputCommandClasses() {
  // The lambda runs only while the static is first initialised, which the language does once. The
  // base is registered ahead of the classes that name it as their parent.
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
