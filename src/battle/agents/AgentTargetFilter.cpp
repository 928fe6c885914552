/*
 * Decides whether an agent may be picked as a target. The AgentTargetFilter overloads all end in
 * Passes and differ only in where the acting entity and the host agent come from. Passes turns
 * away null and destroyed targets, applies the camp block, then asks each authored IAgentFilter,
 * and the first refusal ends it. The classes after it are those authored conditions, and the last
 * function registers them under their names.
 */
#include "battle/agents/AgentTargetFilter.h"

#include <algorithm>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/context/InvokeContext.h"
#include "battle/effects/EffectHandle.h"
#include "battle/world/GameEntityState.h"
#include "config/GameLogicClass.h"

namespace GameLogic {

namespace {

// An empty list holds nothing, so an empty npcTypes accepts no agent, while an empty excludes list
// turns none away.
template <class T>
bool Holds(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// `hostAgent` gives the context's host agent, asked only when the camp test needs it.
template <class HostAgent>
bool Passes(const AgentTargetFilter& filter, AgentEntity* target, const InvokeContext& context, GameEntity* hostEntity,
            HostAgent hostAgent) {
  if (target == nullptr || target->isDestried()) return false;
  // With no camp relation set this whole block is skipped: the host itself, dead agents and
  // disappeared ones then pass, whatever the include flags say, unless an item below refuses them.
  if (filter.campRalation != CampRalation::None) {
    // A camp relation cannot be judged without an acting entity, so the target is refused. A
    // missing host agent is milder: only the self test falls away.
    if (hostEntity == nullptr) return false;
    // The tests only read, so their order changes no answer: the cheap ones
    // go first, and the camp turns half a crowd away before the flag look-up.
    // The host agent, not the acting entity: a projectile of the host still
    // must not pick the host.
    const AgentEntity* host = hostAgent();
    if (host && !filter.isIncludeSelf && target == host) return false;
    if (!filter.CampTestFor(context.lockHostileCamp, hostEntity).MayPass(*target)) return false;
    if (!filter.includeDead && target->IsDead()) return false;
    if (!filter.includeDisAppeared && target->CheackFlagState(AgentFlagState::Disappeared)) return false;
  }
  // All items must accept; empty references are passed over, and an empty list accepts.
  for (const fw::AssetRef<IAgentFilter>& item : filter.filters) {
    if (item && !item->FilterAgent(target, context)) return false;
  }
  return true;
}

}  // namespace

bool AgentTargetFilter::FilterAgent(GameEntity* target, const InvokeContext& context) const {
  AgentEntity* agent = target ? target->AsAgent() : nullptr;
  return agent && FilterAgent(agent, context);
}

// The context's current derivative stands as the acting entity whose camp is compared.
bool AgentTargetFilter::FilterAgent(AgentEntity* target, const InvokeContext& context) const {
  return FilterAgent(target, context, context.currentDerivative());
}

bool AgentTargetFilter::FilterAgent(AgentEntity* target, const InvokeContext& context, GameEntity* hostEntity) const {
  return Passes(*this, target, context, hostEntity, [&context] { return context.hostAgent(); });
}

// For callers that already hold the host agent: it is handed through as given and the context is
// not asked for it in the camp block.
bool AgentTargetFilter::FilterAgent(AgentEntity* target, const InvokeContext& context, GameEntity* hostEntity,
                                    const AgentEntity* hostAgent) const {
  return Passes(*this, target, context, hostEntity, [hostAgent] { return hostAgent; });
}

// This and the item filters below use `target` without a null test: Passes has already refused
// null before it calls them.
bool NpcTypeAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  const auto& config = target->agentConfig();
  return config && Holds(npcTypes, static_cast<NpcType>(config->npcType));
}

// An agent without a state part counts as not summoned, so it passes when isSummond is false.
bool SummondIAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  const AgentStateBehavior* state = target->agentState();
  return (state && state->isSummoned) == isSummond;
}

// The exclusions are independent and any one of them refuses. A null host agent or current target
// excludes nobody, since `target` is never null here.
bool IncludeIAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext& context) {
  if (excludeHostAgent && target == context.hostAgent()) return false;
  if (excludeCurrentTarget && target == context.currentTarget()) return false;
  if (excludeBuffHost) {
    // Without a current effect there is no buff host to leave out.
    const EffectHandle* effect = context.currentEffect().get();
    if (effect && static_cast<GameEntity*>(target) == effect->hostEntity()) return false;
  }
  return true;
}

// With `gender` true only the config value 0 passes, with false only the other values. A missing
// config is read as 0.
bool GenderIAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  const auto& config = target->agentConfig();
  const std::int32_t value = config ? config->gender : 0;
  return gender ? value == 0 : value != 0;
}

bool ArmCategoryFilter::IsMatch(ArmCategory category) const { return !Holds(excludes, category); }

bool ArmCategoryFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  return IsMatch(target->GetArmCategory());
}

bool ArmorTypeFilter::IsMatch(ArmorType type) const { return !Holds(excludes, type); }

bool ArmorTypeFilter::FilterAgent(AgentEntity* target, const InvokeContext&) {
  // The armor type is derived from the weapon: excluding Siege turns away agents with an Arrow
  // weapon.
  return IsMatch(GetArmorTypeFromWeapon(target->GetArmCategory().weaponType));
}

ArmorType ArmorTypeFilter::GetArmorTypeFromWeapon(WeaponType weapon) {
  switch (weapon) {
    case WeaponType::Sword:
      return ArmorType::Light;
    case WeaponType::Claymore:
      return ArmorType::Medium;
    case WeaponType::Axe:
      return ArmorType::Heavy;
    case WeaponType::Arrow:
      return ArmorType::Siege;
    case WeaponType::Rifle:
      return ArmorType::Hero;
    // Wand shares the result None with having no weapon, so excluding ArmorType::None turns both
    // away. With no default label, a compiler can warn when a new weapon type is not handled.
    case WeaponType::Wand:
    case WeaponType::None:
      break;
  }
  return ArmorType::None;
}

// Both limits are inclusive, and a limit of 0 or below is off. With minDistan 2 and maxDistan 0, a
// distance of 1.5 fails while 2 and 50 pass. Without a host agent there is nothing to measure
// from, so the target is refused.
bool DistanceIAgentFilter::FilterAgent(AgentEntity* target, const InvokeContext& context) {
  AgentEntity* host = context.hostAgent();
  if (host == nullptr) return false;
  const float d = centerDistance ? target->CenterDistance(host) : target->OutlineDistance(host);
  return (minDistan <= 0.0f || d >= minDistan) && (maxDistan <= 0.0f || d <= maxDistan);
}

// Items are registered with IAgentFilter as their base, while AgentTargetFilter, which holds them,
// sits beside that base under fw::JsonSerializable. A new item filter needs its own line here.
void RegisterAgentFilterClasses() {
  RegisterGameLogicClass<IAgentFilter, fw::JsonSerializable>("IAgentFilter");
  RegisterGameLogicClass<AgentTargetFilter, fw::JsonSerializable>("AgentTargetFilter");
  RegisterGameLogicClass<NpcTypeAgentFilter, IAgentFilter>("NpcTypeAgentFilter");
  RegisterGameLogicClass<SummondIAgentFilter, IAgentFilter>("SummondIAgentFilter");
  RegisterGameLogicClass<IncludeIAgentFilter, IAgentFilter>("IncludeIAgentFilter");
  RegisterGameLogicClass<GenderIAgentFilter, IAgentFilter>("GenderIAgentFilter");
  RegisterGameLogicClass<ArmCategoryFilter, IAgentFilter>("ArmCategoryFilter");
  RegisterGameLogicClass<ArmorTypeFilter, IAgentFilter>("ArmorTypeFilter");
  RegisterGameLogicClass<DistanceIAgentFilter, IAgentFilter>("DistanceIAgentFilter");
}

}  // namespace GameLogic
