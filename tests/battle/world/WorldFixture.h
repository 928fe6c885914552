// The battle's ground floor under test: an engine on a virtual clock with a
// battle world made through the real entry point, an active test scene and a
// recorder the fakes write to; a started world's entity manager with
// behaviours that record their calls; entities with collision bodies and
// sensor regions that record what they report.
#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "battle/level/GameLevel.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/PhysicalWorld.h"
#include "battle/world/SelfUpdate.h"
#include "framework/math/rotation2.h"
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

// Records "<name>.Update", "<name>.LateUpdate" and "<name>.Dispose"; a hook may
// be set to act inside the pass.
struct Probe : EntityBehavior, ISelfUpdate, ISelfLateUpdate {
  void OnUpdate() override {
    rec->push_back(name + ".Update");
    if (onUpdate) onUpdate();
  }
  void OnLateUpdate() override {
    rec->push_back(name + ".LateUpdate");
    if (onLateUpdate) onLateUpdate();
  }
  void DisposeBahevior() override { rec->push_back(name + ".Dispose"); }
  Recorder* rec = nullptr;
  std::string name;
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;
};
struct OtherProbe : Probe {};

class EntityFixture : public WorldFixture {
 protected:
  EntityFixture() : world(StartedWorld()), manager(world->entityManager()) {}

  Probe* AddProbe(GameEntity* entity, std::string name) {
    Probe* probe = entity->AddBehavior<Probe>();
    probe->rec = &rec;
    probe->name = std::move(name);
    return probe;
  }
  // A live entity (joined) with one probe named like the entity.
  GameEntity* Live(const std::string& name) {
    GameEntity* e = manager->CreateEntity(name);
    AddProbe(e, name);
    manager->LateUpdate();
    rec.clear();
    return e;
  }
  void Tick(int ticks = 1) {
    for (int i = 0; i < ticks; ++i) world->OnFrame(world->gameTime().tickInterval * 1.01f);
  }

  GameWorld* world;
  EntityManager* manager;
};

inline Shape Circle(float radius) { return Shape{Shape::ShapeType::Circle, {radius, 0.0f}, 0.0f}; }
inline Shape Box(float halfX, float halfY) { return Shape{Shape::ShapeType::Box, {halfX, halfY}, 0.0f}; }
inline Shape Sector(float radius, float halfAngle) {
  return Shape{Shape::ShapeType::Sector, {radius, 0.0f}, halfAngle};
}

class CollisionFixture : public EntityFixture {
 protected:
  CollisionFixture() : physical(world->physicalWorld()) { rec.clear(); }

  // An entity at (x, y) facing `degree`, joined to the update list.
  GameEntity* Place(const std::string& name, float x, float y, float degree = 0.0f) {
    GameEntity* e = manager->CreateEntity(name);
    e->gameObject()->SetName(name);
    e->SetPosition({x, y});
    e->SetRotation(fw::rotation2::GetRotation2FromDegree(degree));
    manager->LateUpdate();
    return e;
  }
  // ... with a solid circle of the given layer and mask.
  GameEntity* Solid(const std::string& name, float x, float y, CollisionLayer layer = CollisionLayer::Agent,
                    CollisionLayer mask = CollisionLayer::Agent, float radius = 0.5f) {
    GameEntity* e = Place(name, x, y);
    e->GetCollisionBehavior()->SetBody(CollisionReginConfig{Circle(radius), layer, mask, false});
    return e;
  }
  // A sensor that records "<self> enter <other>" and "<self> exit <other>".
  std::shared_ptr<PhysicalWorld::CollisionCallbak> Recording() {
    auto callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
    callback->enterEvent = [this](GameEntity* self, GameEntity* other) {
      rec.push_back(self->gameObject()->name() + " enter " + other->gameObject()->name());
    };
    callback->exitEvent = [this](GameEntity* self, GameEntity* other) {
      rec.push_back(self->gameObject()->name() + " exit " + other->gameObject()->name());
    };
    return callback;
  }
  CollisionBehavior::CollisionRegion Sensor(GameEntity* e, const Shape& shape,
                                            CollisionLayer mask = CollisionLayer::Agent,
                                            std::shared_ptr<PhysicalWorld::CollisionCallbak> callback = nullptr) {
    return e->GetCollisionBehavior()->AddCollisionTrigger(shape, {0.0f, 0.0f}, false, mask,
                                                          callback ? callback : Recording());
  }
  // The names of the entities the region finds, in the order found.
  std::string Found(const Region& region) {
    std::string names;
    physical->Overlap(region, [&](GameEntity* e) {
      names += (names.empty() ? "" : " ") + e->gameObject()->name();
      return true;
    });
    return names;
  }

  PhysicalWorld* physical;
};

}  // namespace GameLogic::test
