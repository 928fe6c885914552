#include "battle/agents/AgentAI.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

constexpr float kDecisionInterval = 0.1f;

// The agent's timeline player has a current behaviour to let play out.
bool PlaysBehavior(const AgentEntity& agent) {
  const TimeLineBehavior* timeline = agent.timeLineBehavior();
  return timeline != nullptr && timeline->currentBehavior() != nullptr;
}

// Releases the first ultimate ability the agent may release now at the target
// its search finds; false when none can go.
bool ReleaseReadyUltimate(AgentEntity& agent, ReleaseAbilityBehavior& release) {
  const AbilityManager* abilities = agent.abilityManager();
  const AbilityManager::AbilityList* ultimates =
      abilities ? abilities->GetReleasableAbilityWithType(ReleasableAbilityType::Ultimate) : nullptr;
  if (ultimates == nullptr) return false;
  // A copy: the search below may refill the manager's shared lists.
  const AbilityManager::AbilityList candidates = *ultimates;
  for (ReleasableAbility* ability : candidates) {
    if (!release.IsEnableRelese(ability)) continue;
    if (AgentEntity* target = release.FindTarget(ability)) return release.TryReleaseAbility(ability, target);
  }
  return false;
}

}  // namespace

void AgentAI::OnCreated() {
  AgentBehavior::OnCreated();
  Active = true;
}

// A decision is early while LargerThan(last + interval, now, 4) holds. That
// test turns from true to false once only as `now` grows, since the rounding
// never decreases as its input grows: the first time it is false splits the
// early times from the due ones. The deciders of one tick share their time, so
// the last answer is the one asked for again.
float AgentAI::NextDecisionTime(float lastDecisionTime) {
  thread_local std::uint32_t s_lastBits = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
  thread_local float s_lastAnswer = -std::numeric_limits<float>::infinity();
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(lastDecisionTime);
  if (bits == s_lastBits) return s_lastAnswer;
  const float due = lastDecisionTime + kDecisionInterval;
  const auto early = [due](float now) { return fw::FloatUtil::LargerThan(due, now, 4); };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float answer = due;
  if (std::isnan(due) || due == -kInfinity) {
    // Nothing is early.
    answer = -kInfinity;
  } else if (due != kInfinity) {
    // Start next to where the rounding turns, then walk to the exact float:
    // down until early (-inf always is), up until due (`due` itself is).
    answer = static_cast<float>(fw::FloatUtil::RoundToDouble(due, 4) - 0.00005);
    while (!early(answer)) answer = std::nextafter(answer, -kInfinity);
    while (early(answer)) answer = std::nextafter(answer, kInfinity);
  }
  s_lastBits = bits;
  s_lastAnswer = answer;
  return answer;
}

std::uint8_t AgentAI::PassWorkBit() const { return GameEntity::PassWork::WakeTime; }

void AgentAI::SetLastMakeDecisionTime(float time) {
  m_lastMakeDecisionTime = time;
  m_nextDecisionTime = NextDecisionTime(time);
  if (GameEntity* host = hostEntity()) host->SetPassWakeTime(m_nextDecisionTime);
}

void AgentAI::OnUpdate() {
  const float now = GameTime::currentWorldTime();
  if (now < m_nextDecisionTime) return;
  GameEntity* host = hostEntity();
  if (!Active || host == nullptr || host->stopedUpdate) return;
  if (DoAIBehavior()) SetLastMakeDecisionTime(now);
}

bool AgentAI::DoAIBehavior() {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || agent->IsDead()) return true;
  // Without a scene or its size there are no bounds to keep the agent inside.
  const GameScene* scene = GameScene::activedScene;
  if (scene == nullptr || !scene->sceneConfig || scene->PositionInScene(agent->position())) return false;
  const platform::engine::Vector2 size = scene->sceneConfig->size;
  if (EntityMovementControl* move = agent->movementControl()) {
    move->MoveToDestination(scene->GetSceneCenter(), 0.9f * std::min(size.x * 0.5f, size.y * 0.5f));
  }
  return true;
}

bool AgentAI::HandleConfusion() {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || !agent->CheackFlagState(AgentFlagState::Confusion)) return false;
  AbilityManager* abilities = agent->abilityManager();
  const auto* normals = abilities ? abilities->GetReleasableAbilityWithType(ReleasableAbilityType::Normal) : nullptr;
  if (normals == nullptr) return true;
  GameWorld* world = agent->world();
  if (!s_confusionTargetSelector) {
    const ConfigManager* configs = world ? world->configs() : nullptr;
    const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
    if (common) s_confusionTargetSelector = common->confusionTargetSelector.shared();
  }
  const auto count = static_cast<std::int32_t>(normals->size());
  // The draw is spent even for a single ability.
  const std::int32_t index = world ? world->GetRandom(0, count) : 0;
  ReleasableAbility* ability = (*normals)[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
  AgentEntity* target = s_confusionTargetSelector ? s_confusionTargetSelector->GetAgent(agent->agentContext()) : nullptr;
  ReleaseAbilityBehavior* behavior = agent->releaseAbilityBehavior();
  if (target == nullptr || behavior == nullptr || !behavior->IsEnableRelese(ability)) return true;
  behavior->TryReleaseAbility(ability, target, ReleaseAbilityArg{});
  return true;
}

AgentAIBehavior* CommonBattleAI::releaseAbilityAIBehavior() const {
  // A behaviour of an agent that is gone went with it.
  if (m_behaviorOwner.instanceId() != 0 && m_behaviorOwner.Get() == nullptr) return nullptr;
  return m_releaseAbilityAIBehavior;
}

void CommonBattleAI::SetReleaseAbilityAIBehavior(AgentAIBehavior* behavior) {
  m_releaseAbilityAIBehavior = behavior;
  m_behaviorOwner = behavior ? behavior->hostAgent() : nullptr;
}

bool CommonBattleAI::DoAIBehavior() {
  AgentEntity* agent = hostAgent();
  GameWorld* world = agent ? agent->world() : nullptr;
  if (LocalBattleLog* log = world ? world->battleLog() : nullptr) {
    log->PushLogFormat("PushLogFormat MakeDecision {0}", agent ? agent->entityId() : 0u);
  }
  if (AgentAI::DoAIBehavior()) return true;
  ReleaseAbilityBehavior* own = agent->releaseAbilityBehavior();
  if (PlaysBehavior(*agent) || (own && own->IsReleasingAbility()) || HandleConfusion()) return true;
  if (stopReleaseAbility) return false;
  if (autoReleaseUltimateAbility && own && ReleaseReadyUltimate(*agent, *own)) return true;
  AgentAIBehavior* behavior = releaseAbilityAIBehavior();
  if (behavior == nullptr) return false;
  // The agent's own behaviour need not test again what was just tested here.
  if (behavior == own) return own->DoAIBehaviorFor(*agent);
  return behavior->DoAIBehavior();
}

void FSMAI::OnCreated() {
  AgentAI::OnCreated();
  stateUpdateFuncs.clear();
  mainState.emplace(0);
}

void FSMAI::RegStateUpdateFunc(std::int32_t state, std::function<void()> function) {
  stateUpdateFuncs[state] = std::move(function);
}

std::unique_ptr<AgentAIBehavior> PatrolMakeDecisionConfig::GetAIBehavior() const {
  auto behavior = std::make_unique<AIBehavior>();
  behavior->config = this;
  return behavior;
}

}  // namespace GameLogic
