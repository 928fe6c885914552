// A scene object: name, tag, active flag, parent and children, a transform and the
// components attached to it, which it owns. The engine owns the object itself and
// frees it (children and components with it) at the end of the frame in which it
// was destroyed; the components it makes lie together in its own arena. A root
// object belongs to one scene; a child to its root's scene. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

class Scene;

namespace detail {

// dynamic_cast<T*>(component), remembered per concrete type: for a finished
// object (the walks pass over destroyed ones before casting), whether the cast
// succeeds and where in the object it lands depend on its concrete type alone,
// and the walks over an object's components would otherwise search the class
// graph for every component they pass. A small open table per T, keyed by the
// type's type_info; when it is full the cast is asked itself. Main thread
// only, as the engine is.
template <class T>
T* ComponentCast(Component* component) {
  constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  struct Known {
    const std::type_info* type;
    std::ptrdiff_t offset;
  };
  constexpr std::size_t kSlots = 128;
  static Known known[kSlots];
  const std::type_info* type = &typeid(*component);
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
  for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    Known& entry = known[slot];
    if (entry.type == type) {
      if (entry.offset == kNotA) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + entry.offset);
    }
    if (entry.type != nullptr) continue;
    T* cast = dynamic_cast<T*>(component);
    entry = {type, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : kNotA};
    return cast;
  }
  return dynamic_cast<T*>(component);
}

}  // namespace detail

// Layers by name: the engine's built-in names; any other name answers -1.
struct LayerMask {
  static int NameToLayer(std::string_view name);
  // "" for a number without a name.
  static std::string LayerToName(int layer);
};

// The built-in shapes an object can be made as; nothing is drawn headless, the
// object only records what it is.
enum class PrimitiveType : std::int32_t { None = 0, Sphere = 1 };

class GameObject final : public Object {
 public:
  // A new active root object in the current engine's active scene.
  static GameObject* Create(std::string name);
  // A new template: an object of no scene, as content loads make them. It and
  // its children get no lifecycle calls, are inactive in the hierarchy and are
  // unseen by Find; copies made of it with Object::Instantiate are scene objects.
  static GameObject* CreateTemplate(std::string name);
  bool isTemplate() const;
  // A new root object of the built-in shape, named after it ("Sphere").
  static GameObject* CreatePrimitive(PrimitiveType type);
  PrimitiveType primitiveType() const { return primitiveType_; }
  // The first active, not destroyed object of that name, in creation order.
  static GameObject* Find(std::string_view name);

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // 0 to 31; "Default" is 0, "UI" 5. A number outside is refused with an
  // error entry.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  GameObject* parent() const { return parent_; }
  // Re-parents under `parent` (null: becomes a root of its current scene). A parent
  // that is this object or one of its descendants is refused with an error entry.
  void SetParent(GameObject* parent);
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  GameObject* root();

  Transform& transform() { return transform_; }
  Scene* scene() const;
  // Whether the object is kept across scene loads (its root was marked so).
  bool keepOnLoad() const;

  // Constructs T with `args`, attaches it and, when this object is active, runs
  // Awake and OnEnable before returning. Null (with an error entry) on a
  // destroyed object.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // The first attached, not destroyed component that is a T, in attach order.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // The same into the caller's list (cleared first), which keeps its capacity:
  // per-tick walks reuse one list instead of allocating.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // This object's, then its descendants' in hierarchy order (an object before
  // its children, children in sibling order); objects inactive in the
  // hierarchy are passed over unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  // This object's, then its parents' up to the root.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // Every object of the tree under this one (itself first) in hierarchy order.
  void GetHierarchy(std::vector<GameObject*>& out, bool includeInactive = true);
  // The components attached, not destroyed, in attach order.
  void GetAllComponents(std::vector<Component*>& out) const;
  // Changes whenever a component is attached or destroyed (the object's own
  // destruction included): what was found among the components stays right
  // while it is unchanged.
  std::uint64_t componentsVersion() const { return componentsVersion_; }
  // Changes whenever any object's components version changes: while it stands,
  // no object's version has moved, so a walk over many objects can skip
  // reading each one's.
  static std::uint64_t componentsEpoch() { return s_componentsEpoch; }
  // Changes whenever an object is activated or deactivated, moves to another
  // parent or sibling place, or a component is enabled or disabled: with the
  // components epoch, what a walk of the tree found stays right while both stand.
  static std::uint64_t hierarchyEpoch() { return s_hierarchyEpoch; }
  // Changes whenever any object gets another parent (or none): narrower than
  // the hierarchy epoch, which activation and enabling move as well.
  static std::uint64_t parentEpoch() { return s_parentEpoch; }

 private:
  friend class Engine;
  friend class Component;
  friend struct Transform;
  GameObject(Engine& engine, std::string name);
  void Attach(std::unique_ptr<Component> component);
  void RefuseAddToDestroyed() const;
  // The only way the parent changes: the transform keeps its parent's too.
  void LinkParent(GameObject* parent) {
    ++s_parentEpoch;
    parent_ = parent;
    transform_.up_ = parent ? &parent->transform_ : nullptr;
  }

  Engine& engine_;
  std::string tag_;
  PrimitiveType primitiveType_ = PrimitiveType::None;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool template_ = false;  // set on template roots only
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Scene* scene_ = nullptr;  // set on roots only
  Transform transform_;
  // Before the components, so that it goes after them.
  ComponentArena componentArena_;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint64_t componentsVersion_ = 0;
  // One engine lives at a time, on the main thread.
  static inline std::uint64_t s_componentsEpoch = 0;
  static inline std::uint64_t s_hierarchyEpoch = 0;
  static inline std::uint64_t s_parentEpoch = 0;
  // What GetComponent found for a few types, each right while the version it
  // was found at stands; replaced in turn.
  struct FoundComponent {
    const std::type_info* type = nullptr;
    std::uint64_t version = 0;
    void* found = nullptr;
  };
  mutable std::array<FoundComponent, 4> foundComponents_{};
  mutable std::uint8_t nextFoundComponent_ = 0;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
  if (IsDestroyed()) {
    RefuseAddToDestroyed();
    return nullptr;
  }
  std::unique_ptr<T> component;
  {
    ComponentArena::Placing placing(componentArena_);
    component = std::make_unique<T>(std::forward<Args>(args)...);
  }
  T* raw = component.get();
  Attach(std::move(component));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  const std::type_info& type = typeid(T);
  for (const FoundComponent& entry : foundComponents_) {
    if (entry.type == &type && entry.version == componentsVersion_) return static_cast<T*>(entry.found);
  }
  T* found = nullptr;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = detail::ComponentCast<T>(c.get())) {
      found = t;
      break;
    }
  }
  foundComponents_[nextFoundComponent_] = {&type, componentsVersion_, found};
  nextFoundComponent_ = static_cast<std::uint8_t>((nextFoundComponent_ + 1) % foundComponents_.size());
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  out.clear();
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // Level of the walk by an explicit stack, in hierarchy order; kept per
  // thread, as nothing the walk calls walks again.
  thread_local std::vector<const GameObject*> stack;
  stack.assign(1, this);
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (T* found = o->GetComponent<T>()) return found;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  thread_local std::vector<const GameObject*> stack;
  stack.assign(1, this);
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (const auto& c : o->components_) {
      if (c->IsDestroyed()) continue;
      if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace platform::engine
