// The spawn pool on the engine stand-in.
#include "resources/SpawnPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace res {
namespace {

using platform::engine::GameObject;

class SpawnPoolTest : public ::testing::Test {
 protected:
  SpawnPoolTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    prefab = GameObject::CreateTemplate("Bullet");
    pool = GameObject::Create("Pool")->AddComponent<SpawnPool>();
  }
  platform::engine::Engine engine;
  GameObject* prefab = nullptr;
  SpawnPool* pool = nullptr;
};

TEST_F(SpawnPoolTest, HandBacksAreKeptWhileIdleCopiesAreFewerThanTheCapacity) {
  const struct {
    int capacity, preSize, handBacks;
    size_t idle, destroyed;
  } rows[] = {
      {2, 0, 3, 2, 1},  // the third hand-back is destroyed
      {2, 5, 1, 5, 1},  // five made at once; the next hand-back goes
      {0, 0, 2, 0, 2},
      {4, 1, 2, 3, 0},
  };
  for (const auto& row : rows) {
    pool->Clean();
    pool->Init(prefab, row.capacity, row.preSize);
    EXPECT_EQ(pool->Root(), pool->gameObject());
    std::vector<GameObject*> out;
    for (int i = 0; i < row.handBacks; ++i) out.push_back(platform::engine::Object::Instantiate(prefab));
    for (GameObject* o : out) pool->UnSpawn(o);
    EXPECT_EQ(pool->IdleCount(), row.idle) << row.capacity << " " << row.preSize;
    size_t destroyed = 0;
    for (GameObject* o : out) destroyed += o->IsDestroyed() ? 1 : 0;
    EXPECT_EQ(destroyed, row.destroyed) << row.capacity << " " << row.preSize;
    for (GameObject* o : out) {
      if (!o->IsDestroyed()) {
        EXPECT_EQ(o->parent(), pool->gameObject());
      }
    }
  }
}

TEST_F(SpawnPoolTest, SpawnReusesTheLastHandBackOrMakesANewCopy) {
  pool->Init(prefab, 2, 0);
  GameObject* first = pool->Spawn();
  GameObject* second = pool->Spawn();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->isTemplate());
  pool->UnSpawn(first);
  pool->UnSpawn(second);
  EXPECT_EQ(pool->Spawn(), second);
  EXPECT_EQ(pool->Spawn(), first);
  pool->Clean();
  EXPECT_EQ(pool->IdleCount(), 0u);
  EXPECT_NE(pool->Spawn(), nullptr);
}

TEST_F(SpawnPoolTest, ANullOrIdleHandBackIsRefusedAndDestroyedIdleCopiesAreSkipped) {
  pool->Init(prefab, 4, 0);
  GameObject* copy = pool->Spawn();
  platform::engine::LogCapture log;
  pool->UnSpawn(nullptr);
  pool->UnSpawn(copy);
  pool->UnSpawn(copy);
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(pool->IdleCount(), 1u);
  EXPECT_EQ(pool->Spawn(), copy);
  EXPECT_NE(pool->Spawn(), copy);

  GameObject* gone = pool->Spawn();
  pool->UnSpawn(gone);
  platform::engine::Object::Destroy(gone);
  engine.RunFrame(0.02f);
  GameObject* fresh = pool->Spawn();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDestroyed());
}

}  // namespace
}  // namespace res
