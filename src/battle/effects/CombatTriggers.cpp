#include "battle/effects/CombatTriggers.h"

#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

void AgentDieTrigger::EffectIns::OnActive() {
  config = static_cast<const AgentDieTrigger*>(effectConfig);
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnDie>(*host, this);
}

void AgentDieTrigger::EffectIns::OnDie(const AgentDieEvent& died) {
  if (!Live()) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), died.killer.Get());
}

void KillAgentTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnKill>(*host, this);
}

void KillAgentTrigger::EffectIns::OnKill(const KillAgentEvent& kill) {
  if (!Live()) return;
  const auto& item = static_cast<const KillAgentTrigger&>(*effectConfig);
  AgentEntity* killed = kill.taret.Get();
  if (item.targetFilter && !item.targetFilter->FilterAgent(killed, Context())) return;
  const auto pin = Pin();
  item.action.RunActions(Context(), killed);
}

void CreateAgentTrigger::EffectIns::OnActive() {
  config = static_cast<const CreateAgentTrigger*>(effectConfig);
  if (GameWorld* world = GameWorld::activedWorld()) {
    m_subscription.OnWorldDispatcher<&EffectIns::OnCreate>(*world, GameWorldEvent::AfterCreateAgent, this,
                                                           EventDispatcheType::Asyn);
  }
}

void CreateAgentTrigger::EffectIns::OnCreate(const CreateAgentEvent& created) {
  if (!Live()) return;
  AgentEntity* agent = created.agent.Get();
  if (!config->agentFilter || !config->agentFilter->FilterAgent(agent, Context())) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), agent);
}

void GameOverEventTrigger::EffectIns::OnActive() {
  if (GameWorld* world = GameWorld::activedWorld()) {
    m_subscription.OnWorldDispatcher<&EffectIns::OnGameOver>(*world, GameWorldEvent::GameOver, this,
                                                             EventDispatcheType::Syn);
  }
}

void GameOverEventTrigger::EffectIns::OnGameOver(const GameOverEvent&) {
  if (!Live()) return;
  const auto pin = Pin();
  static_cast<const GameOverEventTrigger&>(*effectConfig).actoin.RunActions(Context());
}

}  // namespace GameLogic
