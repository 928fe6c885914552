#include "battle/agents/ReleaseAbilityBehavior.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "battle/actions/RegionUtil.h"
#include "battle/actions/RegionUtilWalk.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/FloatLanes.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

using fw::FloatUtil;
using platform::engine::Vector2;

constexpr float kTryDropSeconds = 2.0f;
constexpr float kMoveDecisionSeconds = 2.0f;
constexpr float kLittlePauseSeconds = 0.5f;

float Now() { return GameTime::currentWorldTime(); }

const TimeLineBehavior::BehaviorHandler* CurrentBehavior(const AgentEntity& agent) {
  const TimeLineBehavior* timeline = agent.timeLineBehavior();
  return timeline ? timeline->currentBehavior().get() : nullptr;
}

// A reaction (priority Passive or higher) plays: no release may interrupt it.
bool PlaysPassiveBehavior(const AgentEntity& agent) {
  const auto* current = CurrentBehavior(agent);
  return current != nullptr && current->priority() >= AnimationPriority::Passive;
}

bool PlaysChargingBehavior(const AgentEntity& agent) {
  const auto* current = CurrentBehavior(agent);
  return current != nullptr && current->isCharging();
}

void StopDirector(AgentEntity& agent) {
  if (TimeLineDirectorBehavior* director = agent.timelineDirector()) director->StopCurrentBehavior();
}

using fw::BroadcastLane;
using fw::FloatLanes;

// Lane i of entry b is all ones when bit i of b is set.
constexpr fw::LaneMask kLaneMasks[16] = {
    {0, 0, 0, 0},   {-1, 0, 0, 0},   {0, -1, 0, 0},   {-1, -1, 0, 0},   {0, 0, -1, 0},   {-1, 0, -1, 0},
    {0, -1, -1, 0}, {-1, -1, -1, 0}, {0, 0, 0, -1},   {-1, 0, 0, -1},   {0, -1, 0, -1},  {-1, -1, 0, -1},
    {0, 0, -1, -1}, {-1, 0, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1},
};

// Keeps the first of the nearest agents offered (outline distance), as a
// walk over the list of them in the order offered would. The agent's place
// and radius are read once: nothing moves it while a walk offers candidates.
class NearestAgent final : public RegionUtil::IAgentVisitor {
 public:
  explicit NearestAgent(const AgentEntity& from)
      : m_from(&from), m_fromPosition(from.position()), m_fromRadius(from.radius) {}
  bool Visit(AgentEntity* candidate) override {
    const float distance = candidate == m_asked ? m_askedDistance : OutlineDistance(candidate);
    if (m_best == nullptr || distance < m_bestDistance) {
      m_best = candidate;
      m_bestDistance = distance;
    }
    return true;
  }
  // One no nearer than the best so far cannot replace it, whether it passes
  // or not. The distance is kept for the visit that may follow.
  bool Wants(const AgentEntity* candidate) const override {
    const float distance = OutlineDistance(candidate);
    m_asked = candidate;
    m_askedDistance = distance;
    return m_best == nullptr || distance < m_bestDistance;
  }
  // The lanes Wants would turn away: their distances against the best so
  // far. The agent itself, whose distance is 0, is left to Wants.
  unsigned UnwantedLanes(GameEntity* const (&entities)[4], unsigned lanes) const {
    if (m_best == nullptr) return 0u;
    unsigned self = 0;
    const FloatLanes distance = Distances(entities, lanes, self);
    const unsigned nearer = fw::LaneBits(distance < BroadcastLane(m_bestDistance));
    return lanes & ~nearer & ~self;
  }
  // The distances of `lanes` as Wants reads them, for a search that ranks
  // the candidates before it tests them.
  FloatLanes Rank(GameEntity* const (&entities)[4], unsigned lanes) const {
    unsigned self = 0;
    const FloatLanes distance = Distances(entities, lanes, self);
    // Clearing a lane's bits makes it the 0 OutlineDistance gives the agent itself.
    return reinterpret_cast<FloatLanes>(reinterpret_cast<fw::LaneMask>(distance) & ~kLaneMasks[self]);
  }
  // The walk of RegionUtil::VisitOverlappingAgents, ended with what it would
  // leave: the candidates are ranked first and tested nearest first.
  void VisitOverlapping(const Region& region, const AgentTargetFilter& filter, const InvokeContext& context) {
    AgentEntity* found = nullptr;
    const auto rank = [this](GameEntity* const(&entities)[4], unsigned lanes) { return Rank(entities, lanes); };
    if (m_best == nullptr && RegionUtil::FindLeastRankedOverlappingAgent(region, &filter, context, rank, found)) {
      if (found != nullptr) Visit(found);
      return;
    }
    RegionUtil::VisitOverlappingAgents(region, &filter, context, *this);
  }
  AgentEntity* best() const { return m_best; }

  // The outline distances of the entities of `lanes` four at a time, with the
  // same operations in the same order as OutlineDistance, but for the agent's
  // own lanes (bits in `self`), which that makes 0.
  FloatLanes Distances(GameEntity* const (&entities)[4], unsigned lanes, unsigned& self) const {
    // A lane without an entity reads the agent's own place, and is not asked for.
    const GameEntity* const e[4] = {lanes & 1u ? entities[0] : m_from, lanes & 2u ? entities[1] : m_from,
                                    lanes & 4u ? entities[2] : m_from, lanes & 8u ? entities[3] : m_from};
    self |= static_cast<unsigned>(e[0] == m_from) | static_cast<unsigned>(e[1] == m_from) << 1 |
            static_cast<unsigned>(e[2] == m_from) << 2 | static_cast<unsigned>(e[3] == m_from) << 3;
    const Vector2 at[4] = {e[0]->position(), e[1]->position(), e[2]->position(), e[3]->position()};
    const FloatLanes x{at[0].x, at[1].x, at[2].x, at[3].x};
    const FloatLanes y{at[0].y, at[1].y, at[2].y, at[3].y};
    const FloatLanes radius{e[0]->radius, e[1]->radius, e[2]->radius, e[3]->radius};
    const FloatLanes dx = BroadcastLane(m_fromPosition.x) - x;
    const FloatLanes dy = BroadcastLane(m_fromPosition.y) - y;
    return fw::SqrtLanes(dx * dx + dy * dy) - BroadcastLane(m_fromRadius) - radius;
  }

 private:
  // GameEntity::OutlineDistance from the agent, from its place as read once.
  float OutlineDistance(const AgentEntity* candidate) const {
    if (candidate == nullptr || candidate == m_from) return 0.0f;
    return GameEntity::OutlineDistanceFrom(m_fromPosition, m_fromRadius, *candidate);
  }

  const AgentEntity* m_from;
  Vector2 m_fromPosition;
  float m_fromRadius;
  AgentEntity* m_best = nullptr;
  float m_bestDistance = std::numeric_limits<float>::max();
  mutable const AgentEntity* m_asked = nullptr;
  mutable float m_askedDistance = 0.0f;
};

// Gathers, from the abilities offered in turn, the enabled ones of the
// highest priority (at least 0), in the order offered.
class TopPriorityAbilities {
 public:
  explicit TopPriorityAbilities(std::vector<ReleasableAbility*>& chosen) : m_chosen(chosen) { m_chosen.clear(); }
  void Offer(ReleasableAbility* ability) {
    if (ability == nullptr || ability->disableRelease > 0 || ability->releasablePriority < m_top) return;
    if (ability->releasablePriority > m_top) {
      m_chosen.clear();
      m_top = ability->releasablePriority;
    }
    m_chosen.push_back(ability);
  }

 private:
  std::vector<ReleasableAbility*>& m_chosen;
  std::int32_t m_top = 0;
};

Region CircleAround(const AgentEntity& agent, float radius) {
  Region region;
  region.position = agent.position();
  region.rotation = agent.rotation();
  region.shape.type = Shape::ShapeType::Circle;
  region.shape.size = {radius, 0.0f};
  return region;
}

}  // namespace

AgentEntity* AgentAIBehavior::hostAgent() const { return m_hostAgent.Get(); }

AgentEntity* ReleaseAbilityBehavior::tryReleaseTarget() const { return m_tryReleaseTarget.Get(); }

ReleaseAbilityBehavior::ReleaseAbilityBehavior(AgentEntity* hostAgent) {
  m_hostAgent = hostAgent;
  if (hostAgent == nullptr) return;
  hostAgent->agentEventBroadcaster().AddEventCallback<FinishReleseAbilityEvent>(
      {this, &ReleaseAbilityBehavior::OnEvent}, m_life);
}

ReleaseAbilityBehavior::~ReleaseAbilityBehavior() = default;

const AgentTargetFilter& ReleaseAbilityBehavior::getEnemyFilter() {
  static const AgentTargetFilter filter(CampRalation::Hostile);
  return filter;
}

bool ReleaseAbilityBehavior::DoAIBehavior() {
  if (IsReleasingAbility()) return true;
  AgentEntity* agent = hostAgent();
  if (!IsEnableRelese(agent)) return false;
  return DecideRelease(*agent);
}

bool ReleaseAbilityBehavior::DoAIBehaviorFor(AgentEntity& agent) {
  // Not dead and playing nothing, so nothing passive: of IsEnableRelese only
  // the flag is left to ask, of a host that is the AI's agent.
  // The host reference is read in place: this runs every update.
  if (m_hostAgent.Get() != &agent) return DoAIBehavior();
  if (agent.CheackFlagState(AgentFlagState::DisableReleaseSkill)) return false;
  return DecideRelease(agent);
}

bool ReleaseAbilityBehavior::DecideRelease(AgentEntity& agent) {
  ReleasableAbility* tryAbility = currentTryAbility();
  if (tryAbility == nullptr) {
    // A try whose ability was removed meanwhile is dropped like an unusable one.
    if (m_currentTryAbility.instanceId() != 0) {
      ClearCurrentTryAbility();
      return true;
    }
    return SelectAbilityToRelease(&agent);
  }
  AgentEntity* target = tryReleaseTarget();
  if (target != nullptr && !target->IsDead() && IsEnableRelese(tryAbility)) {
    ReleseCurrentTryAbility();
    if (m_currentTryAbility.instanceId() == 0) return true;
    const float now = Now();
    // The drop moment is shared by all tries: 2 s after the last drop, not
    // 2 s after this try began.
    if (!FloatUtil::LargerThan(now, m_lastTryReleaseTime + kTryDropSeconds, 4)) return true;
    m_lastTryReleaseTime = now;
  }
  ClearCurrentTryAbility();
  return true;
}

bool ReleaseAbilityBehavior::IsEnableRelese() const { return IsEnableRelese(hostAgent()); }

bool ReleaseAbilityBehavior::IsEnableRelese(const AgentEntity* agent) const {
  if (agent == nullptr || agent->IsDead() || agent->CheackFlagState(AgentFlagState::DisableReleaseSkill)) return false;
  return !PlaysPassiveBehavior(*agent);
}

bool ReleaseAbilityBehavior::IsEnableRelese(ReleasableAbilityType type) const {
  const AgentEntity* agent = hostAgent();
  return agent != nullptr && IsEnableRelese(*agent, type);
}

bool ReleaseAbilityBehavior::IsEnableRelese(const AgentEntity& agent, ReleasableAbilityType type) const {
  switch (type) {
    case ReleasableAbilityType::Ultimate:
      return !agent.CheackFlagState(AgentFlagState::DisableReleaseUltimateSkill);
    case ReleasableAbilityType::Little:
      return m_nextLittleAbilityCDTime <= Now() && !agent.CheackFlagState(AgentFlagState::DisableReleaseLittleSkill);
    case ReleasableAbilityType::Normal:
      return m_nextNormalAbilityCDTime <= Now() && !agent.CheackFlagState(AgentFlagState::DisableReleaseNormalSkill);
    case ReleasableAbilityType::None:
      return true;
  }
  return true;
}

bool ReleaseAbilityBehavior::IsEnableRelese(const ReleasableAbility* ability) const {
  return ability != nullptr && IsEnableRelese() && IsEnableRelese(ability->abilityType()) && ability->IsEnableRelese();
}

bool ReleaseAbilityBehavior::TryReleaseAbility(ReleasableAbility* ability, AgentEntity* target) {
  return TryReleaseAbility(ability, target, ReleaseAbilityArg{});
}

bool ReleaseAbilityBehavior::TryReleaseAbility(ReleasableAbility* ability, AgentEntity* target,
                                               const ReleaseAbilityArg& arg) {
  if (ability == nullptr) return false;
  m_currentTryAbility = ability;
  m_tryReleaseTarget = target;
  releaseAbilityArg = arg;
  m_lastDetermineMoveDistinationTime = 0.0f;
  ReleseCurrentTryAbility();
  return true;
}

void ReleaseAbilityBehavior::ReleseCurrentTryAbility() {
  ReleasableAbility* ability = currentTryAbility();
  if (ability == nullptr) return;
  AgentEntity* target = tryReleaseTarget();
  if (!CheckAndMoveToReleaseAbilityPosition(ability, target)) return;
  const GameDataValue value = target ? GameDataValue(static_cast<platform::engine::Object*>(target)) : GameDataValue();
  // The argument is copied: the release's own hooks may start another try.
  const ReleaseAbilityArg arg = releaseAbilityArg;
  if (ReleseAbility(ability, value, arg)) ClearCurrentTryAbility();
}

void ReleaseAbilityBehavior::ClearCurrentTryAbility() {
  m_currentTryAbility = nullptr;
  m_tryReleaseTarget = nullptr;
  m_lastDetermineMoveDistinationTime = 0.0f;
  releaseAbilityArg = ReleaseAbilityArg{};
  AgentEntity* agent = hostAgent();
  if (EntityMovementControl* move = agent ? agent->movementControl() : nullptr) move->StopMoveToDestination();
}

bool ReleaseAbilityBehavior::SelectAbilityToRelease() { return SelectAbilityToRelease(hostAgent()); }

bool ReleaseAbilityBehavior::SelectAbilityToRelease(AgentEntity* agent) {
  AbilityManager* abilities = agent ? agent->abilityManager() : nullptr;
  if (abilities == nullptr) return false;
  // Small skills in turn from the last finished one: positions k .. n, so
  // position 0 comes again at the end (twice when k is 0). The normal ones'
  // test asks for the agent afresh once the small skills' target search may
  // have run authored selectors.
  // Quiet while nothing authored has run: every readiness test so far said no
  // with no condition to ask. The agent, and what each readiness test reads,
  // then stand as they were.
  bool quiet = true;
  if (IsEnableRelese(*agent, ReleasableAbilityType::Little)) {
    const std::vector<ReleasableAbility*>& c = AbilitiesToRelease(*abilities, ReleasableAbilityType::Little);
    const auto n = static_cast<std::int32_t>(c.size());
    if (n > 0) {
      // A single skill is always the first: its two divisions are spared.
      const std::int32_t k = n == 1 ? 0 : ((m_lastReleaseLittleIndex % n) + n) % n;
      for (std::int32_t i = k; i <= n; ++i) {
        // Position 0 again, its first test said no and nothing has run since
        // that could make it say yes.
        if (i == n && k == 0 && quiet) break;
        ReleasableAbility* entry = c[static_cast<std::size_t>(i % n)];
        const bool ready = entry->IsEnableRelese();
        if (entry->config() && entry->config()->condition) quiet = false;
        if (!ready) continue;
        quiet = false;
        AgentEntity* target = FindTarget(entry);
        if (target == nullptr) continue;
        TryReleaseAbility(entry, target);
        return true;
      }
    }
  }
  if (quiet ? IsEnableRelese(*agent, ReleasableAbilityType::Normal) : IsEnableRelese(ReleasableAbilityType::Normal)) {
    const std::vector<ReleasableAbility*>& c = AbilitiesToRelease(*abilities, ReleasableAbilityType::Normal);
    for (ReleasableAbility* entry : c) {
      if (!entry->IsEnableRelese()) continue;
      AgentEntity* target = FindTarget(entry);
      if (target == nullptr) continue;
      TryReleaseAbility(entry, target);
      return true;
    }
  }
  return m_currentTryAbility.instanceId() != 0 || m_currentReleasableAbility.instanceId() != 0;
}

const std::vector<ReleasableAbility*>& ReleaseAbilityBehavior::GetAbilityToRelease(
    const std::vector<ReleasableAbility*>& list) {
  TopPriorityAbilities top(abilitiesToRelease);
  for (ReleasableAbility* ability : list) top.Offer(ability);
  return abilitiesToRelease;
}

const std::vector<ReleasableAbility*>& ReleaseAbilityBehavior::AbilitiesToRelease(const AbilityManager& abilities,
                                                                                  ReleasableAbilityType type) {
  TopPriorityAbilities top(abilitiesToRelease);
  const IndexCopy* copy = IndexCopyOf(abilities, type);
  if (copy == nullptr) {
    abilities.VisitReleasableAbilitiesWithType(type, [&top](ReleasableAbility* ability) { top.Offer(ability); });
    return abilitiesToRelease;
  }
  // The live entries, as the manager's walk offers them.
  for (std::size_t i = 0; i < copy->count; ++i) {
    ReleasableAbility* ability = copy->entries[i].Get();
    if (ability && !ability->destroied()) top.Offer(ability);
  }
  return abilitiesToRelease;
}

const ReleaseAbilityBehavior::IndexCopy* ReleaseAbilityBehavior::IndexCopyOf(const AbilityManager& abilities,
                                                                             ReleasableAbilityType type) {
  IndexCopy* copy = type == ReleasableAbilityType::Little   ? &m_littleIndex
                    : type == ReleasableAbilityType::Normal ? &m_normalIndex
                                                            : nullptr;
  if (copy == nullptr) return nullptr;
  if (m_indexRevision != AbilityManager::typedIndexRevision() || m_indexManager != &abilities) CopyIndexes(abilities);
  return copy->copied ? copy : nullptr;
}

void ReleaseAbilityBehavior::CopyIndexes(const AbilityManager& abilities) {
  const auto fill = [&abilities](IndexCopy& to, ReleasableAbilityType of) {
    const auto entries = abilities.TypedEntries(of);
    to.copied = entries.size() <= std::size(to.entries);
    to.count = to.copied ? static_cast<std::uint8_t>(entries.size()) : 0;
    for (std::size_t i = 0; i < std::size(to.entries); ++i) to.entries[i] = i < to.count ? entries[i] : AbilityRef{};
  };
  fill(m_littleIndex, ReleasableAbilityType::Little);
  fill(m_normalIndex, ReleasableAbilityType::Normal);
  m_indexRevision = AbilityManager::typedIndexRevision();
  m_indexManager = &abilities;
}

bool ReleaseAbilityBehavior::CheckAndMoveToReleaseAbilityPosition(const ReleasableAbility* ability,
                                                                  AgentEntity* target) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || ability == nullptr || !ability->config()) return false;
  // A release without a target needs no walk.
  if (target == nullptr) return true;
  const ReleasableAbilityConfigAsset& config = *ability->config();
  EntityMovementControl* move = agent->movementControl();
  const Vector2 v = target->position() - agent->position();
  const float range = config.maxReleseDistance;
  const float d = agent->OutlineDistance(target);
  agent->SetRotation(v);
  if (move == nullptr) return false;
  if (range > 0.0f && d > range) {
    const float now = Now();
    if (m_lastDetermineMoveDistinationTime != 0.0f &&
        !FloatUtil::LargerThan(now - m_lastDetermineMoveDistinationTime, kMoveDecisionSeconds, 4)) {
      return false;
    }
    m_lastDetermineMoveDistinationTime = now;
    const float trackDistance = range + agent->radius + target->radius;
    if (range > 8.0f) {
      move->TrackTarget(target, trackDistance);
      return false;
    }
    if (d > 8.0f) move->TrackTarget(target, trackDistance);
    if (d > 4.0f) {
      const Vector2 empty = target->agentState() ? target->agentState()->nearbyEmptyDirection : Vector2{};
      move->MoveToDestination(target->position() + empty * range * 0.9f, 0.1f);
      return false;
    }
    move->StopTrackTarget();
    GameWorld* world = agent->world();
    const float a = FloatUtil::Divide(180.0f, range, 6);
    const float theta = world ? world->GetRandom(-a, a) : 0.0f;
    const Vector2 away = FloatUtil::Normalize(agent->position() - target->position());
    const Vector2 turned = fw::CoordinateSystem2D::rotate(fw::rotation2::GetRotation2FromDegree(theta), away);
    Vector2 destination = target->position() + turned * (range * 0.6f);
    GameScene* scene = GameScene::activedScene;
    if (scene && scene->sceneConfig) destination = scene->FixPositionInScene(destination, agent->radius);
    move->MoveToDestination(destination, 0.1f);
    return false;
  }
  if (range > 0.0f) move->StopTrackTarget();
  if (d <= 0.2f || config.maxReleseDegree <= 0.0f) return true;
  const Vector2 unit = FloatUtil::Normalize(v);
  const Vector2 forward = agent->forward();
  const float dot = unit.x * forward.x + unit.y * forward.y;
  const double cone = std::cos(static_cast<double>(config.maxReleseDegree * 0.017453292f));
  if (static_cast<double>(dot) > cone) return true;
  // Facing is left or right only: the cone is reached on the target's row.
  move->MoveToDestination({agent->position().x, target->position().y}, 0.01f);
  return false;
}

bool ReleaseAbilityBehavior::ReleseAbility(ReleasableAbility* ability, const GameDataValue& target,
                                           const ReleaseAbilityArg& arg) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || ability == nullptr) return false;
  StopCurrentRelesingAbility();
  if (EntityMovementControl* move = agent->movementControl()) move->StopAllMotion();
  StopDirector(*agent);
  m_currentReleasableAbility = ability;
  currentTarget = target;
  GameEntity* entity = target.GetEntity();
  if (entity != nullptr && entity != agent) agent->SetRotation(entity->position() - agent->position());
  if (GameWorld* world = agent->world()) {
    world->worldEventManager().DispatchAgentEvent(agent, BeforeReleasableAbilityEvent{ability, entity});
  }
  // The listeners may have removed the ability or started another release.
  ability = m_currentReleasableAbility.Get();
  if (ability == nullptr) return false;
  ability->ReleseAbility(currentTarget, nullptr, arg);
  ability = m_currentReleasableAbility.Get();
  if (ability == nullptr || !ability->isReleasing) return false;
  const float cost = ability->GetManaCost();
  if (cost <= 0.0f) return true;
  if (noReleaseManaCostCount > 0) {
    --noReleaseManaCostCount;
  } else if (AgentStateBehavior* state = agent->agentState()) {
    state->ReduceMp(cost);
  }
  return true;
}

AgentEntity* ReleaseAbilityBehavior::FindTarget(const ReleasableAbility* ability) {
  if (ability == nullptr || !ability->config()) return nullptr;
  const ReleasableAbilityConfigAsset& config = *ability->config();
  if (config.abilityTarget) return AutoFindEnemyTarget(config);
  return FindTarget(config.targetSelector.get());
}

AgentEntity* ReleaseAbilityBehavior::FindTarget(SingleAgentSelector* selector) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || selector == nullptr) return nullptr;
  const std::vector<AgentEntity*>* candidates = nullptr;
  if (selector->filter && selector->filter->campRalation == CampRalation::Hostile) {
    if (AgentEntity* locked = lockedEnemy.Get()) return locked;
    candidates = &GetEnemyAgentsInView();
  } else {
    GameWorld* world = agent->world();
    if (world == nullptr || world->agentManager() == nullptr) return nullptr;
    candidates = &world->agentManager()->GetAllAgentsInScene();
  }
  if (candidates->empty()) return nullptr;
  return selector->GetAgent(*candidates, agent->agentContext());
}

AgentEntity* ReleaseAbilityBehavior::AutoFindEnemyTarget(const ReleasableAbilityConfigAsset& config) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return nullptr;
  // The taunt's enemy, whatever its state.
  if (AgentEntity* locked = lockedEnemy.Get()) return locked;
  // The nearest is kept as the searches find them, without their lists.
  if (config.maxReleseDistance > 0.0f) {
    NearestAgent inRange(*agent);
    inRange.VisitOverlapping(CircleAround(*agent, config.maxReleseDistance), getEnemyFilter(), agent->agentContext());
    if (inRange.best() != nullptr) return inRange.best();
  }
  const bool emptyAround = config.abilityTarget &&
                           config.abilityTarget->findType == ReleasableAbilityTargetSelector::FindType::EmptyAround;
  if (!emptyAround) {
    NearestAgent inView(*agent);
    VisitEnemyAgentsInView(inView);
    return inView.best();
  }
  const std::vector<AgentEntity*>& c = GetEnemyAgentsInView();
  return c.empty() ? nullptr : GetEmptyAgent(c);
}

AgentEntity* ReleaseAbilityBehavior::GetNearsetAgent(const std::vector<AgentEntity*>& list) const {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return nullptr;
  NearestAgent nearest(*agent);
  for (AgentEntity* candidate : list) nearest.Visit(candidate);
  return nearest.best();
}

const std::vector<AgentEntity*>& ReleaseAbilityBehavior::GetEnemyAgentsInView() {
  agentsInRegion.clear();
  RegionUtil::AgentCollector collect(agentsInRegion);
  VisitEnemyAgentsInView(collect);
  return agentsInRegion;
}

template <class Visitor>
void ReleaseAbilityBehavior::VisitEnemyAgentsInView(Visitor& visitor) {
  AgentEntity* agent = hostAgent();
  GameWorld* world = agent ? agent->world() : nullptr;
  if (agent == nullptr || world == nullptr || world->agentManager() == nullptr) return;
  const float view = agent->viewDistance();
  if (agent->infiniteViewDistance > 0 || view <= 0.0f) {
    // The filter in the agent's own context, resolved once for all candidates
    // rather than per candidate: the agent acts and is left out itself, and
    // the context's locked camp stands. The filter has no further tests that
    // would read the context, and the resolved context has no host agent.
    // The agents in the scene are walked as GetAllAgentsInScene lists them,
    // with the camp and the distance asked four at a time first and the cheap
    // tests next: they only read, so their order decides nothing.
    static InvokeContext resolved;
    resolved.lockHostileCamp = agent->agentContext().lockHostileCamp;
    const GameScene* scene = GameScene::activedScene;
    if (scene == nullptr) return;
    const AgentTargetFilter& filter = getEnemyFilter();
    const AgentTargetFilter::CampTest camp = filter.CampTestFor(resolved.lockHostileCamp, agent);
    const auto passing = [&camp](const AgentLanes& lanes) { return camp.PassingLanes(lanes); };
    if constexpr (std::is_same_v<Visitor, NearestAgent>) {
      // The nearest but the agent itself, ranked without the walk: when it
      // passes the cheap tests it is what the walk would keep.
      if (visitor.best() == nullptr) {
        RegionUtil::LeastRanked least;
        world->agentManager()->ReadLiveAgents(passing, [&](GameEntity* const(&agents)[4], unsigned lanes) {
          unsigned self = 0;
          const FloatLanes distances = visitor.Distances(agents, lanes, self);
          lanes &= ~self;
          if (lanes != 0) least.Offer(agents, lanes, distances);
        });
        if (least.ordered) {
          if (least.entity == nullptr) return;
          AgentEntity* candidate = least.entity->AsAgent();
          if (scene->PositionInScene(candidate->position()) && filter.FilterAgent(candidate, resolved, agent, nullptr)) {
            visitor.Visit(candidate);
            return;
          }
        }
      }
    }
    const auto unwanted = [&visitor](GameEntity* const(&entities)[4], unsigned lanes) {
      return RegionUtil::UnwantedLanesOf(visitor, entities, lanes);
    };
    world->agentManager()->VisitLiveAgents(passing, unwanted, [&](AgentEntity& candidate) {
      if (&candidate == agent || !visitor.Wants(&candidate)) return true;
      if (!scene->PositionInScene(candidate.position())) return true;
      if (!filter.FilterAgent(&candidate, resolved, agent, nullptr)) return true;
      return visitor.Visit(&candidate);
    });
    return;
  }
  if constexpr (std::is_same_v<Visitor, NearestAgent>) {
    visitor.VisitOverlapping(CircleAround(*agent, view), getEnemyFilter(), agent->agentContext());
  } else {
    RegionUtil::VisitOverlappingAgents(CircleAround(*agent, view), &getEnemyFilter(), agent->agentContext(), visitor);
  }
}

AgentEntity* ReleaseAbilityBehavior::GetEmptyAgent(const std::vector<AgentEntity*>& list) const {
  AgentEntity* agent = hostAgent();
  const GameWorld* world = agent ? agent->world() : nullptr;
  const ConfigManager* configs = world ? world->configs() : nullptr;
  const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
  const float maxNearByCount = common ? common->maxNearByCount : 0.0f;
  AgentEntity* best = nullptr;
  std::int32_t bestCount = 0;
  float bestDist = std::numeric_limits<float>::max();
  for (AgentEntity* e : list) {
    const float dist = FloatUtil::Distancesq(e->position(), agent->position(), 6);
    const std::int32_t n = e->agentState() ? e->agentState()->nearbyEnemyCount() : 0;
    const bool crowded = maxNearByCount < static_cast<float>(bestCount) && n < bestCount;
    if (best == nullptr || crowded || dist < bestDist) {
      best = e;
      bestCount = n;
      bestDist = dist;
    }
  }
  return best;
}

bool ReleaseAbilityBehavior::IsReleasingAbility() const {
  const ReleasableAbility* ability = currentReleasableAbility();
  return ability != nullptr && ability->isReleasing;
}

bool ReleaseAbilityBehavior::IsCharging() const {
  AgentEntity* agent = hostAgent();
  return IsReleasingAbility() && agent != nullptr && PlaysChargingBehavior(*agent);
}

void ReleaseAbilityBehavior::StopCurrentRelesingAbility() {
  ReleasableAbility* ability = currentReleasableAbility();
  m_currentReleasableAbility = nullptr;
  if (ability != nullptr && ability->isReleasing) ability->StopReleseAbility();
}

void ReleaseAbilityBehavior::OnEvent(const FinishReleseAbilityEvent& finished) {
  const ReleasableAbility* ability = finished.ability.Get();
  AgentEntity* agent = hostAgent();
  if (ability == nullptr || agent == nullptr) return;
  switch (ability->abilityType()) {
    case ReleasableAbilityType::Normal: {
      const GameWorld* world = agent->world();
      const ConfigManager* configs = world ? world->configs() : nullptr;
      const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
      const float weight = common ? common->rapidlyRateReduceCD : 0.0f;
      const float rapidly = agent->fightProperty().GetProperty(AgentPropertyType::RapidlyRate, 0.0f);
      const float pause = agent->GetAttackInterval() * (1.0f - rapidly * weight);
      m_nextNormalAbilityCDTime = Now() + (pause > 0.0f ? pause : 0.0f);
      break;
    }
    case ReleasableAbilityType::Little:
      ++m_lastReleaseLittleIndex;
      m_nextLittleAbilityCDTime = Now() + kLittlePauseSeconds;
      break;
    default:
      break;
  }
}

void ReleaseAbilityBehavior::FinishPreAnimationClient() {
  AgentEntity* agent = hostAgent();
  GameWorld* world = agent ? agent->world() : nullptr;
  RepresentWorld* view = world ? world->view() : nullptr;
  if (agent == nullptr || view == nullptr || agent->GetAgentRepresent() == nullptr || (world && world->noRepresent())) {
    return;
  }
  view->FinishPreAnimation(*agent);
}

}  // namespace GameLogic
