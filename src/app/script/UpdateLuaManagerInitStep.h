// An alternative boot step of the script layer: starts the Lua host over script
// files on disk (found through res::PathManager) with the first command
// "UpdateMain.Start()", and completes once the scripts set the global
// "UpdateMainInitFinish" to true. Owned by its procedure; main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include <optional>
#include <string>

#include "app/boot/ProcedureStep.h"
#include "platform/lua/LuaEnv.h"

namespace app {

class UpdateLuaManagerInitStep : public ProcedureStep {
 public:
  ProcedureStepStatus Execute() override;
  void OnDelete() override;

  // "a.b" is the file "a/b.lua" below the script folders; a missing one fails
  // the require with "not found luascript! filename=" and the file name.
  static std::optional<std::string> CustomLoader(std::string& name);
  static void AddLoader(platform::lua::LuaEnv& env);

  bool bInitStart = false;
  bool bInitLuaFinish = false;
};

}  // namespace app

FW_TYPE_KEY(app::UpdateLuaManagerInitStep, "UpdateLuaManagerInitStep");
