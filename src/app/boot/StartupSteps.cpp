#include "app/boot/StartupSteps.h"

#include <any>
#include <charconv>
#include <string>

#include "app/settings/DefaultConfig.h"
#include "battle/world/GameDebug.h"
#include "framework/text/Log.h"
#include "framework/events/QueueEventManager.h"
#include "framework/tasks/RunnableManager.h"
#include "framework/events/TimerManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "resources/AppServices.h"
#include "resources/BundleManager.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceUnzipManager.h"
#include "resources/ShaderManager.h"

namespace app {
namespace {

void InitLogger() {
  fw::LogManager::Init();
  fw::Log::SetGlobalLevel(DefaultConfig::instance().GetInt(127, {"LogLevel"}));
}

// A battle hook that writes through the default logger at `level`.
GameLogic::GameDebug::LogFormatDelegate HookAt(fw::LogType level) {
  return [level](std::string_view format, std::span<const fw::FormatArg> args) {
    fw::Logger& logger = fw::Log::DefaultLogger();
    if (!logger.Enable.load(std::memory_order_relaxed) || !fw::HasLevel(logger.Type, level)) return;
    logger.Log(logger.Tag, level, format, args);
  };
}

}  // namespace

ProcedureStepStatus LogInitStep::Execute() {
  InitLogger();
  return ProcedureStepStatus::Complete;
}

ProcedureStepStatus GameLogInitStep::Execute() {
  InitLogger();
  using GameLogic::GameDebug;
  // A level that is off keeps the hook it had.
  if (fw::Log::Debug()) GameDebug::debugLogger = HookAt(fw::LogType::Debug);
  if (fw::Log::Warn()) GameDebug::warningLogger = HookAt(fw::LogType::Warn);
  if (fw::Log::Error()) GameDebug::errorLogger = HookAt(fw::LogType::Error);
  return ProcedureStepStatus::Complete;
}

ProcedureStepStatus TimerManagerInitStep::Execute() {
  fw::TimerManager::Instance()->Init(fw::TimerManager::k_InitTimerNum);
  fw::RunnableManager::instance()->Init();
  fw::RunnableManager::instance()->AddRunnable(&fw::QueueEventManager::instance());
  fw::QueueEventManager::instance().Dispatch(kRewardedAdEvent, {std::any(std::string(kRewardedAdLibInited))});
  return ProcedureStepStatus::Complete;
}

ProcedureStepStatus SleepStep::Execute() {
  if (platform::engine::Engine* engine = platform::engine::Engine::Current()) {
    platform::engine::IClock& clock = engine->clock();
    clock.SleepUntil(clock.Now() + kSeconds);
  } else {
    platform::engine::SystemClock clock;
    clock.SleepUntil(clock.Now() + kSeconds);
  }
  return ProcedureStepStatus::Complete;
}

ProcedureStepStatus FirstLoadResourceManagerInitStep::Execute() {
  if (!started_) {
    started_ = true;
    const nlohmann::json* names = DefaultConfig::instance().GetValue({"FirstLoadResAb"});
    if (names == nullptr || !names->is_array()) return ProcedureStepStatus::Complete;
    for (const nlohmann::json& name : *names) {
      if (!name.is_string()) continue;
      if (auto request = res::BundleManager::GetAssetBundleCreateRequest(name.get<std::string>())) {
        requests_.push_back(std::move(request));
      }
    }
  }
  for (std::size_t i = requests_.size(); i-- > 0;) {
    if (requests_[i]->isDone()) requests_.erase(requests_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return requests_.empty() ? ProcedureStepStatus::Complete : ProcedureStepStatus::Continue;
}

void FirstLoadResourceManagerInitStep::OnDelete() {
  ProcedureStep::OnDelete();
  started_ = false;
  requests_.clear();
}

ProcedureStepStatus ResourceManagerInitStep::Execute() {
  InitLogger();
  res::ResourceManager::Instance()->Initialize("manifest.bin", [](bool) {});
  return ProcedureStepStatus::Complete;
}

namespace {

void StepInfo(std::string_view line) {
  if (auto* log = fw::Log::Info()) log->Put("{0}", line);
}

// The shortest text that reads back as the same float ("0.25", "1").
std::string FloatText(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof(text), value);
  return ec == std::errc() ? std::string(text, end) : std::to_string(value);
}

}  // namespace

ProcedureStepStatus ShaderManagerInitStep::Execute() {
  res::ShaderManager& shaders = res::ShaderManager::Instance();
  if (!started_) {
    started_ = true;
    StepInfo("ShaderInitStep........Start");
    isReady = true;
    shaders.LoadAll();
    return ProcedureStepStatus::Continue;
  }
  if (!listTaken_) {
    if (shaders.failed()) {
      if (auto* log = fw::Log::Error()) log->Put("ShaderInitStep........Failed {0}", shaders.shaderAssetBundlePath);
      return ProcedureStepStatus::Failed;
    }
    if (!shaders.IsReady()) {
      StepInfo("ShaderInitStep........Loading Shader");
      return ProcedureStepStatus::Continue;
    }
    listTaken_ = true;
    StepInfo("ShaderInitStep........Loading SVC List");
    if (shaders.GetAllShaders() != nullptr && shaders.GetSVCList() != nullptr && !shaders.GetSVCList()->empty()) {
      list_ = *shaders.GetSVCList();
      TotalProgress = static_cast<int>(list_.size());
      CurrentProgress = 0;
      return ProcedureStepStatus::Continue;
    }
  }
  if (CurrentProgress < TotalProgress) {
    shaders.WarmUpSVC(list_[static_cast<std::size_t>(CurrentProgress)]);
    StepInfo("ShaderInitStep........Current Percent " +
             FloatText(static_cast<float>(CurrentProgress + 1) / static_cast<float>(TotalProgress)));
    ++CurrentProgress;
    return ProcedureStepStatus::Continue;
  }
  if (CurrentProgress < 3 * TotalProgress) {
    ++CurrentProgress;
    return ProcedureStepStatus::Continue;
  }
  StepInfo("ShaderInitStep........Done");
  return ProcedureStepStatus::Complete;
}

void ShaderManagerInitStep::OnDelete() {
  ProcedureStep::OnDelete();
  isReady = false;
  started_ = false;
  listTaken_ = false;
  list_.clear();
}

std::vector<std::string> ResourceUnzipManagerInitStep::searchPath() {
  using platform::engine::Application;
  return {"/storage/emulated/0/Assets/", Application::temporaryCachePath() + "/download/",
          Application::persistentDataPath() + "/"};
}

ProcedureStepStatus ResourceUnzipManagerInitStep::Execute() {
  if (step_ == 0) {
    step_ = 1;
    if (auto* manager = res::ResourceUnzipManager::Instance()) {
      manager->Init(searchPath(), [inited = inited_] {
        const auto& services = res::AppServices::Get();
        services.TrackEvent("Init", {{"Init_Stage", "StartInit"}});
        services.TrackEvent("StartInit", {});
        *inited = true;
      });
    }
    return ProcedureStepStatus::Continue;
  }
  if (!*inited_) return ProcedureStepStatus::Continue;
  StepInfo("ResourceManagerInitStep........Done");
  return ProcedureStepStatus::Complete;
}

void ResourceUnzipManagerInitStep::OnDelete() {
  ProcedureStep::OnDelete();
  step_ = 0;
  inited_ = std::make_shared<bool>(false);
}

}  // namespace app
