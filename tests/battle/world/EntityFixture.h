// A started world with behaviours that record their calls, for the entity and
// event routing tests.
#pragma once

#include <functional>
#include <string>

#include "battle/world/EntityBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/SelfUpdate.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {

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
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.01f); }

  GameWorld* world;
  EntityManager* manager;
};

}  // namespace GameLogic::test
