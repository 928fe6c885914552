// The three ways a manager reaches its one instance, each through a static Instance:
//   Singleton<T>           a plain object made on first access, kept for the process;
//   ComponentSingleton<T>  an engine component on a scene object of its own, made on
//                          first access and kept across scene loads; never adopts a
//                          component placed by other means;
//   SceneSingleton<T>      an engine component found among the loaded scenes on first
//                          access, or made (and kept across loads) when none exists.
// A class derives from the shape with itself as T; the component shapes need T
// registered with FW_TYPE_KEY, whose short name names the scene object. A destroyed
// component counts as none. Main thread only.
#pragma once

#include <string>

#include "framework/data/TypeKey.h"
#include "platform/engine/Engine.h"

namespace fw {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    static T instance;
    return instance;
  }

 protected:
  Singleton() = default;
};

namespace detail {
// A new scene object named after T, carrying a new T, kept across scene loads.
// Null without an engine.
template <class T>
T* CreateKeptComponent() {
  auto* object = platform::engine::GameObject::Create(std::string(TypeKey::Of<T>().ShortName()));
  if (!object) return nullptr;
  T* component = object->template AddComponent<T>();
  platform::engine::Object::KeepOnLoad(object);
  return component;
}
}  // namespace detail

template <class T>
class ComponentSingleton : public platform::engine::Component {
 public:
  static T* Instance() {
    if (!s_instance || s_instance->IsDestroyed()) s_instance = detail::CreateKeptComponent<T>();
    return s_instance;
  }

 protected:
  // Only the stored instance is forgotten when it goes: forgetting it because some
  // other T went would leave two live managers doing the same work.
  ~ComponentSingleton() override {
    if (static_cast<ComponentSingleton*>(s_instance) == this) s_instance = nullptr;
  }

 private:
  static inline T* s_instance = nullptr;
};

template <class T>
class SceneSingleton : public platform::engine::Component {
 public:
  static T* Instance() {
    if (s_Instance && !s_Instance->IsDestroyed()) return s_Instance;
    if (s_Instance) applicationIsQuitting = true;
    auto* engine = platform::engine::Engine::Current();
    s_Instance = engine ? engine->FindObjectOfType<T>() : nullptr;
    // Once a T has gone, one found in a scene is not adopted: it may be on its way
    // out too (the application quitting, or its scene unloading).
    if (!s_Instance || applicationIsQuitting) s_Instance = detail::CreateKeptComponent<T>();
    return s_Instance;
  }

 protected:
  ~SceneSingleton() override {
    applicationIsQuitting = true;
    if (static_cast<SceneSingleton*>(s_Instance) == this) s_Instance = nullptr;
  }

 private:
  static inline T* s_Instance = nullptr;
  static inline bool applicationIsQuitting = false;
};

}  // namespace fw
