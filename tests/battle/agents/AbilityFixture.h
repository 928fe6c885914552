// Agents with abilities in a started world with a global config, for the
// ability, release and AI tests: ability configs of each kind, learning
// through the agent's manager, effects that hold a flag, conditions and
// selectors with fixed answers, a scene with bounds, and time helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/MovementFixture.h"
#include "battle/context/ActionInterfaces.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameTime.h"
#include "battle/world/SceneConfigAsset.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {

using AbilityConfigPtr = std::shared_ptr<ReleasableAbilityConfigAsset>;

struct FixedCondition : IActionCondition {
  bool answer = true;
  int checks = 0;
  bool Check(const InvokeContext&) override {
    ++checks;
    return answer;
  }
};

class AbilityFixture : public MovementFixture {
 protected:
  AbilityFixture() {
    RegisterBattleConfigClasses();
    configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
    configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
    configs->globalGameConfig->agentCommonConfig = common;
  }

  static AbilityConfigPtr AbilityConfig(ReleasableAbilityType type, const std::string& name = {}) {
    auto config = std::make_shared<ReleasableAbilityConfigAsset>();
    config->abilityType = type;
    config->abilityName = name;
    config->abilityId = name;
    return config;
  }
  // Found by the nearest-enemy search.
  static AbilityConfigPtr AutoTarget(ReleasableAbilityType type, const std::string& name = {}) {
    auto config = AbilityConfig(type, name);
    config->abilityTarget = std::make_shared<ReleasableAbilityTargetSelector>();
    return config;
  }
  // A timeline of the given length whose signals run at the given times.
  static TimelineConfig Timeline(double length, std::vector<std::pair<double, RunableActionList>> signals = {}) {
    auto asset = std::make_shared<AuthoredTimelineAsset>();
    asset->name = "Skill";
    asset->duration = length;
    for (auto& [time, actions] : signals) {
      auto signal = std::make_shared<RunableActionSignal>();
      signal->time(time);
      signal->runableActions = std::move(actions);
      RunableActionTrack* track = asset->GetFirstRootTrack<RunableActionTrack>();
      if (track == nullptr) track = asset->CreateTrack<RunableActionTrack>("行为");
      track->AddMarker(signal);
    }
    TimelineConfig config;
    config.timeline = asset;
    config.wrapMode = DirectorWrapMode::None;
    return config;
  }
  // An ability whose release plays one timeline of that length.
  static AbilityConfigPtr Playing(ReleasableAbilityType type, double length, const std::string& name = {}) {
    auto config = AutoTarget(type, name);
    config->timelineActions.push_back(Timeline(length));
    return config;
  }
  // A played ability released within `range`, cooling down for `coolDown` s.
  static AbilityConfigPtr Skill(ReleasableAbilityType type, const std::string& name, float range, double length,
                                float coolDown) {
    auto config = Playing(type, length, name);
    config->maxReleseDistance = range;
    config->coolDown = coolDown;
    return config;
  }
  // The two fighters of the long seeded battles: a swordsman who slashes and
  // cleaves, an archer who shoots and looses a volley onto empty ground.
  std::shared_ptr<AgentConfig> Swordsman() {
    auto sword = Config(200.0f);
    sword->SetProperty(AgentPropertyType::MoveSpeed, 2.0f);
    sword->SetProperty(AgentPropertyType::AttackInterval, 0.8f);
    sword->behaviors.releasableabilityList = {Skill(ReleasableAbilityType::Normal, "Slash", 1.5f, 0.6, 0.0f),
                                              Skill(ReleasableAbilityType::Little, "Cleave", 2.0f, 1.0, 4.0f)};
    return sword;
  }
  std::shared_ptr<AgentConfig> Archer() {
    auto bow = Config(150.0f);
    bow->SetProperty(AgentPropertyType::MoveSpeed, 1.5f);
    bow->SetProperty(AgentPropertyType::AttackInterval, 1.0f);
    auto volley = Skill(ReleasableAbilityType::Little, "Volley", 6.0f, 1.2, 5.0f);
    volley->abilityTarget->findType = ReleasableAbilityTargetSelector::FindType::EmptyAround;
    bow->behaviors.releasableabilityList = {Skill(ReleasableAbilityType::Normal, "Shot", 6.0f, 0.5, 0.0f), volley};
    return bow;
  }
  static ReleasableAbility* Learn(AgentEntity* agent, const AbilityConfigPtr& config) {
    return agent->abilityManager()->LearnReleasableAbility(config);
  }
  // An effect that holds one count of `flag` while active.
  static std::shared_ptr<EntityEffectConfig> FlagEffect(AgentFlagState flag) {
    auto item = std::make_shared<SetAgentFlagStateEffect>();
    item->flagState = flag;
    auto config = std::make_shared<EntityEffectConfig>();
    config->AddEntityEffectItem(item);
    return config;
  }
  static std::int32_t FlagCount(AgentEntity* agent, AgentFlagState flag) {
    const auto& flags = agent->agentState()->flagStates;
    const auto it = flags.find(flag);
    return it == flags.end() ? 0 : it->second;
  }
  // A scene of the given size around the origin.
  void Bounds(float width, float height) {
    auto config = std::make_shared<SceneConfigAsset>();
    config->size = {width, height};
    scene->sceneConfig = config;
    scene->SetSceneCenter({0.0f, 0.0f});
  }

  static float Now() { return GameTime::currentWorldTime(); }
  void RunUntil(float time) {
    while (Now() < time) Tick();
  }

  ConfigManager* configs = nullptr;
  std::shared_ptr<AgentCommonConfig> common = std::make_shared<AgentCommonConfig>();
};

}  // namespace GameLogic::test
