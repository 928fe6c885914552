// The caches of pooled scene objects by tag: how many keys each keeps and how
// many objects per key. A component on the entry scene's "ObjectPool" object;
// the pooling itself joins with the views that use it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"

namespace res {

class GameObjectCacheManager : public platform::engine::Component {
 public:
  struct Capacity {
    std::int32_t keyCapacity = 0;
    std::int32_t valueCapacity = 0;
  };

  // Creates the cache of the tag when missing and sets its capacities.
  void SetCapacity(const std::string& tag, std::int32_t keyCapacity, std::int32_t valueCapacity) {
    caches_[tag] = {keyCapacity, valueCapacity};
  }
  // Null for a tag that has no cache.
  const Capacity* GetCapacity(const std::string& tag) const {
    auto found = caches_.find(tag);
    return found == caches_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, Capacity> caches_;
};

}  // namespace res

FW_TYPE_KEY(res::GameObjectCacheManager, "GameObjectCacheManager");
