// How a program object tells script handles that it is gone. A handle never
// owns the object: it keeps a weak pointer to a life token that only the
// object owns, so a handle used after the object is destroyed raises a Lua
// error instead of touching freed memory.
// A bound type gets weak handles by deriving from ScriptObject, or (for types
// that cannot depend on this layer) by offering, for argument-dependent
// lookup, `std::shared_ptr<const void> ScriptLife(const T&)` that returns a
// token the object owns alone and drops when it is destroyed.
#pragma once

#include <concepts>
#include <memory>

namespace platform::lua {

class ScriptObject {
 public:
  ScriptObject() = default;
  // A copy is a new object to the scripts: it gets its own token.
  ScriptObject(const ScriptObject&) noexcept {}
  ScriptObject& operator=(const ScriptObject&) noexcept { return *this; }
  ~ScriptObject() = default;

  // Made on the first hand-over to a script, so objects never handed over
  // cost nothing.
  friend const std::shared_ptr<const void>& ScriptLife(const ScriptObject& object) {
    if (!object.life_) object.life_ = std::make_shared<char>();
    return object.life_;
  }

 private:
  mutable std::shared_ptr<const void> life_;
};

namespace detail {
template <class T>
concept WeaklyHeld = requires(const T& object) {
  { ScriptLife(object) } -> std::convertible_to<std::shared_ptr<const void>>;
};
}  // namespace detail

}  // namespace platform::lua
