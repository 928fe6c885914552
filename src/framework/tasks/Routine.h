// Routine: an iterator task as a C++20 coroutine. Each step runs the body up to
// its next co_yield, whose operand says what the runner waits for before the next
// step: nullptr (the next step), WaitForSeconds, WaitForSecondsRealtime,
// WaitWhile, WaitUntil, WaitForFixedUpdate, WaitForEndOfFrame, an
// AsyncOperation, or another Routine. A Routine owns its coroutine frame (moving
// it moves the frame); the runner that steps it owns the Routine. Main thread only.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/engine/AsyncOperation.h"

namespace fw {

// Seconds of the engine's scaled game time.
struct WaitForSeconds {
  float seconds = 0;
};
// Seconds of unscaled time.
struct WaitForSecondsRealtime {
  float seconds = 0;
};
// Holds while the condition is true.
struct WaitWhile {
  std::function<bool()> predicate;
};
// Holds while the condition is false.
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};

// Work that completes outside the routine (a download, a bundle request); the
// routine holds until it is done. The engine's own kind, so that the engine's
// operations (web requests) can be yielded as they are.
using AsyncOperation = platform::engine::AsyncOperation;

class Routine;

// What a step yielded. monostate stands for nullptr (and for a routine that has
// not stepped yet or has ended).
using YieldInstruction =
    std::variant<std::monostate, WaitForSeconds, WaitForSecondsRealtime, WaitWhile, WaitUntil, WaitForFixedUpdate,
                 WaitForEndOfFrame, std::shared_ptr<AsyncOperation>, std::unique_ptr<Routine>>;

// The instruction's name as logs show it ("WaitForEndOfFrame"; "null" for none).
std::string YieldName(const YieldInstruction& value);

class Routine {
 public:
  struct promise_type {
    YieldInstruction current;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) { return Set(std::monostate{}); }
    std::suspend_always yield_value(WaitForSeconds v) { return Set(v); }
    std::suspend_always yield_value(WaitForSecondsRealtime v) { return Set(v); }
    std::suspend_always yield_value(WaitWhile v) { return Set(std::move(v)); }
    std::suspend_always yield_value(WaitUntil v) { return Set(std::move(v)); }
    std::suspend_always yield_value(WaitForFixedUpdate v) { return Set(v); }
    std::suspend_always yield_value(WaitForEndOfFrame v) { return Set(v); }
    std::suspend_always yield_value(std::shared_ptr<AsyncOperation> v) { return Set(std::move(v)); }
    // An operation of a derived kind (a web request's), as it stands.
    template <class Op>
      requires std::is_base_of_v<AsyncOperation, Op>
    std::suspend_always yield_value(std::shared_ptr<Op> v) {
      return Set(std::shared_ptr<AsyncOperation>(std::move(v)));
    }
    std::suspend_always yield_value(Routine&& v) { return Set(std::make_unique<Routine>(std::move(v))); }
    // Passes on what another routine yielded.
    std::suspend_always yield_value(YieldInstruction v) { return Set(std::move(v)); }

   private:
    template <class V>
    std::suspend_always Set(V&& v) {
      current = std::forward<V>(v);
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  ~Routine() { Destroy(); }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  // Runs the body to its next yield. False once the body has ended (then the
  // current value is none); an exception from the body ends it and is raised
  // here, once. An empty routine has always ended.
  bool MoveNext() {
    if (!handle_ || handle_.done()) return false;
    promise_type& p = handle_.promise();
    p.current = std::monostate{};
    handle_.resume();
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
    return !handle_.done();
  }
  // Moves the value of the last yield out, leaving none; none before the first
  // step and after the end.
  YieldInstruction TakeCurrent() {
    if (!handle_) return {};
    return std::exchange(handle_.promise().current, std::monostate{});
  }
  bool Done() const { return !handle_ || handle_.done(); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

}  // namespace fw
