// The battle's callbacks that call a script function: a delegate equal to
// every other made from the same function in the same interpreter, so that a
// removal by the script finds it again. A failing call raises, so that the
// event or list raising it logs the script's message. Main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "framework/events/Delegate.h"
#include "platform/lua/LuaRef.h"

namespace GameLogic {

template <class... A>
fw::Delegate<void(A...)> ScriptHandler(const platform::lua::LuaFunction& function) {
  const fw::DelegateKey key{function.identity(), reinterpret_cast<std::uintptr_t>(function.interpreter())};
  return fw::Delegate<void(A...)>::Keyed(key, [function](A... args) {
    auto called = function.Call(args...);
    if (!called.ok()) throw std::runtime_error(called.error().message);
  });
}

}  // namespace GameLogic
