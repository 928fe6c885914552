/*
 * Learns the host agent's abilities by attaching them as components, and files each releasable one
 * under its type and, if it has one, its name. A separate record keeps the type and name used at
 * filing, and removal goes by that record. Lookups by config, type or name read the indexes, while
 * the filtered and full lists ask the agent's components. Code that changes the typed index also
 * advances the revision shared by all managers, which tells holders of a copied or borrowed index
 * to read it again.
 */
#include "battle/agents/AbilityManager.h"

#include <algorithm>

#include "battle/agents/AgentEntity.h"
#include "battle/world/GameDebug.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

// Starts from empty indexes; the revision moves because clearing the typed index ends the validity
// of spans taken from it.
void AbilityManager::OnCreated() {
  AgentBehavior::OnCreated();
  namedReleasableAbilities.clear();
  typedReleasableAbilities.clear();
  ++s_typedIndexRevision;
  m_filed.clear();
}

ReleasableAbility* AbilityManager::LearnReleasableAbility(std::shared_ptr<const ReleasableAbilityConfigAsset> config) {
  AgentEntity* agent = hostAgent();
  if (!config) {
    GameDebug::ErrorLog("AbilityManager.LearnReleasableAbility {0}: no config", agent ? agent->entityId() : 0u);
    return nullptr;
  }
  if (agent == nullptr || agent->isDestried()) return nullptr;
  // Type and name are copied out now because the config pointer is moved into the new component
  // below.
  const ReleasableAbilityType type = config->abilityType;
  const std::string name = config->abilityName;
  ReleasableAbility* ability =
      agent->AddBehavior<ReleasableAbility>(AbilityConfigArg<ReleasableAbilityConfigAsset>(std::move(config)));
  if (ability == nullptr) return nullptr;
  const auto slot = static_cast<std::size_t>(type);
  // The type's value is its slot, so the table grows to reach it: with two slots, a type of value
  // 3 resizes it to four, leaving slot 2 as an empty list.
  if (slot >= typedReleasableAbilities.size()) typedReleasableAbilities.resize(slot + 1);
  typedReleasableAbilities[slot].emplace_back(ability);
  ++s_typedIndexRevision;
  if (!name.empty()) namedReleasableAbilities[name].emplace_back(ability);
  // An unnamed ability is recorded too, with an empty name that tells Unfile to skip the name
  // index.
  m_filed.push_back({ability, name, type});
  return ability;
}

PassiveAbility* AbilityManager::LearnPassiveAbility(std::shared_ptr<const PassiveAbilityConfigAsset> config) {
  AgentEntity* agent = hostAgent();
  if (!config || agent == nullptr || agent->isDestried()) return nullptr;
  GameDebug::DebugLog("LearnPassiveAbility {0} {1}", agent->entityId(), config->abilityId);
  // With level 3 learned, the same id is refused at level 2 or 3 and accepted at level 4, which is
  // then added beside the old one. A config with an empty id skips this test and can be learned
  // repeatedly.
  if (!config->abilityId.empty()) {
    for (const PassiveAbility* learned : GetAllPassiveAbility()) {
      const auto& other = learned->config();
      if (other && other->abilityId == config->abilityId && other->level >= config->level) {
        GameDebug::DebugLog("LearnPassiveAbility faild {0} {1}", agent->entityId(), config->abilityId);
        return nullptr;
      }
    }
  }
  PassiveAbility* passive =
      agent->AddBehavior<PassiveAbility>(AbilityConfigArg<PassiveAbilityConfigAsset>(std::move(config)));
  // While passives are disabled the new one is attached but left inactive;
  // DisablePassiveAbility(false) activates it later.
  if (passive && !disablePassiveAbility) passive->Active();
  return passive;
}

// Configs are compared by address, so an equal copy of a learned config finds nothing.
ReleasableAbility* AbilityManager::GetReleasableAbility(const ReleasableAbilityConfigAsset* config) const {
  if (config == nullptr) return nullptr;
  const Index* index = TypedIndex(config->abilityType);
  if (index == nullptr) return nullptr;
  for (const auto& entry : *index) {
    ReleasableAbility* ability = entry.Get();
    if (ability && !ability->destroied() && ability->config().get() == config) return ability;
  }
  return nullptr;
}

const AbilityManager::AbilityList& AbilityManager::GetReleasableAbility(const ReleasableAbilityFilter& filter) const {
  // Cleared before the host test, so a manager without an agent returns an empty list and not
  // another manager's last result.
  tempAbilities.clear();
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return tempAbilities;
  // Read into the shared list first: the filter's checks run no query of this kind.
  agent->GetBehaviors(tempAbilities, false);
  std::erase_if(tempAbilities, [&](const ReleasableAbility* ability) { return !filter.Check(*ability); });
  return tempAbilities;
}

// Skips entries whose ability is gone or destroyed, which may still sit in an index. An index
// holding only such entries gives null, just as a missing one does, so callers need a single test.
const AbilityManager::AbilityList* AbilityManager::LiveOf(const Index* index, AbilityList& out) {
  out.clear();
  if (index == nullptr) return nullptr;
  for (const auto& entry : *index) {
    ReleasableAbility* ability = entry.Get();
    if (ability && !ability->destroied()) out.push_back(ability);
  }
  return out.empty() ? nullptr : &out;
}

const AbilityManager::AbilityList* AbilityManager::GetReleasableAbilityWithName(const std::string& name) const {
  const auto it = namedReleasableAbilities.find(name);
  return LiveOf(it == namedReleasableAbilities.end() ? nullptr : &it->second, namedResult);
}

const AbilityManager::AbilityList* AbilityManager::GetReleasableAbilityWithType(ReleasableAbilityType type) const {
  return LiveOf(TypedIndex(type), typedResult);
}

const AbilityManager::AbilityList& AbilityManager::GetAllReleasableAbility() const {
  releasableAbilities.clear();
  if (AgentEntity* agent = hostAgent()) agent->GetBehaviors(releasableAbilities, false);
  return releasableAbilities;
}

const std::vector<PassiveAbility*>& AbilityManager::GetAllPassiveAbility() const {
  passiveAbilities.clear();
  if (AgentEntity* agent = hostAgent()) agent->GetBehaviors(passiveAbilities, false);
  return passiveAbilities;
}

// Finds the ability's record by instance id and drops it from the lists named there. An ability
// with no record, such as one already unfiled, changes nothing.
void AbilityManager::Unfile(const ReleasableAbility* ability) {
  const auto filed = std::find_if(m_filed.begin(), m_filed.end(),
                                  [&](const Filed& f) { return f.ability.instanceId() == ability->GetInstanceID(); });
  if (filed == m_filed.end()) return;
  const auto drop = [&](Index& index) {
    std::erase_if(index, [&](const auto& entry) { return entry.instanceId() == ability->GetInstanceID(); });
  };
  if (!filed->name.empty()) {
    const auto named = namedReleasableAbilities.find(filed->name);
    if (named != namedReleasableAbilities.end()) drop(named->second);
  }
  const auto slot = static_cast<std::size_t>(filed->type);
  if (slot < typedReleasableAbilities.size()) drop(typedReleasableAbilities[slot]);
  ++s_typedIndexRevision;
  // Erased last, since the name and type above are read through this iterator.
  m_filed.erase(filed);
}

void AbilityManager::RemoveReleasableAbility(ReleasableAbility* ability) {
  if (ability == nullptr) return;
  // Unfiled before it is destroyed, so code run by the destruction no longer finds it through the
  // indexes.
  Unfile(ability);
  ability->DestroyBahevior();
}

void AbilityManager::RemoveAllAbilities() {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return;
  // Walks copies: a release that ends here runs authored code that may
  // learn or remove abilities.
  const AbilityList releasable = GetAllReleasableAbility();
  for (ReleasableAbility* ability : releasable) ability->DestroyBahevior();
  namedReleasableAbilities.clear();
  typedReleasableAbilities.clear();
  ++s_typedIndexRevision;
  m_filed.clear();
  const std::vector<PassiveAbility*> passives = GetAllPassiveAbility();
  for (PassiveAbility* passive : passives) passive->DestroyBahevior();
}

void AbilityManager::DisablePassiveAbility(bool disable) {
  // Set before the walk, so a passive learned by code that the walk runs already follows the new
  // setting. The walk uses a copy because learning a passive refills the shared list.
  disablePassiveAbility = disable;
  const std::vector<PassiveAbility*> passives = GetAllPassiveAbility();
  for (PassiveAbility* passive : passives) {
    if (passive->destroied()) continue;
    if (!disable) {
      passive->Active();
    } else if (passive->actived) {
      passive->DisActive();
    }
  }
}

}  // namespace GameLogic
