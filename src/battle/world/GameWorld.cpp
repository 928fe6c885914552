#include "battle/world/GameWorld.h"

#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectManager.h"

#include <algorithm>
#include <exception>

#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/level/GameLevel.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "battle/level/WorldManagers.h"
#include "battle/world/EventFailure.h"
#include "framework/math/FloatUtil.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace GameLogic {

namespace {
constexpr std::int32_t kDefaultTickRate = 30;
constexpr float kMaxFrameTime = 1.0f;
}  // namespace

GameWorld* GameWorld::s_activedWorld = nullptr;

namespace {
// The worlds made by CreateAndActiveWorld, from creation until they are freed:
// a disposed world may still reach its services until the end of its frame.
std::vector<GameWorld*>& FollowingWorlds() {
  static std::vector<GameWorld*> worlds;
  return worlds;
}
}  // namespace

GameWorld::GameWorld() = default;

GameWorld::~GameWorld() {
  if (s_activedWorld == this) s_activedWorld = nullptr;
  if (m_followsRegistered) std::erase(FollowingWorlds(), this);
}

GameWorld* GameWorld::CreateAndActiveWorld(const CreateWorldArg& arg) {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (!engine) {
    GameDebug::ErrorLog("GameWorld.CraeteAndActiveWorld {0}", "no engine");
    return nullptr;
  }
  engine->SetTargetFrameRate(30);
  DestroyCurrentWorld();
  platform::engine::Scene* scene = engine->GetActiveScene();
  GameDebug::DebugLog("GameWorld.CraeteAndActiveWorld {0} {1}", scene ? scene->name() : std::string(), arg.randomSeed);
  auto* world = platform::engine::GameObject::Create("GameWorld")->AddComponent<GameWorld>();
  s_activedWorld = world;
  world->m_followsRegistered = true;
  FollowingWorlds().push_back(world);
  world->Init(arg, WorldServices::Registered());
  world->CreateWorldClient(arg);
  return s_activedWorld;
}

GameWorld* GameWorld::CreateWorld(const CreateWorldArg& arg, const WorldServices& services) {
  if (!platform::engine::Engine::Current()) {
    GameDebug::ErrorLog("GameWorld.CreateWorld {0}", "no engine");
    return nullptr;
  }
  auto* world = platform::engine::GameObject::Create("GameWorld")->AddComponent<GameWorld>();
  world->Init(arg, services);
  world->CreateWorldClient(arg);
  return world;
}

void GameWorld::DestroyCurrentWorld() {
  DestroyCurrentWorldClient();
  if (s_activedWorld) s_activedWorld->DisposeWorld();
}

GameWorld* GameWorld::GetGameWorld(std::uint32_t) { return s_activedWorld; }

void GameWorld::PauseWorldClient(bool isPause) {
  if (RepresentWorld* view = RepresentWorld::Instance()) view->PauseWorld(isPause);
}

void GameWorld::DestroyCurrentWorldClient() {
  if (RepresentWorld* view = RepresentWorld::Instance()) view->DestroyWorld();
}

void GameWorld::FollowRegisteredServices() {
  const WorldServices registered = WorldServices::Registered();
  for (GameWorld* world : FollowingWorlds()) world->TakeServices(registered);
}

void GameWorld::TakeServices(const WorldServices& services) {
  LocalBattleLog* before = m_services.battleLog;
  m_services = services;
  if (before == services.battleLog) return;
  if (before && before->world() == this) before->SetWorld(nullptr);
  if (services.battleLog && !m_disposed) services.battleLog->SetWorld(this);
}

void GameWorld::EndLog() {
  LocalBattleLog* log = m_services.battleLog;
  if (log && log->world() == this) log->SetWorld(nullptr);
}

void GameWorld::Init(const CreateWorldArg& arg, const WorldServices& services) {
  TakeServices(services);
  m_randomSeed = arg.randomSeed;
  if (m_randomSeed == 0) {
    GameDebug::WarningLog("GameWorld randomSeed is 0 ");
    m_randomSeed = 1;
  }
  m_random = std::make_unique<SubtractiveRandom>(m_randomSeed);
  // A negative rate would give a negative tick interval and tick every frame.
  const std::int32_t tickRate = arg.tickRate > 0 ? arg.tickRate : kDefaultTickRate;
  m_userUpdateBehaviors.clear();
  m_noRepresent = arg.noRepresent;

  m_gameTime = GameTime::Create(tickRate, true);
  m_timer = std::make_unique<Timer>(m_gameTime);
  m_noPauseGameTime = GameTime::Create(tickRate, false);
  m_noPauseTimer = std::make_unique<Timer>(m_noPauseGameTime);

  m_worldEventManager = std::make_unique<GameWorldEventManager>();
  if (LocalBattleLog* log = battleLog()) log->StartLog(*this);
  m_entityManager = std::make_unique<EntityManager>(*this);
  m_agentManager = std::make_unique<AgentManager>(*this, *m_entityManager);
  m_inputCmdProcessor = std::make_unique<InputCmdProcessor>(*this);
  m_inputCommanInterface = std::make_unique<InputCommanInterface>(*this);
  m_levelStatistics = std::make_unique<LevelStatistics>(*this);
  m_physicalWorld = std::make_unique<PhysicalWorld>(*this);

  m_worldEntity = m_entityManager->CreateEntity<GameEntity>("GameWorldEntity");
  invokeContext = InvokeContext(m_worldEntity, "GameWorld");

  if (arg.waitCleanTime > 0.0f) m_delayStartTime = arg.waitCleanTime;
  if (!arg.inputComds.empty()) m_inputCmdProcessor->SetInputCommandsJson(arg.inputComds);
}

void GameWorld::CreateWorldClient(const CreateWorldArg& arg) {
  if (arg.noRepresent) return;
  if (RepresentWorld* shown = view()) shown->Init(arg);
}

void GameWorld::SetGameLevel(std::unique_ptr<GameLevel> level) { m_gameLevel = std::move(level); }

void GameWorld::StartWorld() {
  if (m_isStarted || m_disposed) return;
  m_isStarted = true;
  const GameTime::CurrentWorldTime current(m_gameTime);
  GameDebug::DebugLog("{0} StartWorld ", gameObject()->name());
  if (m_gameLevel) m_gameLevel->Start();
  m_entityManager->Start();
  m_agentManager->Start();
  m_inputCmdProcessor->Start();
  m_inputCommanInterface->Start();
  m_physicalWorld->Start();
  m_levelStatistics->Start();
  if (GameScene::activedScene) {
    GameScene::activedScene->StartSceneEffect(*this);
  } else {
    GameDebug::ErrorLog("GameWorld.StartWorld {0}", "no active scene: scene effects not started");
  }
  m_worldEventManager->DispatchWorldEvent(GameWorldEvent::GameStart, GameStartEvent{0});
  if (LocalBattleLog* log = battleLog()) log->LogAgentsFightProperty();
}

void GameWorld::PauseWorld(bool isPause) {
  m_isPausedWorld = isPause;
  if (RepresentWorld* shown = view()) shown->PauseWorld(isPause);
}

void GameWorld::PauseTime(bool isPause) {
  if (isPause) {
    m_isPausedTimeCount += 1;
  } else if (m_isPausedTimeCount > 0) {
    m_isPausedTimeCount -= 1;
  }
}

void GameWorld::AddUserUpdater(ISelfUpdate* updater) {
  if (updater) m_userUpdateBehaviors.push_back(updater);
}

float GameWorld::GetRandom() {
  const float r = fw::FloatUtil::Round(static_cast<float>(m_random->NextDouble()), 6);
  if (LocalBattleLog* log = battleLog()) log->PushLogFormat("PushLogFormat GetRandomA {0} ", r);
  return r;
}

float GameWorld::GetRandom(float min, float max) {
  const float r = static_cast<float>(m_random->NextDouble());
  const float span = max - min;
  const float scaled = span * r;
  const float result = fw::FloatUtil::Round(scaled + min, 3);
  if (LocalBattleLog* log = battleLog()) log->PushLogFormat("PushLogFormat GetRandomB {0} ", result);
  return result;
}

std::int32_t GameWorld::GetRandom(std::int32_t min, std::int32_t max) {
  if (min > max) {
    GameDebug::ErrorLog("GameWorld.GetRandom min {0} > max {1}", min, max);
    return min;
  }
  const std::int32_t result = m_random->Next(min, max);
  if (LocalBattleLog* log = battleLog()) log->PushLogFormat("PushLogFormat GetRandomC {0} ", result);
  return result;
}

std::int32_t GameWorld::RandomIndex(float draw, std::int32_t count) {
  if (count < 1) return 0;
  const auto index = static_cast<std::int32_t>(draw * static_cast<float>(count));
  return std::clamp(index, 0, count - 1);
}

void GameWorld::Update() { OnFrame(platform::engine::Time::unscaledDeltaTime()); }

void GameWorld::OnFrame(float unscaledDeltaTime) {
  if (!m_isStarted || m_isPausedWorld || m_disposed) return;
  try {
    const float dt = std::min(unscaledDeltaTime, kMaxFrameTime);
    if (m_delayStartTime > 0.0f) {
      m_delayStartTime -= dt;
      return;
    }
    m_delayEndTime += dt;
    if (!(m_delayEndTime > m_gameTime->tickInterval)) return;
    const GameTime::CurrentWorldTime current(m_gameTime);
    RunPasses();
  } catch (...) {
    // A failing step ends this frame's work; the world goes on next frame.
    GameDebug::ErrorLog("GameWorld.Update Error :{0}", CurrentFailure());
  }
}

void GameWorld::RunPasses() {
  const std::int32_t stepCount = updateStepCount > 1 ? updateStepCount : 1;
  const float worldDt = m_gameTime->tickInterval;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && !(m_delayEndTime > worldDt)) return;
    m_delayEndTime -= worldDt;
    for (std::int32_t i = 0; i < stepCount; ++i) {
      if (!Alive() || !Tick()) return;
    }
  }
}

bool GameWorld::Tick() {
  if (LocalBattleLog* log = battleLog()) log->OnUpdate();
  m_inputCmdProcessor->Update();
  if (!Alive()) return false;
  m_noPauseGameTime->AddTick();
  m_noPauseTimer->Update();
  if (!Alive()) return false;
  if (m_isPausedTimeCount <= 0) {
    m_gameTime->AddTick();
    m_timer->Update();
    if (!Alive()) return false;
  }
  m_entityManager->Update();
  if (!Alive()) return false;
  if (m_gameLevel) m_gameLevel->UpdateLevel();
  if (!Alive()) return false;
  m_physicalWorld->OnUpdate();
  // Contact handlers may end the world.
  if (!Alive()) return false;
  // Up to the count at the start: an updater added now runs from the next tick.
  const std::size_t updaters = m_userUpdateBehaviors.size();
  for (std::size_t i = 0; i < updaters; ++i) {
    m_userUpdateBehaviors[i]->OnUpdate();
    if (!Alive()) return false;
  }
  m_entityManager->LateUpdate();
  if (!Alive()) return false;
  m_worldEventManager->Update();
  if (!Alive()) return false;
  if (m_gameLevel) m_gameLevel->LateUpdateLevel();
  if (!Alive()) return false;
  worldTick += 1;
  return true;
}

void GameWorld::DisposeManagers() {
  auto dispose = [this](auto& manager) {
    if (!manager) return;
    manager->DisposeManager();
    m_disposedManagers.push_back(std::move(manager));
  };
  dispose(m_gameLevel);
  dispose(m_entityManager);
  dispose(m_agentManager);
  dispose(m_inputCmdProcessor);
  dispose(m_inputCommanInterface);
  dispose(m_physicalWorld);
  dispose(m_levelStatistics);
  m_worldEntity = nullptr;
}

void GameWorld::DisposeWorld() {
  if (m_disposed) return;
  m_disposed = true;
  DisposeManagers();
  EndLog();
  if (s_activedWorld == this) s_activedWorld = nullptr;
  if (gameObject() && !gameObject()->IsDestroyed()) platform::engine::Object::Destroy(gameObject());
}

void GameWorld::OnDestroy() {
  if (m_disposed) return;
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (s_activedWorld == this && engine && !engine->isQuitting()) {
    GameDebug::WarningLog("Destroy wrold without DestroyCurrentWorld");
  }
  // Dispose all the same, so that no static or list keeps what the engine frees.
  m_disposed = true;
  DisposeManagers();
  EndLog();
  if (s_activedWorld == this) s_activedWorld = nullptr;
}

EffectManager* GameWorld::globalEffectManager() const {
  return m_worldEntity ? m_worldEntity->buffEffectManager() : nullptr;
}

void GameWorld::ActiveEffect(const EffectConfigAsset* asset) {
  if (asset == nullptr || !asset->effect) return;
  if (EffectManager* effects = globalEffectManager()) effects->ActiveEffect(asset->effect.shared(), invokeContext);
}

void GameWorld::AddCampEffect(std::int32_t campId, const CampEffectConfig& config) {
  if (m_gameLevel == nullptr) {
    GameDebug::ErrorLog("GameWorld.AddCampEffect {0}: the world has no level", campId);
    return;
  }
  CampEffect* camp = m_gameLevel->GetCampEffect(campId);
  if (camp == nullptr) camp = m_gameLevel->AddCamp(campId);
  if (camp != nullptr) camp->AddCampEffect(config);
}

}  // namespace GameLogic
