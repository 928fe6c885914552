/*
 * Hands out a requested number of like icon objects for a picture or view address, keeping spares
 * under one pool node per address. The first request builds a master copy, fills it by an
 * asynchronous load, parks it and then answers through Items; later requests are answered from the
 * parked copies. Items leaves one copy in the node, so there is something to duplicate next time.
 */
#include "presentation/VfxResourceIconsFly.h"

#include <algorithm>

#include "platform/gui/Assets.h"
#include "platform/gui/Graphic.h"
#include "ui/UIResLoaderManager.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::ObjectRef;

namespace {

// The child of that name directly under the object, or null.
GameObject* ChildNamed(GameObject& object, const char* name) {
  for (int i = 0; i < object.childCount(); ++i) {
    GameObject* child = object.GetChild(i);
    if (child && !child->IsDestroyed() && child->name() == name) return child;
  }
  return nullptr;
}

// The size test comes first because the subtraction is unsigned: for a text shorter than the
// ending it would wrap to a huge offset and compare would throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Has to match the replacement in GetItemsByTemplatePath, or the name would point to another node:
// "a/b.png" becomes "a\b.png" in both.
std::string VfxResourceIconsFly::PoolName(const std::string& address) {
  // A node's name only, never a path.
  std::string name = address;
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

void VfxResourceIconsFly::OnDestroy() {
  vfxPool::OnDestroy();
  if (s_instance.instanceId() == GetInstanceID()) s_instance = nullptr;
}

void VfxResourceIconsFly::GetItemsByTemplatePath(const std::string& address, int count, ItemsCallback callback) {
  // Into a kept buffer: a warm request makes no string.
  m_poolName.assign(address);
  std::replace(m_poolName.begin(), m_poolName.end(), '/', '\\');
  // Valid only during this call, as the next request overwrites the buffer; the finish lambda
  // therefore keeps its own copy.
  const std::string& poolName = m_poolName;
  GameObject* node = GetPoolNode(poolName);
  const bool isImage = EndsWith(address, ".png");
  if (node->childCount() > 0) {
    Items(node, poolName, count, isImage, callback);
    return;
  }
  GameObject* prefab = m_template.Get();
  // The master's direct children matter by name: "icon" receives a picture and "node" holds a
  // loaded view.
  GameObject* master = prefab ? platform::engine::Object::Instantiate(prefab) : GameObject::Create(poolName);
  if (master == nullptr) return;
  master->SetName(poolName);
  ObjectRef<VfxResourceIconsFly> self(this);
  ObjectRef<GameObject> masterRef(master);
  // Parks the master and answers; a master whose fly is gone is dropped.
  auto finish = [self, masterRef, poolName = std::string(poolName), count, isImage, callback = std::move(callback)] {
    VfxResourceIconsFly* fly = self.Get();
    GameObject* built = masterRef.Get();
    if (fly == nullptr || built == nullptr) {
      if (built) platform::engine::Object::Destroy(built);
      return;
    }
    // Parked before Items runs, because Items takes its copies from the node's children. The node
    // is looked up again rather than kept across the load.
    fly->ReturnToPool(built);
    fly->Items(fly->GetPoolNode(poolName), poolName, count, isImage, callback);
  };
  if (isImage) {
    // The picture's bytes decoded into a texture, shown whole as the icon's sprite.
    GameLogic::UIResLoaderManager::LoadTexture2DAsync(
        address, [masterRef, finish](std::uint32_t, std::shared_ptr<platform::engine::Texture2D> texture) {
          GameObject* built = masterRef.Get();
          GameObject* icon = built ? ChildNamed(*built, "icon") : nullptr;
          auto* image = icon ? icon->GetComponent<platform::gui::Image>() : nullptr;
          if (image && texture) {
            image->SetSprite(platform::gui::Sprite::Create(std::move(texture)));
            image->SetNativeSize();
            image->SetEnabled(true);
          }
          // Runs even when no texture arrived, so a failed load that calls back still answers the
          // request.
          finish();
        });
    return;
  }
  GameLogic::UIResLoaderManager::LoadViewAsync(address, [masterRef, finish](std::uint32_t, GameObject* loaded) {
    GameObject* built = masterRef.Get();
    GameObject* holder = built ? ChildNamed(*built, "node") : nullptr;
    if (loaded && holder) {
      loaded->transform().SetParent(&holder->transform(), false);
    } else if (loaded) {
      // Without a holder nothing would own the loaded view, so it is destroyed.
      platform::engine::Object::Destroy(loaded);
    }
    finish();
  });
}

void VfxResourceIconsFly::Items(GameObject* node, const std::string& poolName, int count, bool isImage,
                                const ItemsCallback& callback) {
  m_items.clear();
  if (count >= 1) {
    // One parked item always stays behind as the master copy.
    const int taken = std::min(count, node->childCount() - 1);
    for (int i = 0; i < taken; ++i) m_items.push_back(GetFromPool(poolName, node));
    // With 4 parked and 6 asked, 3 are taken and the one left is duplicated 3 times. An empty node
    // gives taken as -1 and a null master, so both loops are skipped.
    GameObject* master = node->childCount() > 0 ? node->GetChild(0) : nullptr;
    for (int i = taken; i < count && master != nullptr; ++i) {
      GameObject* copy = platform::engine::Object::Instantiate(master);
      copy->SetName(poolName);
      m_items.push_back(copy);
    }
  }
  // Also called with an empty list when count is below 1.
  if (callback) callback(m_items, isImage);
}

}  // namespace view
