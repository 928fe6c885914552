// Object caches and their manager on the engine stand-in.
#include "resources/GameObjectCacheManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace res {
namespace {

using platform::engine::LogCapture;

class GameObjectCacheTest : public ::testing::Test {
 protected:
  GameObjectCacheTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    cache = GameObject::Create("Cache")->AddComponent<GameObjectStringCache>();
    cache->OnTrashAction.Add(fw::Delegate<void(GameObject*)>::Keyed({this, 1}, [this](GameObject* o) {
      trashed.push_back(o->name());
    }));
    cache->OnPopAction.Add(fw::Delegate<void(GameObject*)>::Keyed({this, 2}, [this](GameObject* o) {
      popped.push_back(o->name());
    }));
  }
  GameObject* Park(const std::string& key, const std::string& name) {
    GameObject* object = GameObject::Create(name);
    cache->Trash(key, object);
    return object;
  }
  std::string PopName(const std::string& key) {
    GameObject* object = cache->Pop(key).Get();
    return object ? object->name() : "none";
  }
  void Frame() { engine.RunFrame(0.02f); }

  platform::engine::Engine engine;
  GameObjectStringCache* cache = nullptr;
  std::vector<std::string> trashed;
  std::vector<std::string> popped;
};

TEST_F(GameObjectCacheTest, KeysAreEvictedLeastRecentlyUsedFirst) {
  struct Row {
    const char* what;
    std::vector<std::string> steps;  // "+K" parks under K, "-K" pops K
    std::vector<std::string> pops;   // the popped names in order
  };
  const Row rows[] = {
      {"parking under A, B, C evicts A", {"+A", "+B", "+C", "-A", "-B"}, {"none", "B"}},
      {"popping A makes B the oldest", {"+A", "+B", "-A", "+A", "+C", "-B", "-A"}, {"A", "none", "A"}},
      {"a second object under a key is no use", {"+A", "+B", "+A", "+C", "-A", "-B"}, {"none", "B"}},
  };
  for (const Row& row : rows) {
    cache->ClearAll();
    cache->keyCapacity = 2;
    std::vector<std::string> pops;
    for (const std::string& step : row.steps) {
      const std::string key = step.substr(1);
      if (step[0] == '+') {
        Park(key, key);
      } else {
        pops.push_back(PopName(key));
      }
    }
    EXPECT_EQ(pops, row.pops) << row.what;
  }
}

TEST_F(GameObjectCacheTest, TheFifthObjectOfAKeyIsDestroyedAfterItsEvent) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 5; ++i) objects.push_back(Park("A", "o" + std::to_string(i)));
  EXPECT_EQ(trashed.size(), 5u);
  EXPECT_EQ(cache->Count("A"), 4u);
  EXPECT_TRUE(objects[4]->IsDestroyed());
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(objects[i]->activeSelf());
    EXPECT_EQ(objects[i]->parent(), cache->gameObject());
  }
  EXPECT_EQ(PopName("A"), "o3");
}

TEST_F(GameObjectCacheTest, ParkingTwiceParksOnceAndPopHandsOutTheLastLive) {
  GameObject* object = Park("A", "one");
  cache->Trash("A", object);
  EXPECT_EQ(trashed.size(), 1u);
  EXPECT_EQ(cache->Count("A"), 1u);
  ObjectRef<GameObject> out = cache->Pop("A");
  ASSERT_EQ(out.Get(), object);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_EQ(object->parent(), nullptr);
  EXPECT_EQ(popped, std::vector<std::string>{"one"});
  EXPECT_FALSE(cache->Pop("A"));
  EXPECT_FALSE(cache->Pop("never"));
}

TEST_F(GameObjectCacheTest, AnObjectDestroyedWhileParkedPopsAsANullReference) {
  GameObject* object = Park("A", "gone");
  platform::engine::Object::Destroy(object);
  Frame();
  ObjectRef<GameObject> out = cache->Pop("A");
  EXPECT_EQ(out.Get(), nullptr);
  EXPECT_NE(out.instanceId(), 0);
  EXPECT_TRUE(popped.empty());
  EXPECT_EQ(cache->Count("A"), 0u);
}

TEST_F(GameObjectCacheTest, ParkingNothingIsAnError) {
  LogCapture log;
  cache->Trash("A", nullptr);
  GameObject* object = GameObject::Create("x");
  platform::engine::Object::Destroy(object);
  cache->Trash("A", object);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].message, "GameObjectCache Trash obj is nil null");
  EXPECT_EQ(cache->KeyCount(), 0u);
  EXPECT_TRUE(trashed.empty());
}

TEST_F(GameObjectCacheTest, AClearedKeyIsNeverEvicted) {
  cache->keyCapacity = 2;
  Park("A", "a1");
  Park("B", "b1");
  cache->Clear("A");
  EXPECT_EQ(cache->Count("A"), 0u);
  Park("A", "a2");
  Park("C", "c1");
  Park("D", "d1");
  EXPECT_EQ(PopName("A"), "a2");
  EXPECT_EQ(PopName("B"), "none");
  EXPECT_EQ(PopName("C"), "c1");
  EXPECT_EQ(PopName("D"), "d1");
}

TEST_F(GameObjectCacheTest, DestroyingParkedObjectsAroundEvictionAndClearAll) {
  cache->keyCapacity = 1;
  GameObject* a = Park("A", "a");
  platform::engine::Object::Destroy(a);
  ObjectRef<GameObject> b = Park("B", "b");
  Frame();
  Park("C", "c");
  Frame();
  EXPECT_EQ(b.Get(), nullptr);
  EXPECT_EQ(cache->Count("B"), 0u);
  cache->ClearAll();
  Frame();
  EXPECT_EQ(cache->KeyCount(), 0u);
  // A handler that destroys what is parked leaves nothing parked.
  cache->OnTrashAction.Add(fw::Delegate<void(GameObject*)>::Keyed(
      {this, 3}, [](GameObject* o) { platform::engine::Object::Destroy(o); }));
  Park("E", "e");
  EXPECT_EQ(cache->Count("E"), 0u);
}

TEST_F(GameObjectCacheTest, TheObjectCacheKeysByTemplate) {
  auto* pool = GameObject::Create("Pool")->AddComponent<GameObjectObjectCache>();
  GameObject* prefab = GameObject::CreateTemplate("T");
  GameObject* copy = platform::engine::Object::Instantiate(prefab);
  pool->Trash(prefab, copy);
  pool->Trash(nullptr, GameObject::Create("ignored"));
  EXPECT_EQ(pool->KeyCount(), 1u);
  EXPECT_FALSE(pool->Pop(nullptr));
  EXPECT_EQ(pool->Pop(prefab).Get(), copy);
}

class GameObjectCacheManagerTest : public ::testing::Test {
 protected:
  GameObjectCacheManagerTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    manager = GameObject::Create("ObjectPool")->AddComponent<GameObjectCacheManager>();
    engine.RunFrame(0.02f);
  }
  platform::engine::Engine engine;
  GameObjectCacheManager* manager = nullptr;
};

TEST_F(GameObjectCacheManagerTest, StartMakesTheTemplatePoolsAndKeepsTheManager) {
  EXPECT_EQ(GameObjectCacheManager::Instance(), manager);
  ASSERT_NE(manager->vfxPool(), nullptr);
  ASSERT_NE(manager->representAssetPool(), nullptr);
  EXPECT_EQ(manager->vfxPool()->gameObject()->name(), "vfxParent");
  EXPECT_FALSE(manager->vfxPool()->gameObject()->activeSelf());
  EXPECT_EQ(manager->representAssetPool()->gameObject()->parent(), manager->gameObject());
  EXPECT_TRUE(manager->gameObject()->keepOnLoad());
  platform::engine::Object::Destroy(manager->gameObject());
  engine.RunFrame(0.02f);
  EXPECT_EQ(GameObjectCacheManager::Instance(), nullptr);
}

TEST_F(GameObjectCacheManagerTest, TaggedCachesAreMadeOnDemandAndPopIntoTheActiveScene) {
  manager->SetCapacity("Player", 12, 3);
  GameObjectStringCache* player = manager->GetCache("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->keyCapacity, 12);
  EXPECT_EQ(player->valueCapacity, 3);
  EXPECT_EQ(player->gameObject()->name(), "Player");
  EXPECT_EQ(player->gameObject()->parent(), manager->gameObject());
  EXPECT_FALSE(player->gameObject()->activeSelf());

  GameObject* hero = GameObject::Create("Hero");
  manager->Trash("Enemy", "orc", hero);
  GameObjectStringCache* enemy = manager->GetCache("Enemy");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(enemy->keyCapacity, 10);
  EXPECT_EQ(enemy->valueCapacity, 4);
  EXPECT_TRUE(hero->keepOnLoad());
  ObjectRef<GameObject> out = manager->Pop("Enemy", "orc");
  ASSERT_EQ(out.Get(), hero);
  EXPECT_EQ(hero->scene(), engine.GetActiveScene());
  EXPECT_TRUE(hero->activeInHierarchy());
}

TEST_F(GameObjectCacheManagerTest, TheManagerRefusesEmptyNamesAndClearsOnlyTaggedCaches) {
  GameObject* object = GameObject::Create("o");
  manager->Trash("", "k", object);
  manager->Trash("T", "", object);
  manager->Trash("T", "k", nullptr);
  EXPECT_EQ(manager->GetCache("T"), nullptr);
  EXPECT_FALSE(manager->Pop("", "k"));
  EXPECT_FALSE(manager->Pop("T", "k"));

  manager->Trash("T", "k", object);
  manager->Trash("U", "k", GameObject::Create("u"));
  GameObject* vfx = GameObject::Create("vfx");
  GameObject* prefab = GameObject::CreateTemplate("fx");
  manager->vfxPool()->Trash(prefab, vfx);
  manager->ClearOnePoolKey("T", "k");
  EXPECT_EQ(manager->GetCache("T")->Count("k"), 0u);
  GameObjectStringCache* u = manager->GetCache("U");
  manager->ClearOnePool("U");
  EXPECT_EQ(manager->GetCache("U"), nullptr);
  EXPECT_TRUE(u->gameObject()->IsDestroyed());
  manager->ClearAllPool();
  EXPECT_EQ(manager->GetCache("T"), nullptr);
  engine.RunFrame(0.02f);
  EXPECT_EQ(manager->vfxPool()->Pop(prefab).Get(), vfx);
}

}  // namespace
}  // namespace res
