/*
 * Shows named effects described in a dictionary, taking the object from the pool, else from a
 * prefab, else from an asynchronous load. These ways meet in DoVfx, which names, parents, places
 * and activates the object and, for autoRemove with a positive duration, starts a timer. The
 * timer's end or a direct RemoveVfx parks the object under an inactive pool node, where
 * GetFromPool finds it again. The object's name is the pool key, so renaming a shown effect would
 * park it under another node. m_MapTimerIdVfx pairs shown objects with their pending timers for
 * both classes.
 */
#include "presentation/VfxManager.h"

#include <algorithm>

#include "framework/events/TimerManager.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/gui/RectTransform.h"
#include "ui/UIResLoaderManager.h"

namespace view {

using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

// A line the filter drops is never formatted: formatting allocates, and the
// pooled paths run often.
template <class... A>
void DebugLog(std::string_view format, const A&... args) {
  if (static_cast<int>(Debug::FilterLogType()) < static_cast<int>(platform::engine::LogType::Log)) return;
  Debug::Log(fw::Format(format, args...));
}

}  // namespace

// One child node per effect name, created at the first request. It is kept inactive, so what is
// parked below it stays hidden.
GameObject* vfxPool::GetPoolNode(const std::string& name) {
  GameObject* self = gameObject();
  for (int i = 0; i < self->childCount(); ++i) {
    GameObject* child = self->GetChild(i);
    if (child && !child->IsDestroyed() && child->name() == name) return child;
  }
  GameObject* node = GameObject::Create(name);
  node->SetParent(self);
  node->SetActive(false);
  return node;
}

GameObject* vfxPool::GetFromPool(const std::string& name, GameObject* node) {
  if (node == nullptr) node = GetPoolNode(name);
  if (node == nullptr || node->childCount() == 0) return nullptr;
  GameObject* first = node->GetChild(0);
  // Detaching takes the object out of the pool, so the next call cannot hand it out again. It is
  // still inactive here; DoVfx activates it.
  first->SetParent(nullptr);
  return first;
}

void vfxPool::ReturnToPool(GameObject* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  GameObject* node = GetPoolNode(object->name());
  DebugLog("Vfx ReturnToPool {0}", object->name());
  object->transform().SetParent(&node->transform(), false);
  object->transform().localPosition = node->transform().localPosition;
  object->SetActive(false);
}

// Parks an effect before or at its time. Stopping the pending timer keeps it from firing later on
// an object that may be in use again; it also means that onFinished is not called for an effect
// removed early. An object without a timer is parked all the same.
void vfxPool::RemoveVfx(GameObject* object) {
  if (object == nullptr) return;
  auto found = std::find_if(m_MapTimerIdVfx.begin(), m_MapTimerIdVfx.end(),
                            [object](const auto& entry) { return entry.first.instanceId() == object->GetInstanceID(); });
  if (found != m_MapTimerIdVfx.end()) {
    fw::TimerManager::StopTimer(found->second);
    m_MapTimerIdVfx.erase(found);
  }
  ReturnToPool(object);
}

void vfxPool::OnDestroy() {
  // A timer that fired after its pool went would park into a freed object.
  for (const auto& [object, timer] : m_MapTimerIdVfx) fw::TimerManager::StopTimer(timer);
  m_MapTimerIdVfx.clear();
}

void VfxManager::Awake() { s_instance = this; }

void VfxManager::OnDestroy() {
  vfxPool::OnDestroy();
  m_vfxDictionary.clear();
  // The id is compared as well, in case the reference no longer resolves to this object during its
  // destruction. A newer manager that has registered itself in Awake is left in place.
  if (s_instance.Get() == this || s_instance.instanceId() == GetInstanceID()) s_instance = nullptr;
}

// Stores the placing of a fresh copy in the dictionary, where ShowVfx reads it for later pooled
// copies, whose own transforms have been changed by use. It has to run before DoVfx, which
// overwrites the transform. The duration is not touched.
void VfxManager::Record(const std::string& name, GameObject& object) {
  auto found = m_vfxDictionary.find(name);
  if (found == m_vfxDictionary.end()) return;
  VfxInfo& info = found->second;
  platform::engine::Transform& place = object.transform();
  info.localPosition = place.localPosition;
  info.localScale = place.localScale;
  info.localEulerAngles = place.localRotation.eulerAngles();
  if (auto* rect = object.GetComponent<platform::gui::RectTransform>()) info.anchoredPosition = rect->anchoredPosition();
}

void VfxManager::Shown(GameObject* object, const ObjectCallback& onLoaded) {
  DebugLog("VfxManager ShowVfx {0}", object ? object->name() : std::string("null"));
  if (onLoaded) onLoaded(object);
}

void VfxManager::ShowVfx(GameObject* parent, const std::string& name, bool autoRemove, ObjectCallback onLoaded,
                         ObjectCallback onFinished) {
  // The name first: a pooled copy taken for an unknown name would be left at the scene root.
  auto found = m_vfxDictionary.find(name);
  if (found == m_vfxDictionary.end()) {
    DebugLog("VfxManager: Can't find vfx {0}", name);
    if (onLoaded) onLoaded(nullptr);
    return;
  }
  // onLoaded is called after DoVfx here and below, so the callback finds the object already placed
  // and active.
  if (GameObject* pooled = GetFromPool(name)) {
    DoVfx(parent, name, found->second, pooled, autoRemove, onLoaded, std::move(onFinished));
    Shown(pooled, onLoaded);
    return;
  }
  if (GameObject* prefab = found->second.templateObject.Get()) {
    GameObject* copy = platform::engine::Object::Instantiate(prefab);
    if (copy == nullptr) return;
    Record(name, *copy);
    DoVfx(parent, name, m_vfxDictionary.at(name), copy, autoRemove, onLoaded, std::move(onFinished));
    Shown(copy, onLoaded);
    return;
  }
  if (found->second.strPath.empty()) return;
  const std::string path = found->second.strPath;
  // Manager and parent may be destroyed while the load runs, so references are captured instead of
  // pointers. If the parent has gone, Get() gives null and DoVfx places the object without a
  // parent.
  ObjectRef<VfxManager> self(this);
  ObjectRef<GameObject> parentRef(parent);
  GameLogic::UIResLoaderManager::LoadViewAsync(
      path, [self, parentRef, name, path, autoRemove, onLoaded = std::move(onLoaded),
             onFinished = std::move(onFinished)](std::uint32_t, GameObject* loaded) {
        VfxManager* manager = self.Get();
        if (manager == nullptr) {
          // Its manager is gone: the copy would be nobody's.
          if (loaded) platform::engine::Object::Destroy(loaded);
          return;
        }
        if (loaded == nullptr) {
          Debug::LogError(fw::Format("VfxManager: Can't read {0} from {1}", name, path));
          return;
        }
        manager->Record(name, *loaded);
        // Looked up again, as the dictionary may have changed since the request and an iterator
        // kept from then could be invalid.
        auto entry = manager->m_vfxDictionary.find(name);
        if (entry == manager->m_vfxDictionary.end()) return;
        manager->DoVfx(parentRef.Get(), name, entry->second, loaded, autoRemove, onLoaded, onFinished);
        if (onLoaded) manager->Shown(loaded, onLoaded);
      });
}

void VfxManager::ShowVfxInParent(GameObject* parent, Vector3 worldPosition, const std::string& name, bool autoRemove,
                                 ObjectCallback onFinished) {
  auto found = m_vfxDictionary.find(name);
  if (found == m_vfxDictionary.end()) {
    DebugLog("VfxManager: Can't find vfx {0}", name);
    return;
  }
  // Of the dictionary entry only the duration is used: the position comes from the caller, the
  // scale is 1 and the rotation is read later from the object itself.
  VfxInfo placed;
  // With an unrotated, unscaled parent at (10, 0, 0), the world position (12, 3, 0) becomes the
  // local (2, 3, 0).
  placed.localPosition = parent ? parent->transform().InverseTransformPoint(worldPosition) : worldPosition;
  placed.localScale = Vector3(1.0f, 1.0f, 1.0f);
  placed.fDuration = found->second.fDuration;
  // Captures this and parent as plain pointers, so it may be used within this call but not handed
  // to the load, whose callback repeats the steps with references.
  auto show = [this, parent, name, autoRemove](VfxInfo info, GameObject* object, ObjectCallback finished) {
    info.localEulerAngles = object->transform().localRotation.eulerAngles();
    DoVfx(parent, name, info, object, autoRemove, nullptr, std::move(finished));
  };
  GameObject* object = GetFromPool(name);
  if (object == nullptr) {
    if (GameObject* prefab = found->second.templateObject.Get()) object = platform::engine::Object::Instantiate(prefab);
  }
  if (object != nullptr) {
    show(placed, object, std::move(onFinished));
    return;
  }
  if (found->second.strPath.empty()) return;
  const std::string path = found->second.strPath;
  ObjectRef<VfxManager> self(this);
  ObjectRef<GameObject> parentRef(parent);
  GameLogic::UIResLoaderManager::LoadViewAsync(
      path, [self, parentRef, placed, name, path, autoRemove, onFinished = std::move(onFinished)](std::uint32_t,
                                                                                              GameObject* loaded) {
        VfxManager* manager = self.Get();
        if (manager == nullptr) {
          if (loaded) platform::engine::Object::Destroy(loaded);
          return;
        }
        if (loaded == nullptr) {
          Debug::LogError(fw::Format("VfxManager: Can't read {0} from {1}", name, path));
          return;
        }
        manager->Record(name, *loaded);
        // The local position was worked out at the time of the request, so a parent that moved
        // during the load takes the effect along.
        VfxInfo info = placed;
        info.localEulerAngles = loaded->transform().localRotation.eulerAngles();
        manager->DoVfx(parentRef.Get(), name, info, loaded, autoRemove, nullptr, onFinished);
      });
}

GameObject* VfxManager::DoVfx(GameObject* parent, const std::string& name, const VfxInfo& info, GameObject* object,
                              bool autoRemove, const ObjectCallback& /*onLoaded*/, ObjectCallback onFinished) {
  if (object == nullptr || object->IsDestroyed()) return nullptr;
  // ReturnToPool picks the node by the object's name, so a copy has to carry the effect's name and
  // not the one it was created with.
  object->SetName(name);
  platform::engine::Transform& place = object->transform();
  place.SetParent(parent ? &parent->transform() : nullptr, false);
  place.localPosition = info.localPosition;
  if (auto* rect = object->GetComponent<platform::gui::RectTransform>())
    rect->SetAnchoredPosition(Vector2(info.localPosition.x, info.localPosition.y));
  place.localScale = info.localScale;
  place.localRotation = Quaternion::Euler(info.localEulerAngles);
  object->SetActive(true);
  // Written as a negation so that a duration that is not a number counts as no duration too. Such
  // effects, and those without autoRemove, stay until RemoveVfx is called.
  if (!(info.fDuration > 0.0f) || !autoRemove) return object;
  ObjectRef<VfxManager> self(this);
  ObjectRef<GameObject> shown(object);
  // Keyed by the shown object: each pending removal is its own callback.
  const fw::DelegateKey key{this, static_cast<std::uint64_t>(object->GetInstanceID())};
  const std::uint32_t timer = fw::TimerManager::StartTimer(
      info.fDuration,
      fw::Timer::FinalAction::Keyed(key, [self, shown, onFinished = std::move(onFinished)](std::uint32_t id) {
        VfxManager* manager = self.Get();
        if (manager == nullptr) return;
        auto entry = std::find_if(manager->m_MapTimerIdVfx.begin(), manager->m_MapTimerIdVfx.end(),
                                  [id](const auto& e) { return e.second == id; });
        // Erased before RemoveVfx, which would otherwise find the entry and stop the very timer
        // that is firing.
        if (entry != manager->m_MapTimerIdVfx.end()) manager->m_MapTimerIdVfx.erase(entry);
        GameObject* live = shown.Get();
        // Destroyed meanwhile: nothing left to park or report.
        if (live == nullptr) return;
        DebugLog("ShowVfx OnTimer {0}, {1}", id, live->name());
        // Parked before onFinished runs, so the callback receives an inactive object that is
        // already in the pool and may be handed out again if it shows the same effect.
        manager->RemoveVfx(live);
        if (onFinished) onFinished(live);
      }));
  // Through this entry RemoveVfx and OnDestroy find the timer to stop.
  m_MapTimerIdVfx.emplace_back(object, timer);
  DebugLog("ShowVfx StartTimer {0}, {1}, {2}", timer, name, info.fDuration);
  return object;
}

// The first number counts the known effect descriptions, not the objects on show; the second
// counts the pending removals.
std::string VfxManager::ReportState() const {
  return "effects=" + std::to_string(m_vfxDictionary.size()) + " timers=" + std::to_string(m_MapTimerIdVfx.size());
}

}  // namespace view
