// A behaviour attached to a scene object. The engine calls its hooks in this order:
// Awake (once, when its object is first active), OnEnable (each time it becomes
// active and enabled), Start (once, at the start of the first frame after that),
// then per frame FixedUpdate (zero or more fixed steps), Update, LateUpdate;
// OnDisable when it stops being active and enabled; OnDestroy at the end of the
// frame in which it or its object was destroyed (only if Awake ran). Application
// focus, pause and quit reach every active and enabled component.
// Owned by its GameObject; main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/ComponentArena.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform::engine {

class GameObject;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;

  // A component shares its object's name.
  const std::string& name() const override;
  void SetName(std::string name) override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Awake has run, the component is enabled, its object is active in the hierarchy
  // and it is not destroyed.
  bool isActiveAndEnabled() const { return live_ && !IsDestroyed(); }

  template <class T>
  T* GetComponent() const;

  // Named delayed calls on scaled time, run after the frame's Update once the
  // delay has passed; they end with the component. Cancelling by name ends
  // every pending call of that name, the plain form all of this component's.
  void Invoke(std::string name, float delay, std::function<void()> call);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // One line of the component's state for tree dumps ("" by default: the
  // dump then names the type only). Later stand-ins fill it.
  virtual std::string ReportState() const { return {}; }
  // The name the dump gives the type.
  virtual std::string TypeName() const;

  // In the object's arena when made by GameObject::AddComponent, else on the
  // heap; freed, as ever, when the engine frees the component.
  static void* operator new(std::size_t bytes) {
    return ComponentArena::AllocateComponent(bytes, alignof(std::max_align_t));
  }
  static void* operator new(std::size_t bytes, std::align_val_t align) {
    return ComponentArena::AllocateComponent(bytes, static_cast<std::size_t>(align));
  }
  static void operator delete(void* object) noexcept {
    ComponentArena::FreeComponent(object, alignof(std::max_align_t));
  }
  static void operator delete(void* object, std::align_val_t align) noexcept {
    ComponentArena::FreeComponent(object, static_cast<std::size_t>(align));
  }

 protected:
  Component() : Object(Kind::Component) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool started_ = false;
  bool destroyNotified_ = false;
};

}  // namespace platform::engine
