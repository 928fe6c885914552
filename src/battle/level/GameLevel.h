// The rules of one battle: its level configuration, the time limit, the camps
// met so far with their camp effects, the scene abilities installed on the
// world, and the game-over sequence that freezes the battle and hands the result
// on. The world owns its one level, starts it first when the world starts, runs
// UpdateLevel after the entity update and LateUpdateLevel after the event flush
// of every tick, and disposes it first. The level owns its camp effects; its
// scene abilities live on the world's scene object and go with it. Its events
// are called in the order joined and stop being called when the level goes.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "config/GameConfigAsset.h"
#include "battle/level/CreateAgentLevelConfig.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameManager.h"
#include "battle/world/GameSceneAbility.h"
#include "framework/events/Delegate.h"
#include "framework/math/rotation2.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;
class AgentManager;
class CampEffect;
class CreateAgentLevelBehavior;
class CreateEntitySceneAbility;
class EffectConfigAsset;
class EntityGroupMovmentSceneAbility;
class GameEntity;
class GameScene;
class InvokeContext;
class SceneBoundaryAbility;
using float2 = platform::engine::Vector2;
using fw::rotation2;

// A level event that scripts can join: a handler list with a script face.
template <class Sig>
class LevelEvent : public fw::MulticastDelegate<Sig>, public platform::lua::ScriptObject {};

// The rules record of a level kind, filled by the scripts.
struct GameLevelConfig : public platform::lua::ScriptObject {
  virtual ~GameLevelConfig() = default;
  // Seconds; 0 or less means no limit.
  float timeLimitation = 0.0f;
};

// The authored level asset: the effects that hold for the whole battle, which
// the level starts on the world entity when it starts, and the spawning data.
// Copies share both. EffectConfigAsset must be complete where the JSON form is
// instantiated.
class LevelConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  std::vector<fw::AssetRef<EffectConfigAsset>> levelEffects;
  // Absent for a level without spawning.
  fw::AssetRef<CreateAgentLevelConfig> createAgentConfig;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("levelEffects", self.levelEffects);
    v("createAgentConfig", self.createAgentConfig);
  }
};

// What a level's last walk over the live agents started from. The live agents,
// and what the counts read of them, change only with what moves the agent
// count revision on, so while the revision, the agent and entity managers and
// the player camp are those of the last walk, another walk would find the same.
class AgentCountKey {
 public:
  bool Holds(const AgentManager* agents, std::int32_t playerCamp) const;
  void Take(const AgentManager* agents, std::int32_t playerCamp);

 private:
  bool m_taken = false;
  std::uint64_t m_revision = 0;
  const AgentManager* m_agents = nullptr;
  const void* m_entities = nullptr;
  std::int32_t m_playerCamp = 0;
};

class GameLevel : public GameManager, public platform::lua::ScriptObject {
 public:
  // Both configuration objects are required: the level kinds refuse to make a
  // level without them.
  GameLevel(GameWorld& world, std::shared_ptr<GameLevelConfig> levelConfig,
            std::shared_ptr<LevelConfigAsset> levelConfigAsset);
  ~GameLevel() override;

  void Start() override;
  // Leaves what the level joined on records that outlive the battle.
  void DisposeManager() override;
  virtual void UpdateLevel();
  virtual void LateUpdateLevel() {}
  virtual void OnGameOver() {}

  // Ends the battle once; later calls do nothing.
  void GameOver();
  // Makes every live agent invincible.
  void StopGameFunc();

  // Null for an unknown camp. The level keeps the camp effect.
  CampEffect* GetCampEffect(std::int32_t campId) const;
  // Null, keeping the existing entry, for a known camp.
  CampEffect* AddCamp(std::int32_t campId);
  // The camps in the order met.
  const std::vector<std::pair<std::int32_t, std::unique_ptr<CampEffect>>>& campEffects() const {
    return m_campEffects;
  }

  // A new T on the world's scene object, working on the scene active now (or none).
  template <class T>
  T* AddSceneAbility();

  const std::shared_ptr<GameLevelConfig>& levelConfigBase() const { return m_levelConfig; }
  const std::shared_ptr<LevelConfigAsset>& levelConfigAsset() const { return m_levelConfigAsset; }
  // The spawning config's cap, 0 without a spawner.
  std::int32_t createAgentCountLimit() const;

  // Raised in every tick in which the limit has run out and the game is not
  // over; a failing handler is logged and the tick goes on.
  LevelEvent<void()> TimeOutEvent;
  CreateEntitySceneAbility* createEntity = nullptr;
  EntityGroupMovmentSceneAbility* entityGroupMovment = nullptr;
  // The scene's side rules, applied every tick after the crowd step.
  SceneBoundaryAbility* sceneBoundary = nullptr;
  bool gameOver = false;
  float timeRemaining = 0.0f;
  float timeLimitation = 0.0f;
  // The spawner, absent when the asset has no spawning config.
  std::unique_ptr<CreateAgentLevelBehavior> createAgentBehavior;

 protected:
  // The world is still the running one (not disposed).
  bool WorldAlive() const;
  // Calls the event's handlers; a failing one is logged and ends this call
  // (later handlers of the event are skipped), so that the tick goes on past
  // a failing script handler.
  template <class Event, class... A>
  static void GuardedInvoke(const Event& event, const A&... args);

 private:
  void UpdateRemainTime();
  void OnAfterCreateAgent(const CreateAgentEvent& created);
  void PushStatistics() const;
  void PauseWorldLater(float delay);

  std::shared_ptr<GameLevelConfig> m_levelConfig;
  std::shared_ptr<LevelConfigAsset> m_levelConfigAsset;
  std::vector<std::pair<std::int32_t, std::unique_ptr<CampEffect>>> m_campEffects;
  // The agents of this tick that touch a side or were moved by the crowd step,
  // in list order: those the side rules can act on.
  void CollectSideCandidates();

  // This tick's live agents, taken once for the crowd step and the side rules,
  // and kept for the next tick while the walk they came from still holds.
  std::vector<AgentEntity*> m_tickAgents;
  AgentCountKey m_tickAgentsKey;
  // Places in m_tickAgents of the agents touching a side when it was taken,
  // ascending, and of those the side rules are then asked about.
  std::vector<std::int32_t> m_touchingAtStart;
  std::vector<std::int32_t> m_sideCandidates;
  std::vector<AgentEntity*> m_sideAgents;
  // Tells a freed world from a live one: a level the scripts made may be let
  // go after its world is gone.
  platform::engine::ObjectRef<GameWorld> m_worldObject;
};

namespace level_detail {
platform::engine::GameObject* WorldObject(GameWorld* world);
GameScene* ActiveScene();
void LogHandlerFailure();
}  // namespace level_detail

template <class T>
T* GameLevel::AddSceneAbility() {
  static_assert(std::is_base_of_v<GameSceneAbility, T>);
  platform::engine::GameObject* object = level_detail::WorldObject(gameWorld);
  if (object == nullptr) return nullptr;
  T* ability = object->AddComponent<T>();
  ability->gameScene = level_detail::ActiveScene();
  ability->gameWorld = gameWorld;
  return ability;
}

template <class Event, class... A>
void GameLevel::GuardedInvoke(const Event& event, const A&... args) {
  try {
    event.Invoke(args...);
  } catch (...) {
    level_detail::LogHandlerFailure();
  }
}

}  // namespace GameLogic
