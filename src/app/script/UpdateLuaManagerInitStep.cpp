#include "app/script/UpdateLuaManagerInitStep.h"

#include <stdexcept>

#include "app/script/LuaManager.h"
#include "app/script/LuaManagerInitStep.h"
#include "framework/data/FileHelper.h"
#include "resources/PathManager.h"

namespace app {

ProcedureStepStatus UpdateLuaManagerInitStep::Execute() {
  LuaManager* host = LuaManager::Instance();
  if (!bInitStart) {
    bInitStart = true;
    host->Init(&UpdateLuaManagerInitStep::AddLoader, &LuaManagerInitStep::AddBuildInLib, "UpdateMain.Start()");
    bInitLuaFinish = true;
  }
  platform::lua::LuaEnv* env = host->GetGlobalLuaEnv();
  if (!env) return ProcedureStepStatus::Continue;
  auto finished = env->GetGlobal<bool>("UpdateMainInitFinish");
  if (!finished.ok() || finished.value()) return ProcedureStepStatus::Complete;
  return ProcedureStepStatus::Continue;
}

void UpdateLuaManagerInitStep::OnDelete() {
  ProcedureStep::OnDelete();
  bInitStart = false;
  bInitLuaFinish = false;
}

std::optional<std::string> UpdateLuaManagerInitStep::CustomLoader(std::string& name) {
  std::string fileName;
  for (char c : name) fileName += c == '.' ? '/' : c;
  fileName += ".lua";
  name = fileName;
  std::string path = res::PathManager::GetLuaScriptPath(fileName);
  auto bytes = path.empty() ? std::nullopt : fw::FileHelper::ReadFileBytes(path);
  if (!bytes) throw std::runtime_error("not found luascript! filename=" + fileName);
  return std::string(bytes->begin(), bytes->end());
}

void UpdateLuaManagerInitStep::AddLoader(platform::lua::LuaEnv& env) {
  env.AddLoader(&UpdateLuaManagerInitStep::CustomLoader);
}

}  // namespace app
