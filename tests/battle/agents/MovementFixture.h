// Agents in a started world with helpers for motion tests: walkers with a move
// speed, linear pushes, and finish lists that run a function, so that a test
// can see what a drop runs and run authored-like code from inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/context/ActionInterfaces.h"
#include "battle/actions/EntityGroupMovmentSceneAbility.h"
#include "battle/context/RunableAction.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/GameLevel.h"

namespace GameLogic::test {

class MovementFixture : public AgentFixture {
 public:
  using AgentFixture::Join;
  using AgentFixture::Make;
  using AgentFixture::Tick;
  using AgentFixture::world;

  static RunableActionList ListOf(std::function<void(InvokeContext&)> run) {
    auto call = std::make_shared<CallAction>();
    call->run = std::move(run);
    ActionSetConfig set;
    set.actionList.push_back(std::move(call));
    RunableActionList list;
    list.AddAction(set);
    return list;
  }
  static LinearMotionArg Push(platform::engine::Vector2 direction, float speed, float maxDuration = 0.0f) {
    LinearMotionArg arg;
    arg.direction = direction;
    arg.initSpeed = speed;
    arg.maxDuration = maxDuration;
    return arg;
  }

  AgentEntity* Walker(float moveSpeed, std::int32_t camp = 1, platform::engine::Vector2 at = {}) {
    auto config = Config();
    config->SetProperty(AgentPropertyType::MoveSpeed, moveSpeed);
    AgentEntity* agent = Make(camp, at, config);
    Join();
    return agent;
  }
  // Notes each motion event as "<name> finish" / "<name> destroy <finished>"
  // and runs a finish list that notes "<name> list".
  void Watch(MotionBehavior* motion, const std::string& name) {
    motion->OnFinishEvent.Add(fw::Delegate<void()>::Keyed({motion, 1}, [this, name] { seen.push_back(name + " finish"); }));
    motion->OnDestroyEvent.Add(fw::Delegate<void(bool)>::Keyed(
        {motion, 2}, [this, name](bool finished) { seen.push_back(name + " destroy " + (finished ? "1" : "0")); }));
    motion->SetFinishiAction(ListOf([this, name](InvokeContext&) { seen.push_back(name + " list"); }), InvokeContext());
  }

  // The level's crowd movement on the world, in a scene of 100 x 100 around
  // the origin, with the common agent tuning given; agents made from now on
  // take their separation weights from it.
  EntityGroupMovmentSceneAbility* UseCrowdMovement(float neighbourRange = 3.0f, float sepWeight = 1.0f) {
    common->neighbourRange = neighbourRange;
    common->sepWeight = sepWeight;
    common->idleSepWeight = 0.5f;
    auto global = std::make_shared<GlobalGameConfig>();
    global->agentCommonConfig = common;
    configs = platform::engine::GameObject::Create("ConfigManager")->AddComponent<ConfigManager>();
    configs->globalGameConfig = global;
    auto sceneConfig = std::make_shared<SceneConfigAsset>();
    sceneConfig->size = {100.0f, 100.0f};
    scene->sceneConfig = sceneConfig;
    world->SetGameLevel(
        std::make_unique<GameLevel>(*world, std::make_shared<GameLevelConfig>(), std::make_shared<LevelConfigAsset>()));
    return world->gameLevel()->entityGroupMovment;
  }

  std::vector<std::string> seen;
  std::shared_ptr<AgentCommonConfig> common = std::make_shared<AgentCommonConfig>();
  ConfigManager* configs = nullptr;
};

}  // namespace GameLogic::test
