// The outcome of a protected step into the interpreter: a value, or the
// failure's message and the stack trace taken where it was raised.
// Callers that want the failure to travel on as a C++ exception call value()
// (or Check()), which throws LuaException.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform::lua {

struct LuaError {
  std::string message;
  std::string traceback;  // empty when the failure happened before Lua ran
};

class LuaException : public std::runtime_error {
 public:
  explicit LuaException(LuaError error)
      : std::runtime_error(error.message), error_(std::move(error)) {}
  const LuaError& error() const { return error_; }

 private:
  LuaError error_;
};

template <class T = void>
class LuaResult {
 public:
  LuaResult(T value) : value_(std::move(value)) {}
  LuaResult(LuaError error) : error_(std::move(error)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const LuaError& error() const { return *error_; }

  T& value() & {
    Check();
    return *value_;
  }
  T&& value() && {
    Check();
    return std::move(*value_);
  }
  void Check() const {
    if (!ok()) throw LuaException(*error_);
  }

 private:
  std::optional<T> value_;
  std::optional<LuaError> error_;
};

template <>
class LuaResult<void> {
 public:
  LuaResult() = default;
  LuaResult(LuaError error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const LuaError& error() const { return *error_; }
  void Check() const {
    if (!ok()) throw LuaException(*error_);
  }

 private:
  std::optional<LuaError> error_;
};

}  // namespace platform::lua
