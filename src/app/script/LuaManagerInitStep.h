// The boot step of the script layer: loads every script of the content label
// "lua" into memory (luaAddressableFileMap, kept for the process), then starts
// the Lua host over a module loader that serves that map. It answers Failed,
// with the script error and its traceback in the log and as its failure
// reason, when the scripts cannot be loaded, the main module fails or
// "GameMain.Start()" fails. Owned by its
// procedure; the content loads complete on later frames. Main thread.
#pragma once

#include "framework/data/TypeKey.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/boot/ProcedureStep.h"
#include "platform/lua/LuaEnv.h"

namespace app {

class LuaManagerInitStep : public ProcedureStep {
 public:
  enum class EStep : std::int32_t { emBegin, emLoadingLuaFilesToDictionary, emInitLuaEnv, emFinish, emFailed };

  static constexpr const char* kLuaLabel = "lua";

  // Content address ("Assets/Lua/a/b.lua") to the script's bytes.
  static inline std::unordered_map<std::string, std::string> luaAddressableFileMap;

  ProcedureStepStatus Execute() override;
  std::string FailureReason() const override { return m_failure; }
  void OnDelete() override;

  // Loads every script of the label into the map and then calls `completed`
  // with whether the load finished (on a later frame, from Catalog::Tick).
  static void LoadAllLuaFiles(std::function<void(bool finished, const std::string& error)> completed);
  // The boot's module loader: "a.b" is served from "Assets/Lua/a/b.lua" (the
  // name is rewritten to that address); "emmy_core" is left to the other
  // searchers; a name the map does not hold fails the require.
  static std::optional<std::string> CustomLoader(std::string& name);
  // Installs CustomLoader.
  static void AddLoader(platform::lua::LuaEnv& env);
  // The built-in library "Native.GamePlugin" and the program's script interfaces.
  static void AddBuildInLib(platform::lua::LuaEnv& env);

  EStep currentStep() const { return m_currentStep; }

 private:
  // What the asynchronous load reports; shared so that a step given back to
  // the pool before the load ends is not written to.
  struct LoadState {
    bool done = false;
    bool finished = false;
    std::string error;
  };

  ProcedureStepStatus Fail(const std::string& reason);
  ProcedureStepStatus StartHost();

  EStep m_currentStep = EStep::emBegin;
  std::shared_ptr<LoadState> m_load;
  std::string m_failure;
};

}  // namespace app

FW_TYPE_KEY(app::LuaManagerInitStep, "LuaManagerInitStep");
