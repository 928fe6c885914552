// Object::Instantiate: the deep copy of a scene object or template.
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"

namespace platform::engine {

namespace {
// The copy being made, original to copy, while its copy hooks run.
const std::unordered_map<const Object*, Object*>* g_copying = nullptr;
}  // namespace

// Answers only while copy hooks run; null also means that the original lies outside the copied
// tree or that its component was not copied.
Object* CopyRemap::Find(const Object* original) {
  if (!g_copying || !original) return nullptr;
  auto found = g_copying->find(original);
  return found == g_copying->end() ? nullptr : found->second;
}

// A transform outside the copied tree is returned unchanged, so the copy goes on referring to the
// same outside object.
Transform* CopyRemap::Of(Transform* original) {
  if (!original || !original->gameObject()) return original;
  GameObject* copy = Of(original->gameObject());
  return copy ? &copy->transform() : original;
}

GameObject* Object::Instantiate(const GameObject* original) {
  Engine* engine = Engine::Current();
  if (!engine || !original) {
    Debug::LogError("Instantiate: nothing to copy");
    return nullptr;
  }
  return engine->Instantiate(*original, nullptr, nullptr, nullptr);
}

GameObject* Object::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                GameObject* parent) {
  Engine* engine = Engine::Current();
  if (!engine || !original) {
    Debug::LogError("Instantiate: nothing to copy");
    return nullptr;
  }
  return engine->Instantiate(*original, &position, &rotation, parent);
}

// Works in phases: objects, then components, then copy hooks, then placement and activation. Each
// phase relies on the one before being complete for the whole tree.
GameObject* Engine::Instantiate(const GameObject& original, const Vector3* position, const Quaternion* rotation,
                                GameObject* parent) {
  if (original.IsDestroyed()) {
    Debug::LogError("Instantiate: '" + original.name() + "' is destroyed; nothing was copied");
    return nullptr;
  }
  auto copyFields = [](const GameObject& from, GameObject& to) {
    to.tag_ = from.tag_;
    to.primitiveType_ = from.primitiveType_;
    to.layer_ = from.layer_;
    to.transform_ = from.transform_;
  };
  GameObject* root = CreateGameObject(original.name() + "(Clone)");
  copyFields(original, *root);
  // The copy is built inactive, so that no Awake sees it half made.
  root->activeSelf_ = false;
  // Level by level rather than by recursion: scene objects can nest deeper
  // than a stack would like.
  std::vector<std::pair<const GameObject*, GameObject*>> pairs{{&original, root}};
  // Indexed because the loop appends to pairs, which may reallocate and would invalidate
  // iterators. Parents come before their children, so the copied parent already exists when a
  // child is linked.
  for (size_t i = 0; i < pairs.size(); ++i) {
    const GameObject& from = *pairs[i].first;
    GameObject* to = pairs[i].second;
    for (const GameObject* child : from.children_) {
      // Its descendants are left out too, as they are reached only through it.
      if (child->IsDestroyed()) continue;
      GameObject* copy = CreateGameObject(child->name());
      copyFields(*child, *copy);
      copy->activeSelf_ = child->activeSelf_;
      // Only roots hold a scene; the copied child answers with its root's.
      copy->scene_ = nullptr;
      copy->LinkParent(to);
      to->children_.push_back(copy);
      pairs.emplace_back(child, copy);
    }
  }
  // Objects and components share one map, keyed by the original's address, so a hook can look up
  // either kind.
  std::unordered_map<const Object*, Object*> copies;
  for (const auto& [from, to] : pairs) copies.emplace(from, to);
  struct Made {
    const Component* from;
    Component* to;
    const ComponentType* type;
  };
  std::vector<Made> made;
  for (const auto& [from, to] : pairs) {
    for (const auto& component : from->components_) {
      if (component->IsDestroyed()) continue;
      const ComponentType* type = SceneFile::FindComponentType(typeid(*component));
      if (!type) {
        Debug::LogWarning("Instantiate: a component of '" + from->name() + "' (" + typeid(*component).name() +
                          ") has no registered type; the copy goes without it");
        continue;
      }
      // The copied root is still inactive, so components added anywhere below it are inactive in
      // the hierarchy as well.
      Component* added = type->add(*to);
      if (!added) continue;
      // Only components really made are entered; a lookup of a skipped one gives null.
      copies.emplace(component.get(), added);
      made.push_back({component.get(), added, type});
    }
  }
  // Every copy exists before any hook runs, so that references inside the
  // tree find their copies.
  const auto* outer = g_copying;
  g_copying = &copies;
  for (const Made& m : made) {
    if (m.type->copy) {
      // A failing hook costs this component its state, not the copy.
      try {
        m.type->copy(*m.from, *m.to);
      } catch (const std::exception& e) {
        Debug::LogError("Instantiate: copying a " + m.type->name + " of '" + m.from->gameObject()->name() +
                        "' failed: " + e.what());
      }
    }
    // Written directly, without a sync, since the tree is not active yet. Coming after the hook,
    // it also overrides any value the hook left in the flag.
    m.to->enabled_ = m.from->enabled_;
  }
  // The map is local to this call, so the pointer must not outlive it. When a hook itself
  // instantiates something, this gives the outer copy its own map back.
  g_copying = outer;
  // Both values are local, so under a given parent they count relative to it. They are set before
  // activation, so that Awake finds the object in its final place.
  if (position) root->transform_.localPosition = *position;
  if (rotation) root->transform_.localRotation = *rotation;
  if (parent) root->SetParent(parent);
  // Uses the original's own flag, not its state in the hierarchy: a template whose flag is on
  // gives an active copy. For an inactive original this changes nothing, as the copy's flag is
  // already false.
  root->SetActive(original.activeSelf_);
  return root;
}

}  // namespace platform::engine
