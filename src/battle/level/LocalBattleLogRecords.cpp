// The battle log's members that read the agents, the effects and the level: its
// per-tick entity dump (which stops at game over), its subscriptions to agent
// records and the lines it writes for them. They name records of the floors
// above the world, so they sit on the top floor beside the level.
#include <array>

#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/Buff.h"
#include "battle/level/GameLevel.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/text/Format.h"

namespace GameLogic {

void LocalBattleLog::OnUpdate() {
  const GameWorld* world = m_world;
  if (!world) return;
  if (world->gameLevel() && world->gameLevel()->gameOver) return;
  EntityManager& entities = *world->entityManager();
  fw::FormatTo(stringBuilder, "LocalBattleLog.OnUpdate : {0} {1}>>>>>>>>>>>>>>>>>>>>\n ",
               std::array<fw::FormatArg, 2>{world->worldTick, entities.EntityCount()});
  for (const GameEntity* entity : entities.Entites()) {
    fw::FormatTo(stringBuilder, "{0} position {1} toDestroy {2} ",
                 std::array<fw::FormatArg, 3>{entity->entityId(), Float2ToString(entity->position()),
                                              entity->toDestroy()});
    stringBuilder += kLineEnd;
  }
  WriteLog();
}

void LocalBattleLog::StartLog(GameWorld& world) {
  // A free function rather than this component: the world's dispatcher may
  // outlive the log, and a handler must never reach a log that has gone. The
  // dispatcher's host is never null.
  static constexpr void (*kOnDie)(AgentEntity*, const AgentDieEvent&) = [](AgentEntity* host,
                                                                            const AgentDieEvent& died) {
    if (LocalBattleLog* log = host->world()->battleLog()) log->OnDie(host, died);
  };
  static constexpr void (*kOnAfterMakeHurt)(AgentEntity*, const AfterMakeDamageEvent&) =
      [](AgentEntity* host, const AfterMakeDamageEvent& damage) {
        if (LocalBattleLog* log = host->world()->battleLog()) log->OnAfterMakeHurt(host, damage);
      };
  world.worldEventManager().agentEvent.RegsiterLitsener<AgentDieEvent>(AgentEvent::Die, kOnDie,
                                                                       EventDispatcheType::Syn);
  world.worldEventManager().agentEvent.RegsiterLitsener<AfterMakeDamageEvent>(
      AgentEvent::AfterMakeDamage, kOnAfterMakeHurt, EventDispatcheType::Syn);
}

void LocalBattleLog::LogAgentsFightProperty() {
  const GameWorld* world = m_world;
  if (!world || !world->agentManager()) return;
  // A copy: the dump writes to the debug log, whose hooks may query agents again.
  const std::vector<AgentEntity*> agents = world->agentManager()->GetAllAgentsList();
  for (const AgentEntity* agent : agents) PushLog(agent->DebugLogProperty());
  WriteLog();
}

void LocalBattleLog::LogAgentsState(const AgentEntity* agent) {
  if (agent) PushLog(agent->GetAgentDebugState());
}

void LocalBattleLog::OnDie(AgentEntity* host, const AgentDieEvent&) {
  fw::FormatTo(stringBuilder, "OnDie {0}: {1} ",
               std::array<fw::FormatArg, 2>{WorldTick(), host ? host->entityId() : 0u});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
}

void LocalBattleLog::OnAfterMakeHurt(AgentEntity* host, const AfterMakeDamageEvent& damage) {
  fw::FormatTo(stringBuilder, "OnAfterMakeHurt {0}: {1} ",
               std::array<fw::FormatArg, 2>{WorldTick(), host ? host->entityId() : 0u});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
  if (host) fw::FormatTo(stringBuilder, "S {0} ", std::array<fw::FormatArg, 1>{host->entityId()});
  if (const AgentEntity* target = damage.target.Get()) {
    fw::FormatTo(stringBuilder, "T {0} ", std::array<fw::FormatArg, 1>{target->entityId()});
  }
  fw::FormatTo(stringBuilder, "Damage {0} {1} ",
               std::array<fw::FormatArg, 2>{damage.damage.damageValue, damage.damage.damagefrom});
  stringBuilder += kLineEnd;
  WriteLog();
}

void LocalBattleLog::OnAddBuff(AgentEntity* host, const Buff& buff) {
  const std::uint32_t hostId = host ? host->entityId() : 0u;
  fw::FormatTo(stringBuilder, "OnAddBuff {0}: {1} {2}",
               std::array<fw::FormatArg, 3>{WorldTick(), hostId, buff.buffConfig()->buffName});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
  fw::FormatTo(stringBuilder, "Host:{0}", std::array<fw::FormatArg, 1>{hostId});
  stringBuilder += kLineEnd;
  WriteLog();
}

void LocalBattleLog::OnReleasableAbilityEvent(AgentEntity* host, const ReleasableAbilityEvent& released) {
  fw::FormatTo(stringBuilder, "OnReleasableAbilityEvent {0}:{1} ",
               std::array<fw::FormatArg, 2>{WorldTick(), host ? host->entityId() : 0u});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
  if (host) {
    const ReleasableAbility* ability = released.ability.Get();
    const std::string name = ability && ability->config() ? ability->config()->abilityName : std::string();
    fw::FormatTo(stringBuilder, "H:{0} Name:{1}", std::array<fw::FormatArg, 2>{host->entityId(), name});
  }
  if (const GameEntity* target = released.abilityTarget.Get()) {
    fw::FormatTo(stringBuilder, " T:{0}", std::array<fw::FormatArg, 1>{target->entityId()});
  }
  stringBuilder += kLineEnd;
  WriteLog();
}

}  // namespace GameLogic
