#include "battle/level/GameLevel.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <optional>
#include <vector>

#include "battle/actions/CreateEntitySceneAbility.h"
#include "battle/actions/EntityGroupMovmentSceneAbility.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectConfig.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/AgentCountRevision.h"
#include "battle/level/CreateAgentLevelBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/LevelStatistics.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/level/SceneBoundaryAbility.h"
#include "battle/world/EventFailure.h"

namespace GameLogic {

namespace level_detail {

platform::engine::GameObject* WorldObject(GameWorld* world) { return world ? world->gameObject() : nullptr; }

GameScene* ActiveScene() { return GameScene::activedScene; }

void LogHandlerFailure() { GameDebug::ErrorLog("Error in DistachSynEvent {0} ", CurrentFailure()); }

}  // namespace level_detail

namespace {

// The places in `agents` of those touching a side, in list order: four agents
// at a time and the last few alone.
void CollectTouching(const SceneBoundaryAbility::SideTest& sides, const std::vector<AgentEntity*>& agents,
                     std::vector<std::int32_t>& touchingAt) {
  using Lanes = SceneBoundaryAbility::SideTest::Lanes;
  AgentEntity* const* const list = agents.data();
  const auto count = static_cast<std::int32_t>(agents.size());
  std::int32_t index = 0;
  for (; index + 4 <= count; index += 4) {
    const AgentEntity& a = *list[index];
    const AgentEntity& b = *list[index + 1];
    const AgentEntity& c = *list[index + 2];
    const AgentEntity& d = *list[index + 3];
    const float2 pa = a.position(), pb = b.position(), pc = c.position(), pd = d.position();
    unsigned touching = sides.TouchingOfFour(Lanes{pa.x, pb.x, pc.x, pd.x}, Lanes{pa.y, pb.y, pc.y, pd.y},
                                             Lanes{a.radius, b.radius, c.radius, d.radius});
    for (; touching != 0; touching &= touching - 1) touchingAt.push_back(index + std::countr_zero(touching));
  }
  for (; index < count; ++index) {
    if (sides.TouchesAny(list[index]->position(), list[index]->radius)) touchingAt.push_back(index);
  }
}

}  // namespace

bool AgentCountKey::Holds(const AgentManager* agents, std::int32_t playerCamp) const {
  return m_taken && m_revision == AgentCountRevision::Current() && m_agents == agents &&
         m_entities == (agents ? agents->entityManager : nullptr) && m_playerCamp == playerCamp;
}

void AgentCountKey::Take(const AgentManager* agents, std::int32_t playerCamp) {
  m_taken = true;
  m_revision = AgentCountRevision::Current();
  m_agents = agents;
  m_entities = agents ? agents->entityManager : nullptr;
  m_playerCamp = playerCamp;
}

GameLevel::GameLevel(GameWorld& world, std::shared_ptr<GameLevelConfig> levelConfig,
                     std::shared_ptr<LevelConfigAsset> levelConfigAsset)
    : GameManager(world),
      m_levelConfig(std::move(levelConfig)),
      m_levelConfigAsset(std::move(levelConfigAsset)),
      m_worldObject(&world) {
  timeLimitation = m_levelConfig ? m_levelConfig->timeLimitation : 0.0f;
  timeRemaining = timeLimitation;
  if (m_levelConfigAsset && m_levelConfigAsset->createAgentConfig) {
    createAgentBehavior = std::make_unique<CreateAgentLevelBehavior>(world, m_levelConfigAsset->createAgentConfig);
  }
  world.worldEventManager().worldEvent.RegsiterLitsener<CreateAgentEvent>(
      GameWorldEvent::AfterCreateAgent, {this, &GameLevel::OnAfterCreateAgent}, EventDispatcheType::Syn);
  createEntity = AddSceneAbility<CreateEntitySceneAbility>();
  entityGroupMovment = AddSceneAbility<EntityGroupMovmentSceneAbility>();
  sceneBoundary = AddSceneAbility<SceneBoundaryAbility>();
}

GameLevel::~GameLevel() {
  // The world's dispatcher may outlive the level by the end of a frame.
  if (WorldAlive()) {
    gameWorld->worldEventManager().worldEvent.RemoveLitsener<CreateAgentEvent>(
        GameWorldEvent::AfterCreateAgent, {this, &GameLevel::OnAfterCreateAgent});
  }
}

bool GameLevel::WorldAlive() const { return m_worldObject.Get() != nullptr && !gameWorld->isDisposed(); }

void GameLevel::Start() {
  if (m_levelConfigAsset) {
    // A copy: an effect's start actions may reach the asset's list.
    const std::vector<fw::AssetRef<EffectConfigAsset>> effects = m_levelConfigAsset->levelEffects;
    for (const auto& entry : effects) gameWorld->ActiveEffect(entry.get());
  }
  if (createAgentBehavior) createAgentBehavior->Start();
}

void GameLevel::DisposeManager() {
  // Another battle on the same asset may start before this level is freed.
  if (createAgentBehavior) createAgentBehavior->Dispose();
}

std::int32_t GameLevel::createAgentCountLimit() const {
  const CreateAgentLevelBehavior* spawner = createAgentBehavior.get();
  const auto& config = spawner ? spawner->createAgentConfig() : fw::AssetRef<CreateAgentLevelConfig>();
  return config ? config->createAgentCountLimit : 0;
}

void GameLevel::UpdateLevel() {
  if (createAgentBehavior) createAgentBehavior->OnUpdate();
  AgentManager* agents = gameWorld->agentManager();
  if (agents && (entityGroupMovment || sceneBoundary)) {
    // One list serves both steps: the crowd step moves agents but makes and
    // ends none, and runs no authored code. Filled straight from the live
    // agents, as the shared list would be: every reader of that list refills
    // it first, so leaving it alone changes nothing they see.
    const bool sameList = m_tickAgentsKey.Holds(agents, 0);
    if (!sameList) {
      m_tickAgentsKey.Take(agents, 0);
      m_tickAgents.clear();
      agents->VisitLiveAgents([this](AgentEntity& agent) {
        m_tickAgents.push_back(&agent);
        return true;
      });
    }
    m_touchingAtStart.clear();
    if (const std::optional<SceneBoundaryAbility::SideTest> sides =
            sceneBoundary ? sceneBoundary->Sides() : std::nullopt) {
      CollectTouching(*sides, m_tickAgents, m_touchingAtStart);
    }
    if (entityGroupMovment) entityGroupMovment->OnUpdateRostered(m_tickAgents, sameList);
    if (sceneBoundary) {
      CollectSideCandidates();
      sceneBoundary->HandleEntityOutOfSceneBoundry(m_sideAgents);
    }
  }
  if (!gameOver) UpdateRemainTime();
}

// Between the list's taking and the side rules only the crowd step moves
// agents, and nothing changes a radius or the scene, so an agent that
// touched no side then and was not moved by the step touches none now: the
// rules, which pass over such agents, are asked about the others alone, in
// the same order.
void GameLevel::CollectSideCandidates() {
  m_sideCandidates.assign(m_touchingAtStart.begin(), m_touchingAtStart.end());
  if (entityGroupMovment) {
    const std::vector<std::int32_t>& moved = entityGroupMovment->movedInStep();
    m_sideCandidates.insert(m_sideCandidates.end(), moved.begin(), moved.end());
    std::sort(m_sideCandidates.begin(), m_sideCandidates.end());
    m_sideCandidates.erase(std::unique(m_sideCandidates.begin(), m_sideCandidates.end()), m_sideCandidates.end());
  }
  m_sideAgents.clear();
  for (const std::int32_t index : m_sideCandidates) m_sideAgents.push_back(m_tickAgents[static_cast<std::size_t>(index)]);
}

void GameLevel::UpdateRemainTime() {
  if (!(timeLimitation > 0.0f)) return;
  timeRemaining = timeLimitation - gameWorld->gameTime().currentTime;
  if (timeRemaining <= 0.0f) GuardedInvoke(TimeOutEvent);
}

void GameLevel::OnAfterCreateAgent(const CreateAgentEvent& created) {
  const AgentEntity* agent = created.agent.Get();
  const GameEntityState* state = agent ? agent->entityState() : nullptr;
  if (state == nullptr) return;
  if (GetCampEffect(state->camp) == nullptr) AddCamp(state->camp);
}

CampEffect* GameLevel::GetCampEffect(std::int32_t campId) const {
  for (const auto& [camp, effect] : m_campEffects) {
    if (camp == campId) return effect.get();
  }
  return nullptr;
}

CampEffect* GameLevel::AddCamp(std::int32_t campId) {
  if (GetCampEffect(campId)) return nullptr;
  m_campEffects.emplace_back(campId, std::make_unique<CampEffect>(gameWorld, campId));
  return m_campEffects.back().second.get();
}

void GameLevel::StopGameFunc() {
  AgentManager* agents = gameWorld->agentManager();
  if (agents == nullptr) return;
  std::vector<AgentEntity*> all;
  agents->GetAllAgents(&all);
  for (AgentEntity* agent : all) {
    if (AgentStateBehavior* state = agent->agentState()) state->AddFlagState(AgentFlagState::Invincible);
    agent->RemoveBehavior<AgentAI>();
  }
  // A second second for the releases under way to land, then none goes on.
  GameWorld* world = gameWorld;
  world->timer().AddDelayAction(1.0f, 0.0f, [world] {
    if (world->isDisposed() || world->agentManager() == nullptr) return;
    std::vector<AgentEntity*> live;
    world->agentManager()->GetAllAgents(&live);
    for (AgentEntity* agent : live) {
      ReleaseAbilityBehavior* behavior = agent->releaseAbilityBehavior();
      ReleasableAbility* ability = behavior ? behavior->currentReleasableAbility() : nullptr;
      if (ability != nullptr) ability->StopReleseAbility();
    }
  });
}

void GameLevel::PushStatistics() const {
  LocalBattleLog* log = gameWorld->battleLog();
  const LevelStatistics* statistics = gameWorld->levelStatistics();
  if (log == nullptr || statistics == nullptr) return;
  for (const auto& [camp, record] : statistics->campStatistics()) {
    log->PushLogFormat("PushLogFormat levelStatistics  {0} {1}", camp, record);
  }
  for (const auto& [key, record] : statistics->GetAgentStatistics()) {
    log->PushLogFormat("PushLogFormat agentStatistics  {0} {1}", key, record);
  }
}

void GameLevel::PauseWorldLater(float delay) {
  GameWorld* world = gameWorld;
  world->timer().AddDelayAction(delay, 0.0f, [world] {
    if (!world->isDisposed()) world->PauseWorld(true);
  });
}

void GameLevel::GameOver() {
  if (gameOver) return;
  gameOver = true;
  if (!WorldAlive()) return;
  StopGameFunc();
  PushStatistics();
  gameWorld->worldEventManager().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{});
  gameWorld->updateStepCount = 1;
  // Takes effect only when the world was resumed after the pause below and ran
  // on for the remaining time.
  PauseWorldLater(12.0f);
  PushStatistics();
  PauseWorldLater(3.0f);
  OnGameOver();
}

CreateEntitySceneAbility* LevelEntityCreator(const GameWorld* world) {
  GameLevel* level = world ? world->gameLevel() : nullptr;
  return level ? level->createEntity : nullptr;
}

}  // namespace GameLogic
