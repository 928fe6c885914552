// The boot step of the script layer: loads the scripts of the content label
// "lua", hands them to the Lua host (its luaAddressableFileMap) and starts the
// host over a module loader that serves that map, with the main module its
// entry component named. It answers Failed, with the script error and its
// traceback as its logged reason, when the scripts cannot be loaded or the main
// module or "GameMain.Start()" fails. Owned by its procedure; main thread.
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

class LuaManager;

class LuaManagerInitStep : public ProcedureStep {
 public:
  enum class EStep : std::int32_t { emBegin, emLoadingLuaFilesToDictionary, emInitLuaEnv, emFinish, emFailed };

  static constexpr const char* kLuaLabel = "lua";

  // Content address ("Assets/Lua/a/b.lua") to the script's bytes.
  using FileMap = std::unordered_map<std::string, std::string>;

  // The main module the host is to require; none leaves the host's default.
  void SetGameMainScript(std::string name) { m_gameMainScript = std::move(name); }

  ProcedureStepStatus Execute() override;
  std::string FailureReason() const override { return m_failure; }
  void OnDelete() override;

  // Loads every script of the label and then calls `completed` with whether
  // the load finished and the scripts it loaded (on a later frame, from
  // Catalog::Tick).
  static void LoadAllLuaFiles(std::function<void(bool finished, const std::string& error, FileMap files)> completed);
  // The boot's module loader over `files`: "a.b" is served from
  // "Assets/Lua/a/b.lua" (the name is rewritten to that address); "emmy_core"
  // is left to the other searchers; a name the map does not hold fails the require.
  static std::optional<std::string> CustomLoader(const FileMap& files, std::string& name);
  // Installs CustomLoader over `files`, which must outlive the interpreter.
  static void AddLoader(platform::lua::LuaEnv& env, const FileMap& files);
  // The host's loader callback: CustomLoader over the host's own
  // luaAddressableFileMap, which lives as long as the interpreter it serves.
  static std::function<void(platform::lua::LuaEnv&)> HostLoader(LuaManager* host);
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
    FileMap files;
  };

  ProcedureStepStatus Fail(const std::string& reason);
  ProcedureStepStatus StartHost();

  EStep m_currentStep = EStep::emBegin;
  std::shared_ptr<LoadState> m_load;
  std::string m_failure;
  std::string m_gameMainScript;
};

}  // namespace app

FW_TYPE_KEY(app::LuaManagerInitStep, "LuaManagerInitStep");
