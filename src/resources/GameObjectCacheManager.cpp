#include "resources/GameObjectCacheManager.h"

namespace res {

void GameObjectObjectCache::Trash(const GameObject* prefab, GameObject* obj) {
  if (!prefab) return;
  Trash(prefab->GetInstanceID(), obj);
}

ObjectRef<GameObject> GameObjectObjectCache::Pop(const GameObject* prefab) {
  if (!prefab) return {};
  return Pop(prefab->GetInstanceID());
}

void GameObjectObjectCache::Clear(const GameObject* prefab) {
  if (prefab) Clear(prefab->GetInstanceID());
}

GameObjectObjectCache* GameObjectCacheManager::MakePool(const char* name) {
  GameObject* holder = GameObject::Create(name);
  if (!holder) return nullptr;
  holder->SetParent(gameObject());
  auto* pool = holder->AddComponent<GameObjectObjectCache>();
  holder->SetActive(false);
  return pool;
}

void GameObjectCacheManager::Start() {
  vfxPool_ = MakePool("vfxParent");
  representAssetPool_ = MakePool("representAssetParent");
  platform::engine::Object::KeepOnLoad(gameObject());
  s_instance = this;
}

GameObjectStringCache* GameObjectCacheManager::GetCache(std::string_view tag) const {
  auto found = m_cachePool.find(tag);
  return found == m_cachePool.end() ? nullptr : found->second.Get();
}

GameObjectStringCache& GameObjectCacheManager::CacheOf(const std::string& tag) {
  if (GameObjectStringCache* cache = GetCache(tag)) return *cache;
  GameObject* holder = GameObject::Create(tag);
  holder->SetParent(gameObject());
  auto* cache = holder->AddComponent<GameObjectStringCache>();
  holder->SetActive(false);
  m_cachePool.insert_or_assign(tag, ObjectRef<GameObjectStringCache>(cache));
  return *cache;
}

void GameObjectCacheManager::Trash(const std::string& tag, const std::string& key, GameObject* obj) {
  if (!obj || obj->IsDestroyed() || tag.empty() || key.empty()) return;
  CacheOf(tag).Trash(key, obj);
}

ObjectRef<GameObject> GameObjectCacheManager::Pop(const std::string& tag, const std::string& key) {
  if (tag.empty() || key.empty()) return {};
  GameObjectStringCache* cache = GetCache(tag);
  if (!cache) return {};
  ObjectRef<GameObject> popped = cache->Pop(key);
  if (GameObject* obj = popped.Get()) {
    // Out of the kept scene, so that the next scene load takes it as it would any view object.
    platform::engine::Engine* engine = platform::engine::Engine::Current();
    if (engine) engine->MoveGameObjectToScene(obj, engine->GetActiveScene());
  }
  return popped;
}

void GameObjectCacheManager::ClearOnePoolKey(const std::string& tag, const std::string& key) {
  if (tag.empty() || key.empty()) return;
  if (GameObjectStringCache* cache = GetCache(tag)) cache->Clear(key);
}

void GameObjectCacheManager::ClearOnePool(const std::string& tag) {
  if (tag.empty()) return;
  auto found = m_cachePool.find(tag);
  if (found == m_cachePool.end()) return;
  GameObjectStringCache* cache = found->second.Get();
  m_cachePool.erase(found);
  if (!cache) return;
  cache->ClearAll();
  platform::engine::Object::Destroy(cache->gameObject());
}

void GameObjectCacheManager::ClearAllPool() {
  auto all = std::move(m_cachePool);
  m_cachePool.clear();
  for (auto& [tag, ref] : all) {
    GameObjectStringCache* cache = ref.Get();
    if (!cache) continue;
    cache->ClearAll();
    platform::engine::Object::Destroy(cache->gameObject());
  }
}

void GameObjectCacheManager::SetCapacity(const std::string& tag, int keyCapacity, int valueCapacity) {
  GameObjectStringCache& cache = CacheOf(tag);
  cache.keyCapacity = keyCapacity;
  cache.valueCapacity = valueCapacity;
}

}  // namespace res
