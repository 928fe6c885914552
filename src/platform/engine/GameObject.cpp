#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace platform::engine {

GameObject::GameObject(Engine& engine, std::string name) : Object(Kind::GameObject), engine_(engine) {
  SetName(std::move(name));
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
  for (; o->parent_; o = o->parent_)
    if (!o->activeSelf_) return false;
  // A template is never live: that is what keeps lifecycle calls and Find off it.
  return o->activeSelf_ && !o->template_;
}

void GameObject::SetActive(bool value) {
  if (IsDestroyed() || activeSelf_ == value) return;
  activeSelf_ = value;
  engine_.SyncTree(*this);
}

void GameObject::SetParent(GameObject* parent) {
  if (IsDestroyed() || parent == parent_) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Debug::LogError("SetParent: '" + name() + "' cannot become a child of itself or of its own descendant");
      return;
    }
  }
  Scene* former = scene();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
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

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetName(std::string name) { gameObject_->SetName(std::move(name)); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject_) gameObject_->engine_.SyncComponent(*this);
}

}  // namespace platform::engine
