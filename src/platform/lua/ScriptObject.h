// Base of every program object that scripts may hold by reference. A script
// handle never owns such an object: it shares a small life record that the
// object marks dead in its destructor, so a handle used after the object is
// gone raises a Lua error instead of touching freed memory.
// A copy is a new object to the scripts (it gets its own record).
#pragma once

#include <atomic>
#include <memory>

namespace platform::lua {

namespace detail {
struct Life {
  std::atomic<bool> alive{true};
};
}  // namespace detail

class ScriptObject {
 public:
  ScriptObject() = default;
  ScriptObject(const ScriptObject&) noexcept {}
  ScriptObject& operator=(const ScriptObject&) noexcept { return *this; }
  ~ScriptObject() {
    if (life_) life_->alive = false;
  }

  // Made on the first hand-over to a script, so objects never handed over
  // cost nothing.
  const std::shared_ptr<detail::Life>& ScriptLife() const {
    if (!life_) life_ = std::make_shared<detail::Life>();
    return life_;
  }

 private:
  mutable std::shared_ptr<detail::Life> life_;
};

}  // namespace platform::lua
