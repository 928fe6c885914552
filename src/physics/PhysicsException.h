// The physics engine's exception: raised for misuse by the caller (joints changed
// during a step, non-finite geometry handed to the engine). Carries a message.
#pragma once

#include <stdexcept>
#include <string>

namespace physics {

class PhysicsException : public std::runtime_error {
 public:
  explicit PhysicsException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace physics
