// Idle copies of one template kept for reuse: Spawn takes one out (or makes
// a new copy), UnSpawn hands one back, kept while the idle copies are fewer
// than the capacity and destroyed otherwise. A component; the engine owns
// the copies and the pool refers to them weakly, so an idle copy destroyed
// by others is skipped. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace res {

class SpawnPool final : public platform::engine::Component {
 public:
  // `preSize` copies are made at once, whatever the capacity; they keep the
  // place the engine's copy gives them.
  void Init(const platform::engine::GameObject* prefab, std::int32_t capacity, std::int32_t preSize);
  // The idle copy handed back last, unchanged (no activation, no new
  // parent), or a new copy; null when there is no template to copy.
  platform::engine::GameObject* Spawn();
  // Refused with an error entry: null, destroyed, or already idle (it would
  // come back from Spawn to two users).
  void UnSpawn(platform::engine::GameObject* obj);
  void Clean();

  std::size_t IdleCount() const { return m_CachePools.size(); }
  // Parent of handed-back copies; the pool's own object after Init.
  platform::engine::GameObject* Root() const { return root_.Get(); }
  void SetRoot(platform::engine::GameObject* root) { root_ = root; }

 private:
  platform::engine::ObjectRef<platform::engine::GameObject> m_PrefabTemplate;
  std::int32_t m_Capacity = 0;
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> m_CachePools;
  platform::engine::ObjectRef<platform::engine::GameObject> root_;
};

}  // namespace res

FW_TYPE_KEY(res::SpawnPool, "SpawnPool");
