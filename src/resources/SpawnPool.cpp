/*
 * Keeps idle copies in a vector used as a stack: UnSpawn pushes at the back and Spawn pops from
 * there. Entries are weak, so one whose object has died still counts towards IdleCount and the
 * capacity until Spawn or Clean removes it.
 */
#include "resources/SpawnPool.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace res {

using platform::engine::GameObject;

void SpawnPool::Init(const GameObject* prefab, std::int32_t capacity, std::int32_t preSize) {
  m_PrefabTemplate = const_cast<GameObject*>(prefab);
  m_Capacity = capacity;
  // Forgets earlier idle copies without destroying them; Clean does that.
  m_CachePools = {};
  m_CachePools.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
  root_ = gameObject();
  for (std::int32_t i = 0; i < preSize; ++i) {
    if (GameObject* copy = platform::engine::Object::Instantiate(prefab)) m_CachePools.emplace_back(copy);
  }
}

GameObject* SpawnPool::Spawn() {
  while (!m_CachePools.empty()) {
    GameObject* idle = m_CachePools.back().Get();
    m_CachePools.pop_back();
    if (idle) return idle;
  }
  const GameObject* prefab = m_PrefabTemplate.Get();
  return prefab ? platform::engine::Object::Instantiate(prefab) : nullptr;
}

void SpawnPool::UnSpawn(GameObject* obj) {
  if (!obj || obj->IsDestroyed()) {
    platform::engine::Debug::LogError("SpawnPool.UnSpawn: the object is null or destroyed; nothing was handed back");
    return;
  }
  const int id = obj->GetInstanceID();
  // Tested before the capacity: with a full pool, an object already idle would otherwise be
  // destroyed while still listed.
  if (std::any_of(m_CachePools.begin(), m_CachePools.end(), [id](const auto& idle) { return idle.instanceId() == id; })) {
    platform::engine::Debug::LogError("SpawnPool.UnSpawn: '" + obj->name() + "' is idle already; it was handed back once");
    return;
  }
  // With capacity 2 and 3 copies made by Init, one Spawn leaves 2 idle, so handing that copy back
  // destroys it.
  if (m_CachePools.size() >= static_cast<std::size_t>(std::max(m_Capacity, 0))) {
    platform::engine::Object::Destroy(obj);
    return;
  }
  obj->SetParent(root_.Get());
  m_CachePools.emplace_back(obj);
}

void SpawnPool::Clean() {
  while (!m_CachePools.empty()) {
    platform::engine::Object::Destroy(m_CachePools.back().Get());
    m_CachePools.pop_back();
  }
}

}  // namespace res
