#include "app/script/LuaManagerInitStep.h"

#include <stdexcept>

#include "app/script/AppLua.h"
#include "app/script/LuaManager.h"
#include "app/native/NativeWrap.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"

namespace app {

using platform::content::AsyncOperationHandle;
using platform::content::AsyncOperationStatus;
using platform::content::Catalog;
using platform::content::ResourceLocation;
using platform::content::TextAsset;
using platform::engine::Debug;

ProcedureStepStatus LuaManagerInitStep::Execute() {
  switch (m_currentStep) {
    case EStep::emBegin: {
      m_load = std::make_shared<LoadState>();
      std::weak_ptr<LoadState> load = m_load;
      m_currentStep = EStep::emLoadingLuaFilesToDictionary;
      LoadAllLuaFiles([load](bool finished, const std::string& error, FileMap files) {
        if (auto state = load.lock()) *state = LoadState{true, finished, error, std::move(files)};
      });
      return ProcedureStepStatus::Continue;
    }
    case EStep::emLoadingLuaFilesToDictionary:
      if (!m_load->done) return ProcedureStepStatus::Continue;
      if (!m_load->finished) return Fail("the scripts could not be loaded: " + m_load->error);
      m_currentStep = EStep::emInitLuaEnv;
      [[fallthrough]];
    case EStep::emInitLuaEnv:
      return StartHost();
    case EStep::emFinish:
      return ProcedureStepStatus::Complete;
    case EStep::emFailed:
      return ProcedureStepStatus::Failed;
  }
  return ProcedureStepStatus::Failed;
}

ProcedureStepStatus LuaManagerInitStep::StartHost() {
  m_currentStep = EStep::emFinish;
  LuaManager* host = LuaManager::Instance();
  // The host keeps the scripts: its loader serves them for as long as it lives.
  for (auto& [address, text] : m_load->files) host->luaAddressableFileMap[address] = std::move(text);
  host->SetGameMainScript(m_gameMainScript);
  if (auto failed = host->Init(HostLoader(host), &LuaManagerInitStep::AddBuildInLib)) {
    return Fail("the scripts did not start: " + failed->message + "\n" + failed->traceback);
  }
  platform::lua::LuaEnv* env = host->GetGlobalLuaEnv();
  if (!env) {
    Debug::Log("Init lua variable 'GameMainInitFinish' failed！");
  } else if (!env->GetGlobal<bool>("GameMainInitFinish").ok()) {
    Debug::Log("Get lua variable 'GameMainInitFinish' throw exception！");
  }
  return ProcedureStepStatus::Complete;
}

ProcedureStepStatus LuaManagerInitStep::Fail(const std::string& reason) {
  m_currentStep = EStep::emFailed;
  m_failure = reason;
  Debug::LogError(reason);
  return ProcedureStepStatus::Failed;
}

void LuaManagerInitStep::OnDelete() {
  ProcedureStep::OnDelete();
  m_currentStep = EStep::emBegin;
  m_load.reset();
  m_failure.clear();
  m_gameMainScript.clear();
}

void LuaManagerInitStep::LoadAllLuaFiles(std::function<void(bool, const std::string&, FileMap)> completed) {
  Catalog& catalog = Catalog::Instance();
  auto locations = catalog.LoadResourceLocationsAsync(kLuaLabel);
  locations.Completed([completed](AsyncOperationHandle<std::vector<ResourceLocation>> located) {
    if (located.Status() != AsyncOperationStatus::Succeeded) {
      std::string error = located.OperationException();
      located.Release();
      completed(false, error, {});
      return;
    }
    Debug::Log("Begin load lua to memory");
    auto assets = Catalog::Instance().LoadAssetsAsync(kLuaLabel, [](const TextAsset&) {});
    assets.Completed([completed, located](AsyncOperationHandle<std::vector<TextAsset>> loaded) mutable {
      bool finished = loaded.Status() == AsyncOperationStatus::Succeeded;
      std::string error = loaded.OperationException();
      FileMap files;
      if (finished) {
        Debug::Log("Finish load lua to memory");
        const auto& where = located.Result();
        const auto& texts = loaded.Result();
        // Both lists come from the one label in listing order, so they pair by position.
        for (size_t i = 0; i < where.size() && i < texts.size(); ++i) {
          files[where[i].PrimaryKey] = texts[i].text;
        }
        Debug::Log("Finish load lua to map");
      }
      located.Release();
      loaded.Release();
      completed(finished, error, std::move(files));
    });
  });
}

std::optional<std::string> LuaManagerInitStep::CustomLoader(const FileMap& files, std::string& name) {
  if (name == "emmy_core") return std::nullopt;
  std::string address = "Assets/Lua/";
  for (char c : name) address += c == '.' ? '/' : c;
  address += ".lua";
  name = address;
  auto found = files.find(address);
  if (found == files.end()) throw std::runtime_error("no script at '" + address + "'");
  return found->second;
}

void LuaManagerInitStep::AddLoader(platform::lua::LuaEnv& env, const FileMap& files) {
  env.AddLoader([&files](std::string& name) { return CustomLoader(files, name); });
}

std::function<void(platform::lua::LuaEnv&)> LuaManagerInitStep::HostLoader(LuaManager* host) {
  return [host](platform::lua::LuaEnv& env) { AddLoader(env, host->luaAddressableFileMap); };
}

void LuaManagerInitStep::AddBuildInLib(platform::lua::LuaEnv& env) {
  env.AddBuildin("Native.GamePlugin", &GamePlugin::LuaLib_Game_LuaInit);
  RegisterScriptLibraries(env);
}

}  // namespace app
