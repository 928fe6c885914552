// One battle: an engine component on the scene object "GameWorld" that owns the
// battle's clocks, timers, seeded generator, event manager, managers and level,
// and advances them in fixed ticks of `worldDt` from the engine's per-frame
// callback, independent of the frame rate. At most one world is active; it is
// `activedWorld()` until it is disposed (or its object destroyed), never after.
// Worlds made with CreateWorld live beside it, each with its own services, and
// never become active; each world's clock is the world time while it ticks.
// The clocks and timers live as long as the component; the managers are disposed
// by DisposeWorld and freed with the component at the end of that frame, so a
// disposal from inside a tick never frees a manager under its own call.
// The world's floor knows the managers above it only by name: the level floor
// assembles each world (CreateAndActiveWorld, SetGameLevel and the members that
// reach the level or the effects are defined in battle/level/GameWorldAssembly.cpp).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/world/CreateWorldArg.h"
#include "battle/world/GameTime.h"
#include "battle/world/SelfUpdate.h"
#include "battle/world/SubtractiveRandom.h"
#include "battle/world/Timer.h"
#include "battle/world/WorldServices.h"
#include "platform/engine/Component.h"

namespace GameLogic {

class AgentManager;
class CampEffect;
class CampEffectConfig;
class ConfigManager;
class EffectConfigAsset;
class EffectManager;
class EntityManager;
class GameEntity;
class GameLevel;
class GameManager;
class GameWorldEventManager;
class InputCmdProcessor;
class InputCommanInterface;
class InvokeContext;
class LevelStatistics;
class LocalBattleLog;
class PhysicalWorld;
class RepresentWorld;

class GameWorld : public platform::engine::Component {
 public:
  // The base of the world's managers (GameManager.h), under its nested name.
  using GameManager = GameLogic::GameManager;

  // The world's own context, which the world keeps for its lifetime.
  explicit GameWorld(std::shared_ptr<InvokeContext> context);
  ~GameWorld() override;

  // Ends the current world (and its presentation), then makes, initialises and
  // activates a new one, whose services follow the registered ones for its
  // whole life. Null, with an error entry, without an engine.
  static GameWorld* CreateAndActiveWorld(const CreateWorldArg& arg);
  // Makes and initialises a world beside any other, with the given services,
  // which must outlive it: it is never the active world and the class-wide
  // operations leave it alone; its owner ends it with DisposeWorld. For hosts
  // that run several battles in one process. Null, with an error entry,
  // without an engine.
  static GameWorld* CreateWorld(const CreateWorldArg& arg, const WorldServices& services);
  static void DestroyCurrentWorld();
  static GameWorld* activedWorld() { return s_activedWorld; }
  // The active world, whatever the id.
  static GameWorld* GetGameWorld(std::uint32_t worldId);
  static void PauseWorldClient(bool isPause);
  static void DestroyCurrentWorldClient();
  // The worlds made by CreateAndActiveWorld take the services registered now;
  // each service's registration calls it when it changes.
  static void FollowRegisteredServices();

  void SetGameLevel(std::unique_ptr<GameLevel> level);
  // Starts the level, the managers and the scene effects once; later calls do nothing.
  void StartWorld();
  void PauseWorld(bool isPause);
  // Nested: each true needs its own false; false never goes below unpaused.
  void PauseTime(bool isPause);
  bool isPausedTime() const { return m_isPausedTimeCount > 0; }
  bool isPausedWorld() const { return m_isPausedWorld; }
  // Runs once per tick after the physics step, in the order added. One added
  // during that walk runs from the next tick on. The world does not own it; it
  // must outlive the world.
  void AddUserUpdater(ISelfUpdate* updater);
  // Disposes the managers and the level, ends `activedWorld` and destroys the
  // world's scene object. Once only.
  void DisposeWorld();
  bool isDisposed() const { return m_disposed; }

  // A draw in [0, 1] rounded to 6 decimals. Rounding can give exactly 1: turn a
  // draw into an index with RandomIndex, never by plain truncation.
  float GetRandom();
  // (max - min) * draw + min in single precision, rounded to 3 decimals.
  float GetRandom(float min, float max);
  // An integer in [min, max), min when both are equal. min > max is refused with
  // an error entry and gives min without drawing.
  std::int32_t GetRandom(std::int32_t min, std::int32_t max);
  // The index in [0, count) of a draw in [0, 1]; 0 for a count below 1.
  static std::int32_t RandomIndex(float draw, std::int32_t count);

  // The per-frame step with the frame's unscaled time in seconds; the engine's
  // Update calls it, a host without an engine calls it itself. No failure leaves it.
  void OnFrame(float unscaledDeltaTime);

  std::uint32_t worldTick = 0;
  bool isStarted() const { return m_isStarted; }
  // Ticks per pass (the battle speed factor); below 2 means 1.
  std::int32_t updateStepCount = 0;
  bool noRepresent() const { return m_noRepresent; }
  std::int32_t randomSeed() const { return m_randomSeed; }

  GameTime& gameTime() const { return *m_gameTime; }
  // The game-time clock for timers of the world's entities, which share it.
  const std::shared_ptr<GameTime>& gameTimeClock() const { return m_gameTime; }
  GameTime& noPauseGameTime() const { return *m_noPauseGameTime; }
  Timer& timer() const { return *m_timer; }
  Timer& noPauseTimer() const { return *m_noPauseTimer; }
  GameWorldEventManager& worldEventManager() const { return *m_worldEventManager; }
  EntityManager* entityManager() const { return m_entityManager; }
  // Each is null from its own disposal on.
  AgentManager* agentManager() const { return m_agentManager; }
  InputCmdProcessor* inputCmdProcessor() const { return m_inputCmdProcessor; }
  InputCommanInterface* inputCommanInterface() const { return m_inputCommanInterface; }
  LevelStatistics* levelStatistics() const { return m_levelStatistics; }
  PhysicalWorld* physicalWorld() const { return m_physicalWorld; }
  GameLevel* gameLevel() const { return m_gameLevel; }
  GameEntity* worldEntity() const { return m_worldEntity; }
  // The world's services, which its logic reaches through the world it holds:
  // the view (null when headless), the battle log (null when none is written)
  // and the global configuration (null before start-up loaded it).
  RepresentWorld* view() const { return m_services.view; }
  LocalBattleLog* battleLog() const { return m_services.battleLog; }
  const ConfigManager* configs() const { return m_services.configs; }
  // The world entity's effects: those that hold for the whole battle.
  EffectManager* globalEffectManager() const;
  // Activates the asset's effect on the world entity in the world's context;
  // nothing for no asset or an asset without an effect.
  void ActiveEffect(const EffectConfigAsset* asset);
  // Files the config on the level's camp, adding the camp when it is unknown.
  // Without a level: an error entry, and nothing is filed.
  void AddCampEffect(std::int32_t campId, const CampEffectConfig& config);
  // The level's camp effect of the camp; null without a level or for an unknown camp.
  CampEffect* GetCampEffect(std::int32_t campId) const;
  // The world entity's context, in which the world's own effects run.
  InvokeContext& invokeContext;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  // One manager and how to forget the typed pointer to it once it is disposed.
  struct OwnedManager {
    std::unique_ptr<GameManager> manager;
    void (*forget)(GameWorld&);
  };
  // The calls the tick makes into the floors above, set with what they call.
  struct UpperSteps {
    void (*runCommands)(InputCmdProcessor&) = nullptr;
    void (*updateLevel)(GameLevel&) = nullptr;
    void (*lateUpdateLevel)(GameLevel&) = nullptr;
  };

  // The ground of a new world, up to its entity manager; then the collision
  // world and the world entity, made once the managers above are.
  void InitGround(const CreateWorldArg& arg);
  void InitCollision(const CreateWorldArg& arg);
  // Adds a manager at the end of the start and disposal order.
  void AddManager(std::unique_ptr<GameManager> manager, void (*forget)(GameWorld&));
  // The ground, the managers of the floors above and the collision world, in
  // their fixed order, over the given services; made on the level floor.
  void Assemble(const CreateWorldArg& arg, const WorldServices& services);
  // Lists the world among those that follow the registered services.
  void FollowRegisteredFromNowOn();
  void CreateWorldClient(const CreateWorldArg& arg);
  // The battle log, when it changes, writes for this world unless it has ended.
  void TakeServices(const WorldServices& services);
  void RunPasses();
  // False when the tick was cut short because the world was disposed in it.
  bool Tick();
  bool Alive() const { return !m_disposed; }
  void DisposeManagers();
  // Marks the world ended for its battle log, which no longer writes its tick.
  void EndLog();

  static GameWorld* s_activedWorld;

  // First, so that it goes last, after everything that may hold a copy of it.
  std::shared_ptr<InvokeContext> m_invokeContext;
  bool m_isStarted = false;
  bool m_noRepresent = false;
  bool m_disposed = false;
  bool m_followsRegistered = false;
  WorldServices m_services;
  std::int32_t m_randomSeed = 0;
  std::unique_ptr<SubtractiveRandom> m_random;
  std::int32_t m_isPausedTimeCount = 0;
  std::vector<ISelfUpdate*> m_userUpdateBehaviors;
  GameEntity* m_worldEntity = nullptr;
  bool m_isPausedWorld = false;
  float m_delayStartTime = 0.0f;
  float m_delayEndTime = 0.0f;

  std::unique_ptr<GameWorldEventManager> m_worldEventManager;
  std::shared_ptr<GameTime> m_gameTime;
  std::unique_ptr<Timer> m_timer;
  std::shared_ptr<GameTime> m_noPauseGameTime;
  std::unique_ptr<Timer> m_noPauseTimer;
  // In the order they start and are disposed, after the level.
  std::vector<OwnedManager> m_managers;
  EntityManager* m_entityManager = nullptr;
  AgentManager* m_agentManager = nullptr;
  InputCmdProcessor* m_inputCmdProcessor = nullptr;
  InputCommanInterface* m_inputCommanInterface = nullptr;
  LevelStatistics* m_levelStatistics = nullptr;
  PhysicalWorld* m_physicalWorld = nullptr;
  std::unique_ptr<GameManager> m_level;
  GameLevel* m_gameLevel = nullptr;
  UpperSteps m_upperSteps;
  // Managers already disposed, kept until the component goes.
  std::vector<std::unique_ptr<GameManager>> m_disposedManagers;
};

}  // namespace GameLogic
