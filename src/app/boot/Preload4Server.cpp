/*
 * Boots the battle host by queueing timers, scripts and a closing callback in one procedure.
 * InitGame only queues them and starts the configuration load beside them; InitIsOver later
 * restores the scheduler level and marks the boot finished, without checking that the
 * configuration has arrived.
 */
#include "app/boot/Preload4Server.h"

#include "app/script/LuaManagerInitStep.h"
#include "app/boot/ProcedureFunction.h"
#include "app/boot/ProcedureManager.h"
#include "app/boot/StartupSteps.h"
#include "platform/engine/GameObject.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/text/Log.h"

namespace app {

void Preload4Server::Start() {
  if (auto* log = fw::Log::Info()) log->Put("BattleServer Preload Start");
  InitGame();
  // The queued callbacks point to this component, so it has to survive scene loads.
  if (auto* engine = platform::engine::Engine::Current()) engine->KeepOnLoad(gameObject());
}

void Preload4Server::InitGame() {
  if (auto* log = fw::Log::Info()) log->Put("BattleServer Preload InitGame Start");
  PreloadForGame::InitGame();

  ProcedureManager& procedures = ProcedureManager::Instance();
  procedures.Init();
  Procedure* boot = procedures.AddProcedure();
  boot->AddExecuteCallBack(Procedure::ProgressCallBack(this, &Preload4Server::UpdateLoadProcSystem));
  boot->SetFailCallBack(&BootStatus::Fail);
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Ultimate);

  boot->AddStep<TimerManagerInitStep>(5, 0);
  // Set while the step is only queued, so the main module is known before the step runs.
  if (auto* scripts = boot->AddStep<LuaManagerInitStep>(1, 0)) scripts->SetGameMainScript(kMainModule);
  // Last in the same procedure: if an earlier step fails, the list ends there, this callback never
  // runs and BootStatus is not marked finished.
  if (auto* over = boot->AddStep<ProcedureFunction>(0, 0)) over->SetCallBackFunction(nullptr, [this] { InitIsOver(); });

  LoadGlobalConfig();

  if (auto* log = fw::Log::Info()) log->Put("BattleServer Preload InitGame Finish");
}

void Preload4Server::InitIsOver() {
  if (auto* log = fw::Log::Info()) log->Put("InitIsOver....done");
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Default);
  BootStatus::Finish();
}

void Preload4Server::OnApplicationQuit() {
  if (auto* log = fw::Log::Info()) log->Put("BattleServer Preload ApplicationQuit");
}

}  // namespace app
