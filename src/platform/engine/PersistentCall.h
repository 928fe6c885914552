// An event's listeners as a template file stores them: {"target": path of an
// object, "method": name}, called by name on whatever of the target handles
// that method. A type registers the methods it offers for one event shape;
// the stored calls are data, so copies of a template point at the copy's own
// objects. A call whose target is gone or offers no such method does nothing.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace platform::engine {

template <class... Args>
class PersistentCalls {
 public:
  // What a method does on a target object; false when the target has nothing
  // to take it.
  using Method = std::function<bool(GameObject& target, Args... args)>;
  struct Call {
    ObjectRef<GameObject> target;
    std::string method;
  };

  // One registration per name and event shape; a second replaces.
  static void RegisterMethod(std::string name, Method method) { Methods()[std::move(name)] = std::move(method); }
  static bool IsRegistered(const std::string& name) { return Methods().contains(name); }

  void Add(GameObject* target, std::string method) { calls_.push_back({ObjectRef<GameObject>(target), std::move(method)}); }
  // A call's target, once a template's reader has found it.
  void SetTarget(std::size_t index, GameObject* target) {
    if (index < calls_.size()) calls_[index].target = ObjectRef<GameObject>(target);
  }
  const std::vector<Call>& calls() const { return calls_; }
  // Whether a call goes to that object.
  bool Targets(const GameObject* object) const {
    for (const Call& call : calls_) {
      if (call.target.Get() == object) return true;
    }
    return false;
  }
  // The calls with their targets mapped (a template's copy).
  template <class Remap>
  PersistentCalls Remapped(Remap remap) const {
    PersistentCalls out;
    for (const Call& call : calls_) out.calls_.push_back({ObjectRef<GameObject>(remap(call.target.Get())), call.method});
    return out;
  }

  void Invoke(Args... args) const {
    const auto calls = calls_;
    for (const Call& call : calls) {
      GameObject* target = call.target.Get();
      const auto it = Methods().find(call.method);
      if (target && it != Methods().end()) it->second(*target, args...);
    }
  }

 private:
  static std::map<std::string, Method>& Methods() {
    static std::map<std::string, Method> methods;
    return methods;
  }
  std::vector<Call> calls_;
};

}  // namespace platform::engine
