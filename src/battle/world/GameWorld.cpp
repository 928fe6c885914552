/*
 * Runs a battle world from creation to disposal and turns frame time into fixed ticks. InitGround
 * must come before InitCollision, which needs the entity manager; StartWorld then opens the way
 * for OnFrame, which gathers time and lets RunPasses call Tick. Any step of a tick may end the
 * world, so liveness is tested between steps. DisposeWorld and OnDestroy share one flag and the
 * same teardown, so it runs once whichever comes first.
 */
#include "battle/world/GameWorld.h"

#include <algorithm>
#include <exception>

#include "battle/world/ConfigManager.h"
#include "presentation/config/RepresentConfig.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "battle/world/PhysicalWorld.h"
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

// The context must not be null. invokeContext has to be declared before m_invokeContext, since
// members initialise in declaration order and the move empties the parameter.
GameWorld::GameWorld(std::shared_ptr<InvokeContext> context)
    : invokeContext(*context), m_invokeContext(std::move(context)) {}

GameWorld::~GameWorld() {
  if (s_activedWorld == this) s_activedWorld = nullptr;
  if (m_followsRegistered) std::erase(FollowingWorlds(), this);
}

void GameWorld::FollowRegisteredFromNowOn() {
  m_followsRegistered = true;
  FollowingWorlds().push_back(this);
}

// The view is torn down first, while the world it shows still exists.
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

// Moves the world's claim on the battle log along with the services. An old log is released only
// if it still points here, as another world may have claimed it; a disposed world takes the
// services but claims no log.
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

void GameWorld::InitGround(const CreateWorldArg& arg) {
  // The seed fixes the sequence of draws, so 0 is replaced by the constant 1 and not by a varying
  // value.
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
  // Not made as world time, so m_gameTime stays the clock that the static accessors read.
  m_noPauseGameTime = GameTime::Create(tickRate, false);
  m_noPauseTimer = std::make_unique<Timer>(m_noPauseGameTime);

  m_worldEventManager = std::make_unique<GameWorldEventManager>();
  if (LocalBattleLog* log = battleLog()) log->StartLog(*this);
  auto entities = std::make_unique<EntityManager>(*this);
  m_entityManager = entities.get();
  AddManager(std::move(entities), [](GameWorld& world) { world.m_entityManager = nullptr; });
}

void GameWorld::InitCollision(const CreateWorldArg& arg) {
  auto collision = std::make_unique<PhysicalWorld>(*this);
  m_physicalWorld = collision.get();
  AddManager(std::move(collision), [](GameWorld& world) { world.m_physicalWorld = nullptr; });
  m_worldEntity = m_entityManager->CreateEntity<GameEntity>("GameWorldEntity");
  if (arg.waitCleanTime > 0.0f) m_delayStartTime = arg.waitCleanTime;
}

// List order is both start and disposal order. The forget function clears the world's raw pointer
// to the manager once that manager has been disposed.
void GameWorld::AddManager(std::unique_ptr<GameManager> manager, void (*forget)(GameWorld&)) {
  m_managers.push_back({std::move(manager), forget});
}

// With a maker installed, a new view is made from the configured name, or from an empty one
// without a configuration. Without a maker, the view already in the services is initialised again.
void GameWorld::CreateWorldClient(const CreateWorldArg& arg) {
  if (arg.noRepresent) return;
  if (const RepresentWorld::Maker& make = RepresentWorld::maker()) {
    const view::RepresentConfig* represent = configs() ? configs()->representConfig() : nullptr;
    const std::string representWorld = represent ? represent->representWorld : std::string();
    RepresentWorld* made = make(representWorld);
    if (made == nullptr) {
      GameDebug::ErrorLog("CreateWorldClient: {0} carries no RepresentWorld", representWorld);
      m_services.view = nullptr;
      return;
    }
    made->Init(arg);
    m_services.view = made;
    return;
  }
  if (RepresentWorld* shown = view()) shown->Init(arg);
}

void GameWorld::StartWorld() {
  if (m_isStarted || m_disposed) return;
  // Set before anything starts, so a nested call during the start returns at once.
  m_isStarted = true;
  const GameTime::CurrentWorldTime current(m_gameTime);
  GameDebug::DebugLog("{0} StartWorld ", gameObject()->name());
  if (m_level) m_level->Start();
  for (OwnedManager& owned : m_managers) owned.manager->Start();
  if (GameScene::activedScene) {
    GameScene::activedScene->StartSceneEffect(*this);
  } else {
    GameDebug::ErrorLog("GameWorld.StartWorld {0}", "no active scene: scene effects not started");
  }
  // Sent after the level, managers and scene effects have started, so handlers find them running.
  m_worldEventManager->DispatchWorldEvent(GameWorldEvent::GameStart, GameStartEvent{0});
  if (LocalBattleLog* log = battleLog()) log->LogAgentsFightProperty();
}

// Stops OnFrame altogether, the no-pause clock included, whereas PauseTime holds back only the
// game clock and its timer.
void GameWorld::PauseWorld(bool isPause) {
  m_isPausedWorld = isPause;
  if (RepresentWorld* shown = view()) shown->PauseWorld(isPause);
}

// Pauses nest: two calls with true need two with false before time runs again, and a surplus false
// is ignored.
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
  // Rounding can lift a draw just below 1 to exactly 1: 0.9999997 becomes 1.0.
  const float r = fw::FloatUtil::Round(static_cast<float>(m_random->NextDouble()), 6);
  if (LocalBattleLog* log = battleLog()) log->PushLogFormat("PushLogFormat GetRandomA {0} ", r);
  return r;
}

float GameWorld::GetRandom(float min, float max) {
  const float r = static_cast<float>(m_random->NextDouble());
  const float span = max - min;
  const float scaled = span * r;
  // Rounded after the shift: min 2, max 5 and a draw of 0.5 give 3.5.
  const float result = fw::FloatUtil::Round(scaled + min, 3);
  if (LocalBattleLog* log = battleLog()) log->PushLogFormat("PushLogFormat GetRandomB {0} ", result);
  return result;
}

std::int32_t GameWorld::GetRandom(std::int32_t min, std::int32_t max) {
  // Returns before drawing, so a refused call does not advance the random sequence.
  if (min > max) {
    GameDebug::ErrorLog("GameWorld.GetRandom min {0} > max {1}", min, max);
    return min;
  }
  const std::int32_t result = m_random->Next(min, max);
  if (LocalBattleLog* log = battleLog()) log->PushLogFormat("PushLogFormat GetRandomC {0} ", result);
  return result;
}

// The clamp covers a draw of exactly 1: with count 4 it gives 4, which becomes 3. A count below 1
// yields 0, which is no valid index into an empty list.
std::int32_t GameWorld::RandomIndex(float draw, std::int32_t count) {
  if (count < 1) return 0;
  const auto index = static_cast<std::int32_t>(draw * static_cast<float>(count));
  return std::clamp(index, 0, count - 1);
}

void GameWorld::Update() { OnFrame(platform::engine::Time::unscaledDeltaTime()); }

void GameWorld::OnFrame(float unscaledDeltaTime) {
  if (!m_isStarted || m_isPausedWorld || m_disposed) return;
  try {
    // A long stall counts as one second at most, which bounds the backlog a single frame can add.
    const float dt = std::min(unscaledDeltaTime, kMaxFrameTime);
    // The frame that uses up the delay does not tick, and its excess is dropped: a 0.05 delay with
    // 0.03 frames ends on the second, and time gathers from the third.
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

// Runs at most two intervals a frame and leaves the rest for later frames: 0.1 seconds gathered at
// 0.03333 runs two passes and keeps about 0.03334. A step count above 1 repeats the tick within a
// pass but still charges one interval, so the battle runs faster.
void GameWorld::RunPasses() {
  const std::int32_t stepCount = updateStepCount > 1 ? updateStepCount : 1;
  const float worldDt = m_gameTime->tickInterval;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && !(m_delayEndTime > worldDt)) return;
    // Charged before the ticks, so an interval whose tick throws is not run again next frame.
    m_delayEndTime -= worldDt;
    for (std::int32_t i = 0; i < stepCount; ++i) {
      if (!Alive() || !Tick()) return;
    }
  }
}

bool GameWorld::Tick() {
  if (LocalBattleLog* log = battleLog()) log->OnUpdate();
  // Commands run before the clocks advance, so they still see the previous tick's time.
  m_upperSteps.runCommands(*m_inputCmdProcessor);
  if (!Alive()) return false;
  m_noPauseGameTime->AddTick();
  m_noPauseTimer->Update();
  if (!Alive()) return false;
  // Paused time stops only this clock and its timer; the entities, level and collision below still
  // update.
  if (m_isPausedTimeCount <= 0) {
    m_gameTime->AddTick();
    m_timer->Update();
    if (!Alive()) return false;
  }
  m_entityManager->Update();
  if (!Alive()) return false;
  if (m_gameLevel) m_upperSteps.updateLevel(*m_gameLevel);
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
  if (m_gameLevel) m_upperSteps.lateUpdateLevel(*m_gameLevel);
  if (!Alive()) return false;
  // Counted last, so code running inside a tick reads the number of ticks completed before it.
  worldTick += 1;
  return true;
}

void GameWorld::DisposeManagers() {
  if (m_level) {
    m_level->DisposeManager();
    // Kept instead of freed, because the disposal may have been called from inside one of these
    // objects, whose code still has to return.
    m_disposedManagers.push_back(std::move(m_level));
    m_gameLevel = nullptr;
  }
  // Each accessor reads null once its manager is disposed: the managers
  // disposed after it see it gone.
  for (OwnedManager& owned : m_managers) {
    // The pointer is forgotten only after the call, so a manager can still reach itself through
    // the world while it is being disposed.
    owned.manager->DisposeManager();
    owned.forget(*this);
    m_disposedManagers.push_back(std::move(owned.manager));
  }
  m_managers.clear();
  m_worldEntity = nullptr;
}

void GameWorld::DisposeWorld() {
  if (m_disposed) return;
  // Set first, so that a nested call, or the OnDestroy that follows the object's destruction, does
  // not repeat the teardown.
  m_disposed = true;
  DisposeManagers();
  // Ended after the managers, so what they log during disposal still finds its world.
  EndLog();
  if (s_activedWorld == this) s_activedWorld = nullptr;
  if (gameObject() && !gameObject()->IsDestroyed()) platform::engine::Object::Destroy(gameObject());
}

void GameWorld::OnDestroy() {
  if (m_disposed) return;
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  // Warns only when the active world is destroyed directly while the engine keeps running; at
  // quitting this is the normal course.
  if (s_activedWorld == this && engine && !engine->isQuitting()) {
    GameDebug::WarningLog("Destroy wrold without DestroyCurrentWorld");
  }
  // Dispose all the same, so that no static or list keeps what the engine frees.
  m_disposed = true;
  DisposeManagers();
  EndLog();
  if (s_activedWorld == this) s_activedWorld = nullptr;
}

// The world-wide effects live on the world entity, so this is null before InitCollision creates it
// and again after disposal.
EffectManager* GameWorld::globalEffectManager() const {
  return m_worldEntity ? m_worldEntity->buffEffectManager() : nullptr;
}

}  // namespace GameLogic
