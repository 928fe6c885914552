/*
 * Turns authored trigger rules into live agents by two routes. A trigger either resolves its batch
 * into ready entries (config, point, facing, camp) queued in a numbered group, or starts creation
 * rules that run from the world's timer. Queued entries wait for the spawner's OnUpdate, which
 * visits the groups in turn, while timer rules create agents directly, outside every group count
 * and cap. The agent list has to be filled before Start, because a rule may trigger inside Start
 * and look its agents up at once. Both routes end in the same CreateAgent overload, which raises
 * the level's creation event.
 */
#include "battle/level/CreateAgentLevelBehavior.h"

#include <algorithm>

#include "battle/agents/AgentManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/ViewProjection.h"

namespace GameLogic {

// Scratch space for CreateAgents, shared by all spawners. It is cleared before each item, so its
// contents mean nothing between calls.
std::vector<std::int32_t> CreateAgentLevelBehavior::toCreateAgentPositions;

namespace {

using TriggerCallback = void (CreateAgentLevelBehavior::*)(CreateAgentTriggerRule*);

// Start and Dispose both build their delegate here, so that the one removed names the same object
// and member as the one added. The cast picks the trigger overload of CreateAgent.
fw::Delegate<void(CreateAgentTriggerRule*)> TriggerHandler(CreateAgentLevelBehavior* spawner) {
  return {spawner, static_cast<TriggerCallback>(&CreateAgentLevelBehavior::CreateAgent)};
}

CreateAgentArg ArgAt(const CreateAgentLevelBehavior& spawner, float2 location, std::int32_t camp) {
  CreateAgentArg arg;
  arg.position = location;
  arg.rotation = spawner.GetRotation(location);
  arg.camp = camp;
  return arg;
}

// A rule runs at most once per tick whatever its interval: the timer times a
// repeat from its current update.
constexpr float kMinRuleInterval = 0.01f;

}  // namespace

// An unknown index yields a zero offset rather than a failure, so the spawner's GetLocation then
// places the agent on the scene centre itself.
float2 CreateAgentLevelConfig::GetLocation(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(locations.size())) return {};
  return fw::ViewProjection::ViewToPlane(locations[static_cast<std::size_t>(index)],
                                         fw::ViewProjection::sceneYZratio());
}

// The rule keeps a reference to this config, not a copy. It has to be owned by a shared pointer,
// since ScheduleRepeat calls shared_from_this.
std::shared_ptr<CreateAgentRule> SingleTypeAgentsAtOnePosition::GetCreateAgentRule() {
  return std::make_shared<Rule>(*this);
}

std::shared_ptr<CreateAgentRule> MultiTypeAgentsAtOnePosition::GetCreateAgentRule() {
  return std::make_shared<Rule>(*this);
}

// Has to run before Start: without a spawner OnStart returns at once and nothing is scheduled.
void CreateAgentRule::SetSpawner(CreateAgentLevelBehavior* spawner) {
  m_spawner = spawner;
  m_spawnerLife = spawner ? spawner->life() : std::weak_ptr<const void>();
}

// The raw pointer is handed out only while the spawner's token lives, so a task that fires later
// gets null instead of a dangling pointer.
CreateAgentLevelBehavior* CreateAgentRule::createAgentLevelBehavior() const {
  return m_spawnerLife.expired() ? nullptr : m_spawner;
}

Timer::TaskHandle CreateAgentRule::ScheduleRepeat(float timeInterval) {
  CreateAgentLevelBehavior* spawner = createAgentLevelBehavior();
  if (spawner == nullptr) return {};
  GameWorld& world = spawner->world();
  // The task owns the rule, so a Stop inside the rule's own run leaves it whole
  // until the run is over.
  std::shared_ptr<CreateAgentRule> self = shared_from_this();
  // The zero delay puts the first run at the timer's next update. An authored interval of 0 or
  // less is raised to 0.01.
  return world.timer().AddDelayAction(0.0f, std::max(timeInterval, kMinRuleInterval),
                                       [self] { self->CreateOnce(); });
}

void SingleTypeAgentsAtOnePosition::Rule::OnStart() {
  CreateAgentLevelBehavior* spawner = createAgentLevelBehavior();
  if (spawner == nullptr) return;
  m_agentConfig = spawner->GetAgentConfig(config.agentIndex);
  // Returning before anything is scheduled leaves no task to hold the rule, so it is freed once
  // the trigger callback lets go of it.
  if (!m_agentConfig || config.maxCount <= 0) return;
  m_location = spawner->GetLocation(config.positionIndex);
  m_taskHandle = ScheduleRepeat(config.timeInterval);
}

void SingleTypeAgentsAtOnePosition::Rule::CreateOnce() {
  if (isStoped) return;
  CreateAgentLevelBehavior* spawner = createAgentLevelBehavior();
  // The spawner is tested first because the config may be read only while it lives. With maxCount
  // 3, runs one to three each make a call and the fourth run stops the task.
  if (spawner == nullptr || (config.maxCount > 0 && m_count >= config.maxCount)) {
    Stop();
    return;
  }
  spawner->CreateAgent(ArgAt(*spawner, m_location, config.camp), m_agentConfig);
  // Counts attempts: a creation that returned null uses up one of maxCount too.
  ++m_count;
}

void MultiTypeAgentsAtOnePosition::Rule::OnStart() {
  CreateAgentLevelBehavior* spawner = createAgentLevelBehavior();
  if (spawner == nullptr || config.oneTypeAgents.empty()) return;
  m_taskHandle = ScheduleRepeat(config.timeInterval);
  // Filling the queue after scheduling is fine because the first run comes at a later timer
  // update, not inside ScheduleRepeat.
  m_statusQueue.clear();
  for (const OneTypeAgent& entry : config.oneTypeAgents) {
    std::shared_ptr<AgentConfig> agentConfig = spawner->GetAgentConfig(entry.agentIndex);
    // Entries without a config or with no count add nothing to the total. If every entry is
    // skipped, the first run finds an empty queue and stops the rule.
    if (!agentConfig || entry.maxCount <= 0) continue;
    OneTypeAgentStatus status;
    status.agentIndex = entry.agentIndex;
    status.maxCount = entry.maxCount;
    status.agentConfig = std::move(agentConfig);
    // Point and facing are fixed here for the entry's whole run, whereas the single-type rule
    // works out the facing anew for each agent.
    status.createAgentArg = ArgAt(*spawner, spawner->GetLocation(entry.positionIndex), config.camp);
    m_statusQueue.push_back(std::move(status));
    m_maxCount += entry.maxCount;
  }
}

void MultiTypeAgentsAtOnePosition::Rule::CreateOnce() {
  if (isStoped) return;
  CreateAgentLevelBehavior* spawner = createAgentLevelBehavior();
  // Entries with counts 2 and 3 give a total of 5: runs one and two use the first, runs three to
  // five the second, and run six stops the rule.
  if (spawner == nullptr || m_Count >= m_maxCount || m_statusQueue.empty()) {
    Stop();
    return;
  }
  OneTypeAgentStatus& front = m_statusQueue.front();
  spawner->CreateAgent(front.createAgentArg, front.agentConfig);
  ++front.count;
  ++m_Count;
  // Popped last, because `front` refers into the queue and is used up to this point.
  if (front.count >= front.maxCount) m_statusQueue.pop_front();
}

CreateAgentGroup::CreateAgentGroup(CreateAgentLevelBehavior* spawner, std::int32_t id_)
    : id(id_), createAgentLevelBehavior(spawner) {}

void CreateAgentGroup::CreateAgent(std::shared_ptr<AgentConfig> agentConfig, const CreateAgentArg& arg) {
  m_toCreateList.push_back({std::move(agentConfig), arg});
}

void CreateAgentGroup::OnUpdate() {
  if (m_toCreateList.empty()) return;
  // The suspension runs down only on visits with something queued, and the visit that ends it
  // still releases nothing. With 0.05 left and steps of 0.03, the first two visits count down and
  // the third may create.
  if (suspendedTime > 0.0f) {
    suspendedTime -= GameTime::worldDt();
    return;
  }
  if (createAgentLevelBehavior == nullptr || createAgentLevelBehavior->world().isDisposed()) return;
  const GameWorld& world = createAgentLevelBehavior->world();
  // With an interval of 2 and a last creation at time 10, visits before time 12 are turned away.
  if (timeInterval > 0.0f && world.gameTime().currentTime - m_lastCreateTime < timeInterval) return;
  if (currentAgentCountLimit < 1 || currentAgentCount < currentAgentCountLimit) CreateFront();
}

void CreateAgentGroup::CreateFront() {
  // Taken off first: the entry is used up whether or not an agent results.
  CreateAgentData entry = std::move(m_toCreateList.front());
  m_toCreateList.pop_front();
  AgentEntity* agent = createAgentLevelBehavior ? createAgentLevelBehavior->CreateAgent(entry.createAgentArg,
                                                                                         entry.agentConfig)
                                                : nullptr;
  // A failed creation leaves the pace and the counts alone, so the next visit may try the next
  // entry without waiting.
  if (agent == nullptr) return;
  m_lastCreateTime = createAgentLevelBehavior->world().gameTime().currentTime;
  ++createdAgentCount;
  ++currentAgentCount;
  // The death event is what lowers currentAgentCount, so without this listener a capped group
  // would fill up and stay full.
  agent->agentEventBroadcaster().AddEventListener<AgentDieEvent>(this);
}

void CreateAgentGroup::OnDie(const AgentDieEvent&) {
  const std::int32_t before = currentAgentCount--;
  // Tests the count from before the decrement, so the event marks the step from 1 to 0. If entries
  // are still queued, the group is not finished and stays silent.
  if (before == 1 && m_toCreateList.empty()) AllAgentsDeadEvent.Invoke(this);
}

CreateAgentLevelBehavior::CreateAgentLevelBehavior(GameWorld& world, fw::AssetRef<CreateAgentLevelConfig> config)
    : m_world(world), m_createAgentConfig(std::move(config)) {}

CreateAgentLevelBehavior::~CreateAgentLevelBehavior() { Dispose(); }

// Joins no trigger rules by itself: Start reads the config, so set it before then. Rules already
// joined are held separately and are still left by Dispose.
void CreateAgentLevelBehavior::SetCreateAgentConfig(fw::AssetRef<CreateAgentLevelConfig> config) {
  m_createAgentConfig = std::move(config);
}

void CreateAgentLevelBehavior::Start() {
  if (!m_createAgentConfig) return;
  for (const auto& rule : m_createAgentConfig->createAgentRules) {
    if (!rule) continue;
    // Joined before OnStart, since an on-start rule triggers inside that call and would otherwise
    // reach no handler.
    rule->OnTriggerEvent.Add(TriggerHandler(this));
    m_joinedRules.push_back(rule.shared());
    rule->OnStart();
  }
}

void CreateAgentLevelBehavior::Dispose() {
  // The rules outlive the spawner and their delegates hold it by raw pointer, so a handler left
  // behind would dangle.
  for (const auto& rule : m_joinedRules) rule->OnTriggerEvent.Remove(TriggerHandler(this));
  m_joinedRules.clear();
  const auto started = std::move(m_startedRules);
  m_startedRules.clear();
  for (const auto& weak : started) {
    // The locked pointer keeps the rule alive through Stop, where cancelling the task may drop its
    // other owner.
    if (auto rule = weak.lock(); rule && !rule->isStoped) rule->Stop();
  }
}

// Shared, not copied: a later AddCreateAgent also appends to the caller's list. After a null list,
// the next AddCreateAgent makes a new one.
void CreateAgentLevelBehavior::SetCreateAgentList(std::shared_ptr<AgentList> list) { m_agents = std::move(list); }

void CreateAgentLevelBehavior::AddCreateAgent(std::shared_ptr<AgentConfig> config) {
  if (!config) return;
  if (!m_agents) {
    m_agents = std::make_shared<AgentList>();
    m_agents->reserve(16);
  }
  m_agents->push_back(std::move(config));
}

AgentEntity* CreateAgentLevelBehavior::CreateAgent(const CreateAgentArg& arg,
                                                   const std::shared_ptr<AgentConfig>& config) {
  AgentManager* agents = m_world.agentManager();
  if (agents == nullptr) return nullptr;
  AgentEntity* agent = agents->CreateAgent(arg, config);
  if (agent == nullptr) return nullptr;
  // A failing script handler must not leave the group's books unkept: the
  // agent exists, so its entry is used up and counted.
  try {
    // Raised before the group counts the agent, so a handler still sees the group's old counts.
    CreateAgentInLevelEvent.Invoke(agent);
  } catch (...) {
    level_detail::LogHandlerFailure();
  }
  return agent;
}

void CreateAgentLevelBehavior::CreateAgent(CreateAgentTriggerRule* rule) {
  if (rule == nullptr) return;
  // A rule without a batch neither makes a group nor changes the pace and cap of an existing one.
  // Otherwise the latest trigger's values replace those set earlier, also for entries already
  // queued.
  if (!rule->createConfigs.empty()) {
    CreateAgentGroup* group = CreateAgents(rule->createConfigs, rule->groupId);
    group->timeInterval = rule->timeInterval;
    group->currentAgentCountLimit = rule->countLimit;
  }
  for (const auto& ruleConfig : rule->createAgentRules) {
    std::shared_ptr<CreateAgentRule> running = ruleConfig ? ruleConfig->GetCreateAgentRule() : nullptr;
    if (!running) continue;
    running->SetSpawner(this);
    // Drops finished rules before adding one, so the list does not grow with every rule ever
    // started.
    std::erase_if(m_startedRules, [](const std::weak_ptr<CreateAgentRule>& r) { return r.expired(); });
    m_startedRules.push_back(running);
    running->Start();
  }
}

CreateAgentGroup* CreateAgentLevelBehavior::CreateAgents(const std::vector<CreateAgentItemConfig>& items,
                                                         std::int32_t groupId) {
  CreateAgentGroup* group = GetCreateAgentGroup(groupId);
  if (group == nullptr) {
    // Groups are held by pointer, so the addresses given to callers and event listeners survive
    // growth of the vector.
    group = m_createAgentGroups.emplace_back(std::make_unique<CreateAgentGroup>(this, groupId)).get();
    // Joined only when the group is made; a second batch for the same id would otherwise report
    // each clearing twice.
    group->AllAgentsDeadEvent.Add({this, &CreateAgentLevelBehavior::OnAllAgentsDeadEvent});
  }
  std::vector<std::int32_t>& positions = toCreateAgentPositions;
  for (const CreateAgentItemConfig& item : items) {
    positions.clear();
    if (!item.positionList.empty()) {
      positions.assign(item.positionList.begin(), item.positionList.end());
    } else {
      GetPositionGroup(item.positionGroup, positions);
    }
    if (positions.empty()) continue;
    const auto count = static_cast<std::int32_t>(positions.size());
    for (std::size_t k = 0; k < item.agents.size(); ++k) {
      std::shared_ptr<AgentConfig> config = GetAgentConfig(item.agents[k]);
      if (!config) continue;
      // Points are reused in a cycle: five agents on two points take slots 0, 1, 0, 1, 0. The slot
      // follows the agent's place in the list, so one without a config leaves its slot unused.
      const auto p = static_cast<std::int32_t>(k) % count;
      // A random line is reshuffled before its first agent and each time the
      // positions start over.
      if (item.positionType == CreateAgentItemConfig::PositionType::Random && p == 0 && count >= 2) {
        Shuffle(positions);
      }
      const float2 location = GetLocation(positions[static_cast<std::size_t>(p)]);
      group->CreateAgent(std::move(config), ArgAt(*this, location, item.camp));
    }
  }
  return group;
}

// Round robin: the cursor persists between ticks, so a tick cut short by the cap resumes with the
// next group. With three groups, a cap of 5 and 4 live agents, one group is visited, then 4 + 1
// reaches the cap. A visit that creates nothing still uses its place.
void CreateAgentLevelBehavior::OnUpdate() {
  const auto count = static_cast<std::int32_t>(m_createAgentGroups.size());
  if (count == 0) return;
  std::int32_t live = 0;
  if (currentAgentCountLimit > 0) {
    for (const auto& group : m_createAgentGroups) live += group->currentAgentCount;
  }
  // Each visit makes at most one agent, so live + i bounds this tick's count.
  for (std::int32_t i = 0; i < count; ++i) {
    if (currentAgentCountLimit > 0 && live + i >= currentAgentCountLimit) break;
    ++m_lastcreateAgentGroup;
    m_createAgentGroups[static_cast<std::size_t>(m_lastcreateAgentGroup % count)]->OnUpdate();
  }
}

bool CreateAgentLevelBehavior::GetPositionGroup(std::int32_t groupIndex, std::vector<std::int32_t>& list) const {
  const auto* groups = m_createAgentConfig ? &m_createAgentConfig->locationGroups : nullptr;
  if (groups == nullptr || groupIndex < 0 || groupIndex >= static_cast<std::int32_t>(groups->size())) {
    // The list is left as it was, so CreateAgents, which passes an empty one, skips the item.
    GameDebug::ErrorLog("CreateAgentLevelConfig.GetPositionGroup can not find positionGroup with index {0}",
                        groupIndex);
    return false;
  }
  const auto& locations = (*groups)[static_cast<std::size_t>(groupIndex)].locations;
  list.insert(list.end(), locations.begin(), locations.end());
  return true;
}

std::shared_ptr<AgentConfig> CreateAgentLevelBehavior::GetAgentConfig(std::int32_t index) const {
  if (!m_agents || index < 0 || index >= static_cast<std::int32_t>(m_agents->size())) {
    GameDebug::ErrorLog("CreateAgentLevelConfig.GetAgentConfig can not find agentConfig with index {0}", index);
    return nullptr;
  }
  return (*m_agents)[static_cast<std::size_t>(index)];
}

// Without an active scene the centre counts as (0, 0), here and in GetRotation, so the two stay
// consistent.
float2 CreateAgentLevelBehavior::GetLocation(std::int32_t index) const {
  const GameScene* scene = GameScene::activedScene;
  const float2 centre = scene ? scene->GetSceneCenter() : float2();
  const float2 offset = m_createAgentConfig ? m_createAgentConfig->GetLocation(index) : float2();
  return centre + offset;
}

fw::rotation2 CreateAgentLevelBehavior::GetRotation(float2 location) const {
  const GameScene* scene = GameScene::activedScene;
  const float2 centre = scene ? scene->GetSceneCenter() : float2();
  // The direction runs from the agent to the centre: with the centre at (0, 0), an agent at (3, 0)
  // gets (-3, 0).
  return fw::CoordinateSystem2D::ToRotation(centre - location);
}

// Ids stay unique because CreateAgents looks here before it makes a group.
CreateAgentGroup* CreateAgentLevelBehavior::GetCreateAgentGroup(std::int32_t id) const {
  for (const auto& group : m_createAgentGroups) {
    if (group->id == id) return group.get();
  }
  return nullptr;
}

void CreateAgentLevelBehavior::OnAllAgentsDeadEvent(CreateAgentGroup* group) { GroupAgentsDeadEvent.Invoke(group); }

// Shuffle indexes its list with the result, so a draw has to stay below `count`.
std::int32_t CreateAgentLevelBehavior::DrawIndex(std::int32_t count) { return m_world.GetRandom(0, count); }

// Each concrete rule names its base as the second type argument; the level config and the trigger
// rules refer to their rules through those bases.
void RegisterCreateAgentConfigClasses() {
  using fw::ClassRegistry;
  ClassRegistry::Register<CreateAgentLevelConfig>("GameLogic.CreateAgentLevelConfig");
  ClassRegistry::Register<CreateAgentTriggerRule>("GameLogic.CreateAgentTriggerRule");
  ClassRegistry::Register<CreateAgentOnStartTriggerRule, CreateAgentTriggerRule>(
      "GameLogic.CreateAgentOnStartTriggerRule");
  ClassRegistry::Register<CreateAgentLeftCountTriggerRule, CreateAgentTriggerRule>(
      "GameLogic.CreateAgentLeftCountTriggerRule");
  ClassRegistry::Register<GroupAgentDieTriggerRule, CreateAgentTriggerRule>("GameLogic.GroupAgentDieTriggerRule");
  ClassRegistry::Register<CreateAgentRuleConfig>("GameLogic.CreateAgentRuleConfig");
  ClassRegistry::Register<SingleTypeAgentsAtOnePosition, CreateAgentRuleConfig>(
      "GameLogic.SingleTypeAgentsAtOnePosition");
  ClassRegistry::Register<MultiTypeAgentsAtOnePosition, CreateAgentRuleConfig>(
      "GameLogic.MultiTypeAgentsAtOnePosition");
}

}  // namespace GameLogic
