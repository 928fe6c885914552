// Copies of an icon or object for flying-reward animations: one master copy
// per address is built from the wrapper template and parked under a pool
// node named after the address ("/" read as "\"), and callers get inactive
// copies at the scene root that they hand back with Remove. The master copy
// always stays parked. Owns its pool nodes as children of its object; a load
// that arrives after it is gone is dropped. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "presentation/VfxManager.h"

namespace view {

class VfxResourceIconsFly : public vfxPool {
 public:
  using ItemsCallback = std::function<void(const std::vector<platform::engine::GameObject*>& items, bool isImage)>;

  // The one that started last; null once it is gone.
  static VfxResourceIconsFly* Instance() { return s_instance.Get(); }

  // Copied for every master copy: an image child "icon" and a holder "node".
  platform::engine::ObjectRef<platform::engine::GameObject> m_template;
  // Carried, never used.
  std::map<std::string, std::vector<platform::engine::GameObject*>, std::less<>> m_cache;

  // `count` items for the content address (a picture when it ends in
  // ".png"); a count below 1 answers an empty list.
  void GetItemsByTemplatePath(const std::string& address, int count, ItemsCallback callback);
  void GetItems(const std::string& address, int count, ItemsCallback callback) {
    GetItemsByTemplatePath(address, count, std::move(callback));
  }
  void Remove(platform::engine::GameObject* object) { ReturnToPool(object); }

  // The pool node's name for an address.
  static std::string PoolName(const std::string& address);

  std::string TypeName() const override { return "VfxResourceIconsFly"; }

 protected:
  void Start() override { s_instance = this; }
  void OnDestroy() override;

 private:
  void Items(platform::engine::GameObject* node, const std::string& poolName, int count, bool isImage,
             const ItemsCallback& callback);

  static inline platform::engine::ObjectRef<VfxResourceIconsFly> s_instance;
  // Reused by every answer.
  std::vector<platform::engine::GameObject*> m_items;
  std::string m_poolName;
};

}  // namespace view
