// Object caches: scene objects made from asset templates are parked here
// instead of destroyed and handed out again on the next use. A
// GameObjectCache parks objects deactivated under its own scene object,
// grouped per key, with at most keyCapacity keys (the least recently used
// key is evicted with its objects) and valueCapacity objects per key (the
// surplus is destroyed). GameObjectCacheManager, kept across scene loads,
// holds the two template-keyed pools and the caches by tag. The engine owns
// every object; caches keep ObjectRefs, so an object destroyed by others
// while parked is popped as a null reference. Main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/TypeKey.h"
#include "framework/events/Delegate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace res {

using platform::engine::GameObject;
using platform::engine::ObjectRef;

template <class KeyT>
class GameObjectCache : public platform::engine::Component {
 public:
  using ObjectEvent = fw::LocalMulticastDelegate<void(GameObject*)>;

  // Raised with each live object handed out by Pop.
  ObjectEvent OnPopAction;
  // Raised with each object accepted by Trash, before the per-key bound.
  ObjectEvent OnTrashAction;

  // 0 or less: no bound.
  int keyCapacity = 10;
  int valueCapacity = 4;

  void Trash(const KeyT& key, GameObject* obj);
  // The key's most recently parked object; a null reference when the key
  // has none, or when that object was destroyed while parked.
  ObjectRef<GameObject> Pop(const KeyT& key);
  // Destroys the key's objects. The key keeps its empty list and leaves the
  // recency order for good: it is never evicted.
  void Clear(const KeyT& key);
  void ClearAll();

  // Tests and the manager: parked objects (live or not) under the key.
  std::size_t Count(const KeyT& key) const;
  std::size_t KeyCount() const { return keyValues.size(); }

 private:
  struct Bucket {
    std::vector<ObjectRef<GameObject>> objects;
    // Where the key stands in sortedkeys; none once Clear took it out.
    std::optional<typename std::list<KeyT>::iterator> order;
  };
  void Evict();
  static void DestroyAll(std::vector<ObjectRef<GameObject>>& objects);

  std::map<KeyT, Bucket, std::less<>> keyValues;
  // Least recently used first; moves are splices, which allocate nothing.
  std::list<KeyT> sortedkeys;
};

// Keyed by template, through the template's instance id: a template freed
// and another made at its address never share a key.
class GameObjectObjectCache final : public GameObjectCache<int> {
 public:
  using GameObjectCache<int>::Trash;
  using GameObjectCache<int>::Pop;
  using GameObjectCache<int>::Clear;
  // A null template is a none key: nothing is parked, none is popped.
  void Trash(const GameObject* prefab, GameObject* obj);
  ObjectRef<GameObject> Pop(const GameObject* prefab);
  void Clear(const GameObject* prefab);
};

class GameObjectStringCache final : public GameObjectCache<std::string> {};

class GameObjectCacheManager final : public platform::engine::Component {
 public:
  // The manager that started last; null once it is gone.
  static GameObjectCacheManager* Instance() { return s_instance.Get(); }
  static void SetInstance(GameObjectCacheManager* manager) { s_instance = manager; }

  // Null until the manager started.
  GameObjectObjectCache* representAssetPool() const { return representAssetPool_.Get(); }
  GameObjectObjectCache* vfxPool() const { return vfxPool_.Get(); }
  void SetRepresentAssetPool(GameObjectObjectCache* pool) { representAssetPool_ = pool; }
  void SetVfxPool(GameObjectObjectCache* pool) { vfxPool_ = pool; }

  void Trash(const std::string& tag, const std::string& key, GameObject* obj);
  // A live result moves into the active scene.
  ObjectRef<GameObject> Pop(const std::string& tag, const std::string& key);
  void ClearOnePoolKey(const std::string& tag, const std::string& key);
  void ClearOnePool(const std::string& tag);
  // The tagged caches only; the template-keyed pools stay.
  void ClearAllPool();
  void SetCapacity(const std::string& tag, int keyCapacity, int valueCapacity);
  // Null for a tag that has no cache.
  GameObjectStringCache* GetCache(std::string_view tag) const;

 protected:
  void Start() override;

 private:
  GameObjectStringCache& CacheOf(const std::string& tag);
  GameObjectObjectCache* MakePool(const char* name);

  static inline ObjectRef<GameObjectCacheManager> s_instance;
  std::map<std::string, ObjectRef<GameObjectStringCache>, std::less<>> m_cachePool;
  ObjectRef<GameObjectObjectCache> representAssetPool_;
  ObjectRef<GameObjectObjectCache> vfxPool_;
};

// Tells its handlers when its scene object is destroyed.
class GameObjectDestroyCallback final : public platform::engine::Component {
 public:
  fw::LocalMulticastDelegate<void()> OnDestroyCallback;

 protected:
  void OnDestroy() override { OnDestroyCallback.Invoke(); }
};

template <class KeyT>
void GameObjectCache<KeyT>::Trash(const KeyT& key, GameObject* obj) {
  if (!obj || obj->IsDestroyed()) {
    platform::engine::Debug::LogError("GameObjectCache Trash obj is nil " + std::string(obj ? obj->name() : "null"));
    return;
  }
  auto found = keyValues.find(key);
  if (found != keyValues.end()) {
    for (const auto& parked : found->second.objects) {
      if (parked.instanceId() == obj->GetInstanceID()) return;
    }
  } else {
    found = keyValues.emplace(key, Bucket{}).first;
    found->second.order = sortedkeys.insert(sortedkeys.end(), key);
    if (keyCapacity > 0 && sortedkeys.size() > static_cast<std::size_t>(keyCapacity)) Evict();
  }
  OnTrashAction.Invoke(obj);
  // A handler may have destroyed it, or cleared the key.
  found = keyValues.find(key);
  if (obj->IsDestroyed() || found == keyValues.end()) return;
  Bucket& bucket = found->second;
  if (valueCapacity > 0 && bucket.objects.size() >= static_cast<std::size_t>(valueCapacity)) {
    platform::engine::Object::Destroy(obj);
    return;
  }
  obj->SetActive(false);
  obj->SetParent(gameObject());
  bucket.objects.emplace_back(obj);
}

template <class KeyT>
void GameObjectCache<KeyT>::Evict() {
  const KeyT oldest = sortedkeys.front();
  sortedkeys.pop_front();
  auto found = keyValues.find(oldest);
  if (found == keyValues.end()) return;
  std::vector<ObjectRef<GameObject>> objects = std::move(found->second.objects);
  keyValues.erase(found);
  DestroyAll(objects);
}

template <class KeyT>
ObjectRef<GameObject> GameObjectCache<KeyT>::Pop(const KeyT& key) {
  auto found = keyValues.find(key);
  if (found == keyValues.end() || found->second.objects.empty()) return {};
  Bucket& bucket = found->second;
  if (bucket.order) sortedkeys.splice(sortedkeys.end(), sortedkeys, *bucket.order);
  ObjectRef<GameObject> taken = bucket.objects.back();
  bucket.objects.pop_back();
  if (GameObject* obj = taken.Get()) {
    obj->SetParent(nullptr);
    obj->SetActive(true);
    OnPopAction.Invoke(obj);
  }
  return taken;
}

template <class KeyT>
void GameObjectCache<KeyT>::Clear(const KeyT& key) {
  auto found = keyValues.find(key);
  if (found == keyValues.end() || found->second.objects.empty()) return;
  Bucket& bucket = found->second;
  if (bucket.order) {
    sortedkeys.erase(*bucket.order);
    bucket.order.reset();
  }
  std::vector<ObjectRef<GameObject>> objects = std::move(bucket.objects);
  bucket.objects.clear();
  DestroyAll(objects);
}

template <class KeyT>
void GameObjectCache<KeyT>::ClearAll() {
  sortedkeys.clear();
  std::map<KeyT, Bucket, std::less<>> all = std::move(keyValues);
  keyValues.clear();
  for (auto& [key, bucket] : all) DestroyAll(bucket.objects);
}

template <class KeyT>
std::size_t GameObjectCache<KeyT>::Count(const KeyT& key) const {
  auto found = keyValues.find(key);
  return found == keyValues.end() ? 0 : found->second.objects.size();
}

template <class KeyT>
void GameObjectCache<KeyT>::DestroyAll(std::vector<ObjectRef<GameObject>>& objects) {
  for (const auto& parked : objects) platform::engine::Object::Destroy(parked.Get());
  objects.clear();
}

}  // namespace res

FW_TYPE_KEY(res::GameObjectCacheManager, "GameObjectCacheManager");
FW_TYPE_KEY(res::GameObjectObjectCache, "GameObjectObjectCache");
FW_TYPE_KEY(res::GameObjectStringCache, "GameObjectStringCache");
FW_TYPE_KEY(res::GameObjectDestroyCallback, "GameObjectDestroyCallback");
