/*
 * Boots the client from one of two entry components, the game or the hero preview. Each InitGame
 * sets up the shared services and then queues two procedures: one with the loading steps, and one
 * that ends the boot through FinishBoot. Failures of either procedure are gathered in BootStatus,
 * which FinishBoot consults, while progress travels as a dispatched event. The game entry starts
 * only once WaitForCache has found the cache ready.
 */
#include "app/boot/GameClient.h"

#include <exception>
#include <memory>
#include <string>

#include "battle/level/AgentController.h"
#include "app/boot/CrasheyeInitStep.h"
#include "battle/level/CreateNpcInSceneBehavior.h"
#include "app/boot/GameProxyBase.h"
#include "app/script/LuaManagerInitStep.h"
#include "app/boot/ProcedureFunction.h"
#include "app/boot/ProcedureManager.h"
#include "app/script/SceneObject.h"
#include "app/settings/PlayerSaveAudioStore.h"
#include "app/boot/StartupSteps.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ISceneCamera.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/events/EventManager.h"
#include "platform/engine/Application.h"
#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Time.h"
#include "platform/gui/Registration.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/AudioManager.h"
#include "presentation/Presentation.h"
#include "resources/GameObjectCacheManager.h"
#include "resources/ResourceLoader.h"
#include "ui/LanguageService.h"
#include "ui/MainCamera.h"
#include "ui/UIProgressBar.h"
#include "ui/UIRegistration.h"
#include "ui/UIExtend.h"

namespace app {

namespace {

// The UI framework's scene camera as the battle's scene loading sees it.
class SceneCameraOfUi : public GameLogic::ISceneCamera {
 public:
  platform::engine::Camera* sceneCamera() override { return ui::MainCamera::sceneCamera(); }
  void AdaptOrthographicSize(platform::engine::Camera& camera) override {
    // A camera without this component keeps its size.
    if (auto* adapter = camera.GetComponent<ui::CameraFixWidth>()) adapter->AdaptOrthographicSize();
  }
};

// What both entries set up after the shared part: the scene-file components,
// the scene camera and the text service's fonts from the content.
void SetUpEntry() {
  GameLogic::RegisterBattleConfigClasses();
  RegisterSceneComponents();
  // Static, so that the pointer handed to SetInstance stays valid after this function returns.
  static SceneCameraOfUi camera;
  GameLogic::ISceneCamera::SetInstance(&camera);
  ui::LanguageService::DefaultFontLoader = [](const std::string& fontName, ui::LanguageService::FontCallback done) {
    try {
      // The callback is passed without being moved, because the handler below may still have to
      // call it with null.
      res::ResourceLoader::Load<ui::Font>(fontName, done);
    } catch (const std::exception& error) {
      // A path the content refuses: the text service still hears back.
      if (auto* log = fw::Log::Error()) log->Put("the font \"{0}\" is refused: {1}", fontName, error.what());
      done(nullptr);
    }
  };
  // The grey material starts loading now, so that it is there when greyed.
  ui::UIExtend::GetGrayMaterial();
}

// The root canvas's progress bar, when there is one, follows event 6 from here on.
void InitProgressBar() {
  if (auto* bar = ui::UIProgressBar::Instance()) bar->Init();
}

void RaiseProgress(int weight, float percent) {
  if (percent <= 0.0f) return;
  fw::EventManager::Dispatcher<float, float>(Preload::kLoadingProgressEvent, static_cast<float>(weight),
                                             percent * 0.96f / 100.0f);
}

// The second procedure: the end of the boot, three frames after the first.
void AddFinish(ProcedureManager& procedures, void (*initIsOver)()) {
  Procedure* finish = procedures.AddProcedure();
  finish->SetFailCallBack(&BootStatus::Fail);
  if (auto* over = finish->AddStep<ProcedureFunction>(0, 0)) {
    // The finish is a plain function pointer, which is why both entries pass static functions that
    // need no component instance.
    over->SetCallBackFunction(nullptr, initIsOver);
    over->SetExecuteDelayFrame(3);
  }
}

// Undoes the raised coroutine level and loading priority before it looks at the result, so a
// failed boot does not keep them. After a failure it logs the reason and returns, without the
// closing progress event and without BootStatus::Finish.
void FinishBoot() {
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Default);
  // The loading is over whether or not the boot failed.
  platform::engine::Application::SetBackgroundLoadingPriority(platform::engine::ThreadPriority::Normal);
  if (BootStatus::failed()) {
    if (auto* log = fw::Log::Error()) log->Put("the boot failed: {0}", BootStatus::failure());
    return;
  }
  // Closes the gap between the 0.96 that RaiseProgress sends at 100 percent and a full bar.
  fw::EventManager::Dispatcher<float, float>(Preload::kLoadingProgressEvent, 10.0f, 1.0f);
  BootStatus::Finish();
}

template <class T>
void Register(const char* name) {
  platform::engine::SceneFile::RegisterComponent<T>(name);
}

}  // namespace

// Both RegisterScenes and SetUpEntry call this; the local static makes the registrations run on
// the first call and skips them later.
void RegisterSceneComponents() {
  static const bool registered = [] {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    // Unlike the components registered by type and name alone, this one has a second callback,
    // which hands it the file name and its field text once it is on the object.
    platform::engine::SceneFile::RegisterComponent(
        "CreateNpcInSceneBehavior",
        [](platform::engine::GameObject& o) { o.AddComponent<GameLogic::CreateNpcInSceneBehavior>(); },
        [](platform::engine::GameObject& o, std::string_view file, std::string_view fields) {
          if (auto* npc = o.GetComponent<GameLogic::CreateNpcInSceneBehavior>()) npc->SetFields(file, fields);
        });
    Register<GameLogic::AgentController>("AgentController");
    Register<SceneObject>("SceneObject");
    Register<StaticSceneObject>("StaticSceneObject");
    Register<GameProxyBase>("GameProxyBase");
    // Copies of templates carry what the scene-object marker says of them.
    platform::engine::SceneFile::RegisterCopyHook<SceneObject>([](const SceneObject& from, SceneObject& to) {
      to.id = from.id;
      to.layer = from.layer;
      to.size = from.size;
    });
    return true;
  }();
  (void)registered;
}

void GameClient::Awake() {
  s_instance = this;
  platform::engine::Object::KeepOnLoad(gameObject());
  platform::engine::Debug::Log("GameClient Awake");
}

void GameClient::OnDestroy() {
  // An older client destroyed after a newer one has run Awake must not clear the newer one's
  // pointer.
  if (s_instance == this) s_instance = nullptr;
}

// Safe to call repeatedly: the cache is checked at most once per frame number, so the waiting
// message is logged once a frame at most, and nothing happens after the start.
void GameClient::WaitForCache() {
  if (m_initStarted || m_checkedFrame == platform::engine::Time::frameCount()) return;
  m_checkedFrame = platform::engine::Time::frameCount();
  if (!platform::engine::Caching::ready()) {
    platform::engine::Debug::Log(kWaitingForCache);
    return;
  }
  // Set before the call, so that reaching WaitForCache again from inside InitGame, or after it has
  // thrown, does not start a second boot.
  m_initStarted = true;
  InitGame();
}

void GameClient::InitGame() {
  PreloadForGame::InitGame();
  view::RegisterPresentation();
  view::AudioManager::SetSettingsStore(&PlayerSaveAudioStore::Instance());
  LoadGlobalConfig();
  // The represent-asset pool of the presented battles.
  platform::engine::GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
  // This priority and the coroutine level below last for the loading only; FinishBoot sets both
  // back.
  platform::engine::Application::SetBackgroundLoadingPriority(platform::engine::ThreadPriority::High);
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Ultimate);
  InitProgressBar();

  ProcedureManager& procedures = ProcedureManager::Instance();
  procedures.Init();
  Procedure* loading = procedures.AddProcedure();
  loading->AddExecuteCallBack(Procedure::ProgressCallBack(&GameClient::UpdateLoadProcSystem));
  // Registered on both procedures, since FinishBoot decides between success and failure by what
  // BootStatus has recorded.
  loading->SetFailCallBack(&BootStatus::Fail);
  loading->AddStep<CrasheyeInitStep>(1, 0);
  loading->AddStep<GameLogInitStep>(1, 0);
  loading->AddStep<TimerManagerInitStep>(5, 0);
  // The script layer is added after the log and timer steps; with noInitLua set it is left out,
  // and the finishing procedure is still added.
  if (!noInitLua) loading->AddStep<LuaManagerInitStep>(14, 0);
  SetUpEntry();
  AddFinish(procedures, &GameClient::InitIsOver);
}

void GameClient::UpdateLoadProcSystem(int weight, float percent) { RaiseProgress(weight, percent); }

void GameClient::InitIsOver() { FinishBoot(); }

// Follows the same course as GameClient::InitGame, but adds no crash-report step and has no switch
// for leaving the scripts out.
void PreviewGame::InitGame() {
  PreloadForGame::InitGame();
  view::RegisterPresentation();
  // The hero preview needs the body configuration's profession templates.
  LoadGlobalConfig();
  view::AudioManager::SetSettingsStore(&PlayerSaveAudioStore::Instance());
  auto* caches = platform::engine::GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
  // The preview sets its own capacities for these two groups; the game entry sets none when it
  // creates its cache manager.
  caches->SetCapacity("Player", 12, 3);
  caches->SetCapacity("Enemy", 12, 5);
  platform::engine::Application::SetBackgroundLoadingPriority(platform::engine::ThreadPriority::High);
  InitProgressBar();

  ProcedureManager& procedures = ProcedureManager::Instance();
  procedures.Init();
  Procedure* loading = procedures.AddProcedure();
  loading->AddExecuteCallBack(Procedure::ProgressCallBack(&PreviewGame::UpdateLoadProcSystem));
  loading->SetFailCallBack(&BootStatus::Fail);
  fw::CoroutinePoolAlloc::Instance()->SetLevel(fw::CoroutineLevel::Ultimate);
  loading->AddStep<GameLogInitStep>(1, 0);
  loading->AddStep<TimerManagerInitStep>(5, 0);
  // The preview names its own main module here, while GameClient leaves the step's main script as
  // it is.
  if (auto* scripts = loading->AddStep<LuaManagerInitStep>(14, 0)) scripts->SetGameMainScript(kMainModule);
  SetUpEntry();
  AddFinish(procedures, &PreviewGame::InitIsOver);
}

void PreviewGame::UpdateLoadProcSystem(int weight, float percent) { RaiseProgress(weight, percent); }

void PreviewGame::InitIsOver() {
  platform::engine::Debug::Log("InitIsOver....done");
  FinishBoot();
}

void RegisterGameClientLua(platform::lua::LuaEnv& env) {
  // Bound through a function and not as a stored pointer, so registration does not need a client
  // to exist yet.
  env.Class<GameClient>("app.GameClient").StaticProperty("Instance", [] { return GameClient::Instance(); });
}

}  // namespace app
