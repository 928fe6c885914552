#include "presentation/debug/LuaGmCommandInterface.h"

#include <string>

#include "net/AppServices.h"
#include "platform/engine/Debug.h"

namespace view {

using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {

// The handler at LuaGmCommandInterface.<name>, or none when the table or the
// function is missing.
std::optional<LuaFunction> LookUp(platform::lua::LuaEnv& env, std::string_view name) {
  auto table = env.GetGlobal<LuaTable>(LuaGmCommandInterface::kTable);
  if (!table.ok() || !table.value()) return std::nullopt;
  auto function = table.value().Get<LuaFunction>(name);
  if (!function.ok() || !function.value()) return std::nullopt;
  return std::move(function).value();
}

}  // namespace

void LuaGmCommandInterface::Forward(Handler& cached, std::string_view name, int keycode) {
  platform::lua::LuaEnv* env = net::AppServices::LuaEnv();
  if (env == nullptr) return;
  // A handler of another interpreter would only fail: that one is closed or
  // no longer the running one.
  if (cached && cached->interpreter() != env->identity()) cached.reset();
  if (!cached) cached = LookUp(*env, name);
  if (!cached) return;
  auto called = cached->Call(keycode);
  if (!called.ok()) {
    platform::engine::Debug::LogError(std::string(kTable) + "." + std::string(name) + ": " + called.error().message);
  }
}

void LuaGmCommandInterface::Clear() {
  s_OnSingleKeyUpDel.reset();
  s_OnCombCtrlKeyUpDel.reset();
  s_OnCombShiftKeyUpDel.reset();
  s_OnCombAltKeyUpDel.reset();
}

}  // namespace view
