// An engine on a virtual clock with a battle world made through the real entry
// point, an active test scene, and a recorder that the fakes write to.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/level/GameLevel.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/SelfUpdate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace GameLogic::test {

using Recorder = std::vector<std::string>;

struct RecordingScene : GameScene {
  void StartSceneEffect(GameWorld&) override { rec->push_back("scene.StartSceneEffect"); }
  Recorder* rec = nullptr;
};

struct RecordingLevel : GameLevel {
  RecordingLevel(GameWorld& world, Recorder& r)
      : GameLevel(world, std::make_shared<GameLevelConfig>(), std::make_shared<LevelConfigAsset>()), rec(r) {}
  void Start() override { rec.push_back("level.Start"); }
  void DisposeManager() override { rec.push_back("level.DisposeManager"); }
  void UpdateLevel() override { rec.push_back("level.UpdateLevel"); }
  void LateUpdateLevel() override { rec.push_back("level.LateUpdateLevel"); }
  Recorder& rec;
};

struct RecordingUpdater : ISelfUpdate {
  RecordingUpdater(Recorder& r, std::string n) : rec(r), name(std::move(n)) {}
  void OnUpdate() override { rec.push_back(name); }
  Recorder& rec;
  std::string name;
};

class WorldFixture : public ::testing::Test {
 protected:
  WorldFixture() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    scene = platform::engine::GameObject::Create("Scene")->AddComponent<RecordingScene>();
    scene->rec = &rec;
  }
  ~WorldFixture() override {
    GameWorld::DestroyCurrentWorld();
    GameScene::activedScene = nullptr;
  }

  GameWorld* MakeWorld(CreateWorldArg arg = {}) {
    if (arg.randomSeed == 0) arg.randomSeed = 7;
    arg.noRepresent = true;
    return GameWorld::CreateAndActiveWorld(arg);
  }
  // A started world.
  GameWorld* StartedWorld(CreateWorldArg arg = {}) {
    GameWorld* world = MakeWorld(arg);
    world->StartWorld();
    return world;
  }

  platform::engine::Engine engine;
  Recorder rec;
  RecordingScene* scene = nullptr;
};

}  // namespace GameLogic::test
