// The view under test: an engine on a virtual clock with a test scene, the
// real presentation's maker installed (making the represent world on a fresh
// object, as a template carrying one would) and battle worlds made through
// the real entry point, presented unless asked otherwise.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/EntityClient.h"
#include "presentation/Presentation.h"
#include "presentation/RepresentWorld.h"

namespace view::test {

class PresentationFixture : public ::testing::Test {
 protected:
  PresentationFixture() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    // Registering installs the real maker once per process; the test's maker
    // goes in after it, so a test that registers again keeps this one.
    RegisterPresentation();
    GameLogic::RepresentWorld::SetMaker([this](const std::string&) -> GameLogic::RepresentWorld* {
      ++made;
      if (!makesViews) return nullptr;
      return platform::engine::GameObject::Create("RepresentWorld")->AddComponent<RepresentWorld>();
    });
  }
  ~PresentationFixture() override {
    GameLogic::GameWorld::DestroyCurrentWorld();
    GameLogic::RepresentWorld::SetMaker(nullptr);
    GameLogic::RepresentWorld::SetInstance(nullptr);
    RepresentWorld::SetAudioManager(nullptr);
  }

  GameLogic::GameWorld* World(bool presented = true, std::int32_t seed = 7) {
    GameLogic::CreateWorldArg arg;
    arg.randomSeed = seed;
    arg.noRepresent = !presented;
    GameLogic::GameWorld* world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    return world;
  }
  static EntityClient* ClientOf(GameLogic::GameEntity* entity) {
    return entity && entity->gameObject() ? entity->gameObject()->GetComponent<EntityClient>() : nullptr;
  }
  // A view node under the entity's position node, as MakeEntityRepresent leaves it.
  static platform::engine::GameObject* GiveViewNode(GameLogic::GameEntity* entity) {
    EntityClient* client = ClientOf(entity);
    auto* position = platform::engine::GameObject::Create("ViewPositionNode");
    position->transform().SetParent(&entity->gameObject()->transform());
    auto* node = platform::engine::GameObject::Create("view");
    client->viewPositionNode = position;
    client->viewNode = node;
    client->ResetViewParent();
    return node;
  }
  void Frames(int count, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < count; ++i) engine.RunFrame(dt);
  }

  platform::engine::Engine engine;
  bool makesViews = true;
  int made = 0;
};

}  // namespace view::test
