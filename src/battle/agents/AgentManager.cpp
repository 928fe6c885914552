/*
 * Creates agents and answers queries over the live ones, with each walk starting from the entity
 * manager's own list. List queries funnel into Refill, which writes the one static result list,
 * while GetAllAgents appends to a vector of the caller's. Separately, RefreshLiveAgents keeps a
 * per-manager cache of agents in blocks of four, plus a split by camp, for the narrowed walks
 * declared in the header. That cache is rebuilt only when the agent count revision or the entity
 * manager differs from the one it was made from.
 */
#include "battle/agents/AgentManager.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic {

std::vector<AgentEntity*> AgentManager::s_tempAgents;

AgentManager::AgentManager(GameWorld& world, EntityManager& entities) : GameManager(world), entityManager(&entities) {}

// An unset delegate or an npc id without a config gives null quietly; the error log belongs to the
// other overload.
AgentEntity* AgentManager::CreateAgent(const CreateAgentArg& arg, std::int32_t npcId) {
  if (!GetAgentConfigWithNpcIdDelegate) return nullptr;
  std::shared_ptr<AgentConfig> config = GetAgentConfigWithNpcIdDelegate(npcId);
  if (!config) return nullptr;
  return CreateAgent(arg, std::move(config));
}

AgentEntity* AgentManager::CreateAgent(const CreateAgentArg& arg, std::shared_ptr<AgentConfig> config) {
  GameWorld* world = gameWorld;
  // The character config is read first of all (the body radius), so a config
  // without one is turned away before any entity exists.
  if (!world || !config || !config->characterConfig || !entityManager) {
    GameDebug::ErrorLog("CreateAgent Arg Error {0} {1} {2}", world ? "GameWorld" : "null",
                        entityManager ? "EntityManager" : "null",
                        !config ? "null" : "AgentConfig without characterConfig");
    return nullptr;
  }
  AgentEntity* agent = entityManager->CreateEntity<AgentEntity>(arg.position, arg.rotation, arg.camp);
  if (!agent) return nullptr;
  agent->entityTag = GameEntityTag::Agent;
  agent->parent = arg.parent;
  agent->InitAgent(arg, std::move(config));
  // Done after InitAgent has had the config, since the radius copied here is the agent's own.
  // Without a common config both separation weights are 0.
  if (EntityMovementControl* control = agent->movementControl()) {
    const ConfigManager* configs = world->configs();
    const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
    control->radius = agent->radius;
    control->sepWeight = common ? common->sepWeight : 0.0f;
    control->selfMove = false;
    control->idleSepWeight = common ? common->idleSepWeight : 0.0f;
  }
  // Dispatched last, so that listeners meet an agent whose config, parent and movement values are
  // already in place.
  CreateAgentEvent created;
  created.agent = agent;
  gameWorld->worldEventManager().DispatchWorldEvent(GameWorldEvent::AfterCreateAgent, created);
  return agent;
}

AgentEntity* AgentManager::GetAgent(std::uint32_t entityId) const {
  GameEntity* entity = entityManager ? entityManager->GetEntity(entityId) : nullptr;
  AgentEntity* agent = entity ? entity->AsAgent() : nullptr;
  return agent && !agent->isDestried() ? agent : nullptr;
}

void AgentManager::GetAllAgents(std::vector<AgentEntity*>* result) const {
  if (!result) return;
  VisitLiveAgents([result](AgentEntity& agent) {
    result->push_back(&agent);
    return true;
  });
}

void AgentManager::ReportRefillInWalk() {
  GameDebug::ErrorLog("AgentManager.tempAgents refilled while it is walked: copy it before calling out");
}

// The walk count is tested before `filling` raises it; the other way round, every refill would
// report itself.
template <class Keep>
const std::vector<AgentEntity*>& AgentManager::Refill(Keep keep) const {
  // One test per refill, so every build reports what would corrupt a walk.
  if (s_walks > 0) ReportRefillInWalk();
  s_tempAgents.clear();
  // The filter a keep may run is authored: a query it nests would refill the
  // list being filled.
  const TempAgentsWalk filling;
  VisitLiveAgents([&keep](AgentEntity& agent) {
    if (keep(agent)) s_tempAgents.push_back(&agent);
    return true;
  });
  return s_tempAgents;
}

const std::vector<AgentEntity*>& AgentManager::GetAllAgentsList() const {
  return Refill([](AgentEntity&) { return true; });
}

void AgentManager::RefreshLiveAgents() const {
  const std::uint64_t revision = AgentCountRevision::Current();
  // The stored revision is an empty optional at first and equals no number, so the first call
  // always builds.
  if (m_liveAgentsRevision == revision && m_liveAgentsOf == entityManager) return;
  m_liveAgentsRevision = revision;
  m_liveAgentsOf = entityManager;
  m_liveAgents.clear();
  for (CampAgents& run : m_campAgents) {
    run.count = 0;
    run.blocks.clear();
  }
  unsigned lane = 0;
  // Lane 0 opens a new block. With six agents the second block fills lanes 0 and 1 and keeps null
  // in 2 and 3. The state bit is read only after Set has written the lane; agents without it stay
  // out of the camp lists.
  VisitLiveAgents([&](AgentEntity& agent) {
    if (lane == 0) m_liveAgents.push_back({{nullptr, nullptr, nullptr, nullptr}, AgentLanes{}});
    LiveAgentBlock& block = m_liveAgents.back();
    block.agents[lane] = &agent;
    block.lanes.Set(lane, &agent);
    if ((block.lanes.withState >> lane) & 1u) AddToCamp(block.lanes.camps[lane], agent);
    lane = (lane + 1) % 4;
    return true;
  });
}

// The old count picks the slot: a camp's fifth agent finds 4, so 4 % 4 = 0 opens a second block
// and the count becomes 5. ReadLiveAgents relies on this when it reads 5 / 4 = 1 full block and
// then the mask 1.
void AgentManager::AddToCamp(std::int32_t camp, AgentEntity& agent) const {
  CampAgents& run = CampRun(m_campAgents, camp);
  const std::size_t at = run.count++ % 4;
  if (at == 0) run.blocks.push_back({{nullptr, nullptr, nullptr, nullptr}});
  run.blocks.back().agents[at] = &agent;
}

const std::vector<AgentEntity*>& AgentManager::GetAllAgentsInScene() const {
  return GetAllAgentsInScene(nullptr, InvokeContext());
}

const std::vector<AgentEntity*>& AgentManager::GetAllAgentsInScene(const AgentTargetFilter* filter,
                                                                   const InvokeContext& context) const {
  const GameScene* scene = GameScene::activedScene;
  if (!scene) {
    s_tempAgents.clear();
    return s_tempAgents;
  }
  // The scene test comes first, so the filter runs only for agents inside the scene.
  return Refill([scene, filter, &context](AgentEntity& agent) {
    return scene->PositionInScene(agent.position()) && (!filter || filter->FilterAgent(&agent, context));
  });
}

// Agents without an entity state have no camp to compare and are left out.
const std::vector<AgentEntity*>& AgentManager::GetAgentsWithCamp(std::int32_t camp) const {
  return Refill([camp](AgentEntity& agent) {
    const GameEntityState* state = agent.entityState();
    return !agent.IsDead() && state && state->IsSelfCamp(camp);
  });
}

}  // namespace GameLogic
