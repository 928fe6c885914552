/*
 * Keeps scene objects' parent and child links, active flags and layers consistent, and answers the
 * component calls that go through the owning object. Creation and search are passed to the current
 * engine and give null when there is none. Questions about scene, root or template climb parent_
 * to the root, where that state is held. A change of activity, parent or enabling is written first
 * and only then handed to the engine's sync calls, so they see the finished state.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/engine/SceneFile.h"

namespace platform::engine {

GameObject::GameObject(Engine& engine, std::string name) : Object(Kind::GameObject), engine_(engine) {
  SetName(std::move(name));
  transform_.owner_ = this;
}

namespace {
// The built-in layers that have names; the rest are free for a project.
constexpr std::pair<int, std::string_view> kLayerNames[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // The match is exact and case-sensitive: "Water" gives 4, "water" gives -1.
  for (const auto& [layer, layerName] : kLayerNames)
    if (layerName == name) return layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  for (const auto& [number, layerName] : kLayerNames)
    if (number == layer) return std::string(layerName);
  return {};
}

void GameObject::SetLayer(int layer) {
  // Checked before the write, so layer_ stays within 0 to 31; a call with 32 leaves the old value
  // in place.
  if (layer < 0 || layer > 31) {
    Debug::LogError("SetLayer: " + std::to_string(layer) + " is not a layer (0 to 31); '" + name() + "' keeps " +
                    std::to_string(layer_));
    return;
  }
  layer_ = layer;
}

// Depth first with an explicit stack, so a deep tree costs heap rather than call stack. An object
// passed over takes its whole subtree with it, because its children are never pushed.
void GameObject::GetHierarchy(std::vector<GameObject*>& out, bool includeInactive) {
  out.clear();
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    out.push_back(o);
    // Pushed last to first so that the first child is popped next: for children A and B, A and all
    // its descendants come out before B.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

void GameObject::GetAllComponents(std::vector<Component*>& out) const {
  out.clear();
  for (const auto& c : components_)
    if (!c->IsDestroyed()) out.push_back(c.get());
}

GameObject* GameObject::Create(std::string name) {
  Engine* engine = Engine::Current();
  return engine ? engine->CreateGameObject(std::move(name)) : nullptr;
}

GameObject* GameObject::CreateTemplate(std::string name) {
  Engine* engine = Engine::Current();
  return engine ? engine->CreateTemplate(std::move(name)) : nullptr;
}

bool GameObject::isTemplate() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->template_;
}

GameObject* GameObject::CreatePrimitive(PrimitiveType type) {
  GameObject* object = Create(type == PrimitiveType::Sphere ? "Sphere" : "GameObject");
  if (object) object->primitiveType_ = type;
  return object;
}

GameObject* GameObject::Find(std::string_view name) {
  Engine* engine = Engine::Current();
  return engine ? engine->Find(name) : nullptr;
}

bool GameObject::activeInHierarchy() const {
  const GameObject* o = this;
  // Tests this object and its ancestors below the root; the root's own flag is left to the return,
  // together with template_, which is set on roots only.
  for (; o->parent_; o = o->parent_)
    if (!o->activeSelf_) return false;
  // A template is never live: that is what keeps lifecycle calls and Find off it.
  return o->activeSelf_ && !o->template_;
}

void GameObject::SetActive(bool value) {
  // Setting the value the object already has causes no sync. Children keep their own flags and
  // follow this one through activeInHierarchy().
  if (IsDestroyed() || activeSelf_ == value) return;
  activeSelf_ = value;
  engine_.SyncTree(*this);
}

void GameObject::SetParent(GameObject* parent) {
  if (IsDestroyed() || parent == parent_) return;
  // Climbs from the new parent to its root. Accepting a parent found below this object would close
  // a loop, and the walks up parent_ would never end.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Debug::LogError("SetParent: '" + name() + "' cannot become a child of itself or of its own descendant");
      return;
    }
  }
  // Read before unlinking, because scene() climbs to the root: a child detached from a root in
  // scene S must still learn S to become a root there.
  Scene* former = scene();
  if (parent_) std::erase(parent_->children_, this);
  LinkParent(parent);
  if (parent) {
    parent->children_.push_back(this);
    scene_ = nullptr;
  } else {
    scene_ = former;
  }
  engine_.SyncTree(*this);
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

bool GameObject::keepOnLoad() const { return scene() == engine_.keepScene_.get(); }

void GameObject::Attach(std::unique_ptr<Component> component) { engine_.AttachComponent(*this, std::move(component)); }

void GameObject::RefuseAddToDestroyed() const {
  Debug::LogError("AddComponent: '" + name() + "' is destroyed; nothing was added");
}

std::string Component::TypeName() const {
  // The registered name comes first; demangling serves only types that were never registered.
  if (const ComponentType* type = SceneFile::FindComponentType(typeid(*this))) return type->name;
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter. If it fails, the mangled
  // name is returned.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                   std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(*this).name());
}

GameObject& GameObjectHandle::Get() const {
  GameObject* object = ref.Get();
  if (!object) throw std::runtime_error("the GameObject is destroyed");
  return *object;
}

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before the component has an object, only the flag is stored.
  if (gameObject_) gameObject_->engine_.SyncComponent(*this);
}

}  // namespace platform::engine
