// The battle benchmarks' common stage: an engine on a virtual clock, an active
// scene and a started world of seed 1 without presentation, destroyed with it.
// One at a time, on the benchmark's thread.
#pragma once

#include <memory>

#include "battle/world/CreateWorldArg.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace bench {

struct HeadlessBattle {
  HeadlessBattle() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    scene = platform::engine::GameObject::Create("Scene")->AddComponent<GameLogic::GameScene>();
    GameLogic::CreateWorldArg arg;
    arg.randomSeed = 1;
    arg.noRepresent = true;
    world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
  }
  ~HeadlessBattle() { GameLogic::GameWorld::DestroyCurrentWorld(); }
  HeadlessBattle(const HeadlessBattle&) = delete;
  HeadlessBattle& operator=(const HeadlessBattle&) = delete;

  // One frame a little longer than a tick, so that exactly one tick runs.
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.01f); }

  platform::engine::Engine engine;
  GameLogic::GameScene* scene = nullptr;
  GameLogic::GameWorld* world = nullptr;
};

}  // namespace bench
