#include "battle/agents/AgentAI.h"

#include <algorithm>

#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/FloatUtil.h"

namespace GameLogic {

namespace {

constexpr float kDecisionInterval = 0.1f;

// The agent's timeline player has a current behaviour to let play out.
bool PlaysBehavior(const AgentEntity& agent) {
  const TimeLineBehavior* timeline = agent.timeLineBehavior();
  return timeline != nullptr && timeline->currentBehavior() != nullptr;
}

}  // namespace

void AgentAI::OnCreated() {
  AgentBehavior::OnCreated();
  Active = true;
}

void AgentAI::OnUpdate() {
  const float now = GameTime::currentWorldTime();
  if (fw::FloatUtil::LargerThan(m_lastMakeDecisionTime + kDecisionInterval, now, 4)) return;
  GameEntity* host = hostEntity();
  if (!Active || host == nullptr || host->stopedUpdate) return;
  if (DoAIBehavior()) m_lastMakeDecisionTime = now;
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
  if (!s_confusionTargetSelector) {
    const ConfigManager* configs = ConfigManager::Instance();
    const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
    if (common) s_confusionTargetSelector = common->confusionTargetSelector.shared();
  }
  GameWorld* world = GameWorld::activedWorld();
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
  if (LocalBattleLog* log = LocalBattleLog::Instance()) {
    log->PushLogFormat("PushLogFormat MakeDecision {0}", agent ? agent->entityId() : 0u);
  }
  if (AgentAI::DoAIBehavior()) return true;
  ReleaseAbilityBehavior* own = agent->releaseAbilityBehavior();
  if (PlaysBehavior(*agent) || (own && own->IsReleasingAbility()) || HandleConfusion()) return true;
  if (stopReleaseAbility) return false;
  AgentAIBehavior* behavior = releaseAbilityAIBehavior();
  return behavior != nullptr && behavior->DoAIBehavior();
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
