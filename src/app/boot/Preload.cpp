/*
 * Sets up the native libraries, the texture compressor and UI loading, then queues the boot as two
 * procedures. Start only builds them; the steps run later, report through UpdateLoadProcSystem,
 * and the second procedure's step calls InitIsOver. Failures from the building or from a step are
 * recorded in BootStatus, which InitIsOver checks before it declares the boot done. PreloadForGame
 * has the shared set-up without any procedures, because its subclasses queue their own.
 */
#include "app/boot/Preload.h"

#include <exception>

#include "app/settings/DefaultConfig.h"
#include "app/boot/GameEnvironment.h"
#include "app/script/LuaManagerInitStep.h"
#include "app/native/NativeWrap.h"
#include "app/boot/ProcedureFunction.h"
#include "app/boot/ProcedureManager.h"
#include "app/boot/StartupSteps.h"
#include "app/native/VTMessageProxy.h"
#include "app/native/VTUtil.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyMergeManager.h"
#include "battle/world/GameScene.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/events/EventManager.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "app/boot/CrasheyeInitStep.h"
#include "net/VIVereziviv.h"
#include "platform/engine/Camera.h"
#include "ui/UIExtend.h"
#include "ui/UIHelper.h"
#include "ui/UIResLoaderManager.h"

namespace app {

using VTG::VIVereziviv;

void Preload::Start() {
  try {
    BuildBoot();
  } catch (const std::exception& e) {
    // A default setting the boot cannot read: nothing half-built may run.
    ProcedureManager::Instance().Init();
    BootStatus::Fail(e.what());
    if (auto* log = fw::Log::Error()) log->Put("the boot failed: {0}", BootStatus::failure());
  }
}

// Only queues work. An exception from a settings read leaves through Start's handler, so code
// added here must tolerate being cut short at such a read.
void Preload::BuildBoot() {
  NativeWrap::Open();
  body::BodyMergeManager::SetCompressor(&VTUtil::CompressToAstc);
  GameLogic::UIResLoaderManager::Init();
  ui::UIExtend::GetGrayMaterial();
  platform::engine::Application::SetBackgroundLoadingPriority(platform::engine::ThreadPriority::High);
  auto& config = DefaultConfig::instance();
  FixScreen(config.GetFloat(1.0f, {"Orientation"}));

  ProcedureManager& procedures = ProcedureManager::Instance();
  procedures.Init();
  Procedure* loading = procedures.AddProcedure();
  loading->AddExecuteCallBack(Procedure::ProgressCallBack(this, &Preload::UpdateLoadProcSystem));
  loading->SetFailCallBack(&BootStatus::Fail);

  // Ten passes of the pooled task scheduler per frame while booting.
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Ultimate);

  // The analytics calls come while the steps are added, so their timings
  // measure the adding, not the work of the steps.
  VIVereziviv::TimeEvent("log_in");
  // All four steps have priority 0, so they run in the order they are added. With the default
  // weights 1, 1, 5 and 35 the total is 42: when the timers are done, 7 of 42 is about 16.7
  // percent, sent as about 0.163.
  loading->AddStep<app::CrasheyeInitStep>(config.GetInt(1, {"PreloadProcess", "Crasheye"}), 0);
  VIVereziviv::Track("log_in", {{"step", "Crasheye"}});
  loading->AddStep<LogInitStep>(1, 0);
  VIVereziviv::TimeEvent("log_in");
  loading->AddStep<TimerManagerInitStep>(config.GetInt(5, {"PreloadProcess", "TimerManager"}), 0);
  VIVereziviv::Track("log_in", {{"step", "TimerManager"}});
  VIVereziviv::TimeEvent("AppUpdateStep");
  loading->AddStep<LuaManagerInitStep>(config.GetInt(35, {"PreloadProcess", "LuaManager"}), 0);
  VIVereziviv::Track("log_in", {{"step", "LuaManager"}});

  Procedure* finish = procedures.AddProcedure();
  finish->SetFailCallBack(&BootStatus::Fail);
  // A separate procedure, so that it does not depend on the loading list running to its end: a
  // failed step ends that list with its later steps unrun. It has no execute callback, so its step
  // moves no progress bar.
  if (auto* over = finish->AddStep<ProcedureFunction>(0, 0)) {
    // The lambda holds a plain pointer to this component, which must therefore live until the step
    // has run.
    over->SetCallBackFunction(nullptr, [this] { InitIsOver(); });
    over->SetExecuteDelayFrame(3);
  }
}

void Preload::FixScreen(float orientation) {
  using platform::engine::Screen;
  // The helper applies the fix and answers whether it did; the rest is only the log line.
  if (!VT::UIHelper::FixIpadScreenFunc(orientation)) return;
  if (auto* log = fw::Log::Info()) {
    log->Put("UI: the screen {0}x{1} is fixed: the root scaler matches {2}", Screen::width(), Screen::height(),
             orientation);
  }
}

// 50 percent is sent as 0.49 and 100 percent as 0.98, so the last 0.02 is left for InitIsOver,
// which sends 1.
void Preload::UpdateLoadProcSystem(int weight, float percent) {
  if (percent <= 0.0f) return;
  fw::EventManager::Dispatcher<float, float>(kLoadingProgressEvent, static_cast<float>(weight),
                                             percent * 0.98f / 100.0f);
}

void Preload::InitIsOver() {
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Default);
  // The loading is over whether or not the boot failed.
  platform::engine::Application::SetBackgroundLoadingPriority(platform::engine::ThreadPriority::Normal);
  // A failed boot stops here: no final event, m_IsInited stays false and BootStatus::finished()
  // stays false, so the host can tell the two endings apart.
  if (BootStatus::failed()) {
    if (auto* log = fw::Log::Error()) log->Put("the boot failed: {0}", BootStatus::failure());
    return;
  }
  if (auto* log = fw::Log::Info()) log->Put("InitIsOver....done");
  fw::EventManager::Dispatcher<float, float>(kLoadingProgressEvent, 10.0f, 1.0f);
  m_IsInited = true;
  BootStatus::Finish();
}

void PreloadForGame::InitGame() {
  NativeWrap::Open();
  body::BodyMergeManager::SetCompressor(&VTUtil::CompressToAstc);
  VTMessageProxy::Init();
  // Comes before routineHost is set, because StartGlobalCoroutine refuses a routine while there is
  // no instance. Calling InitGame again creates another environment, which takes over as the
  // instance when it wakes.
  platform::engine::GameObject::Create("GameEnvironment")->AddComponent<GameEnvironment>();
  GameLogic::UIResLoaderManager::Init();
  // Scene loads outlive the scenes they replace: they run on the environment.
  GameLogic::GameScene::routineHost = &GameEnvironment::StartGlobalCoroutine;
}

void PreloadForGame::LoadGlobalConfig() {
  GameLogic::RegisterBattleConfigClasses();
  // The manager object is made in the callback, so a caller must not count on it existing when
  // this method returns.
  GameLogic::ConfigManager::LoadConfig<GameLogic::GlobalGameConfig>(
      kGlobalConfig, [](const GameLogic::GlobalGameConfig& config) {
        // Woken only once it holds the config, which it reads when it wakes.
        auto* object = platform::engine::GameObject::Create("ConfigManager");
        object->SetActive(false);
        auto* manager = object->AddComponent<GameLogic::ConfigManager>();
        // Makes the manager's own copy, so it does not depend on how long the callback's reference
        // stays valid.
        manager->globalGameConfig = std::make_shared<GameLogic::GlobalGameConfig>(config);
        object->SetActive(true);
      });
}

}  // namespace app
