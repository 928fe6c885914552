// The UI-side effects. vfxPool parks inactive copies under child nodes of its
// own object, one node per effect name, and hands them out again; VfxManager
// shows named effects from its authored map (a template or a content address)
// under a parent or at a world point inside a UI rectangle and removes them by
// timer. Both own their nodes and parked copies as children of their object;
// pending timers stop and late loads are dropped when the manager goes.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace view {

class vfxPool : public platform::engine::Component {
 public:
  struct VfxInfo {
    std::string Description;
    platform::engine::ObjectRef<platform::engine::GameObject> templateObject;
    // Above 0: the removal timer's length when auto-removal is asked.
    float fDuration = 0.0f;
    // The view to load when there is no template.
    std::string strPath;
    platform::engine::Vector3 localPosition;
    platform::engine::Vector3 localScale{1.0f, 1.0f, 1.0f};
    platform::engine::Vector3 localEulerAngles;
    platform::engine::Vector2 anchoredPosition;
  };
  // Sorted by name, so walks and dumps never hang on a hash order.
  using VfxDictionary = std::map<std::string, VfxInfo, std::less<>>;

  VfxDictionary m_vfxDictionary;

  // The child node of that name, made (inactive) when missing.
  platform::engine::GameObject* GetPoolNode(const std::string& name);
  // The node's first parked copy, detached to the scene root and still
  // inactive; null when the node parks none.
  platform::engine::GameObject* GetFromPool(const std::string& name, platform::engine::GameObject* node = nullptr);
  void ReturnToPool(platform::engine::GameObject* object);
  // Stops the object's pending removal timer, then parks it.
  void RemoveVfx(platform::engine::GameObject* object);

  std::size_t pendingTimerCount() const { return m_MapTimerIdVfx.size(); }

 protected:
  void OnDestroy() override;

  // The object's removal timer, recorded until it fires or is stopped.
  std::vector<std::pair<platform::engine::ObjectRef<platform::engine::GameObject>, std::uint32_t>> m_MapTimerIdVfx;
};

class VfxManager : public vfxPool {
 public:
  using ObjectCallback = std::function<void(platform::engine::GameObject*)>;

  // The manager that woke last; null once it is gone.
  static VfxManager* Instance() { return s_instance.Get(); }

  void ShowVfx(platform::engine::GameObject* parent, const std::string& name, bool autoRemove,
               ObjectCallback onLoaded = nullptr, ObjectCallback onFinished = nullptr);
  // At `worldPosition` expressed in the parent rectangle's space.
  void ShowVfxInParent(platform::engine::GameObject* parent, platform::engine::Vector3 worldPosition,
                       const std::string& name, bool autoRemove, ObjectCallback onFinished = nullptr);
  // Places and activates the object; the on-loaded callback is not called.
  platform::engine::GameObject* DoVfx(platform::engine::GameObject* parent, const std::string& name,
                                      const VfxInfo& info, platform::engine::GameObject* object, bool autoRemove,
                                      const ObjectCallback& onLoaded, ObjectCallback onFinished);

  std::string TypeName() const override { return "VfxManager"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The object's own local transform recorded into the named entry.
  void Record(const std::string& name, platform::engine::GameObject& object);
  void Shown(platform::engine::GameObject* object, const ObjectCallback& onLoaded);

  static inline platform::engine::ObjectRef<VfxManager> s_instance;
};

}  // namespace view
