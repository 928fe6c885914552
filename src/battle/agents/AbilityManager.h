// The agent part that learns, indexes, finds and removes the agent's
// abilities: releasable ones indexed by type and by name (in learning order),
// and passive ones. A component of the agent; the abilities are components of
// the agent's entity, which owns them; the indexes hold them by ObjectRef, and
// an ability leaves them when it is removed or ends.
// The list queries (GetReleasableAbility(filter), GetAllReleasableAbility,
// GetAllPassiveAbility) return lists shared by all managers, refilled by the
// next call of the same query: read them at once or copy them.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AbilityManager : public AgentBehavior, public platform::lua::ScriptObject {
 public:
  using AbilityList = std::vector<ReleasableAbility*>;

  bool disablePassiveAbility = false;

  // A new manager's indexes never pass for those of one that went before it
  // at the same address.
  AbilityManager() { ++s_typedIndexRevision; }
  void OnCreated() override;

  // A new ability for the config; none, with an error entry, for no config.
  // The same config learned twice gives two abilities.
  ReleasableAbility* LearnReleasableAbility(std::shared_ptr<const ReleasableAbilityConfigAsset> config);
  // None for no config, or when a passive of the same abilityId and at least
  // the same level is learned.
  PassiveAbility* LearnPassiveAbility(std::shared_ptr<const PassiveAbilityConfigAsset> config);

  // The first ability of the config's type list whose config is this one.
  ReleasableAbility* GetReleasableAbility(const ReleasableAbilityConfigAsset* config) const;
  // Shared: every live ability that passes the filter, in component order.
  const AbilityList& GetReleasableAbility(const ReleasableAbilityFilter& filter) const;
  // The live abilities of the index, in learning order, in a list shared by
  // all managers and refilled by the next call of the same query; null when
  // the name or type has none.
  const AbilityList* GetReleasableAbilityWithName(const std::string& name) const;
  const AbilityList* GetReleasableAbilityWithType(ReleasableAbilityType type) const;
  // The abilities GetReleasableAbilityWithType lists, in its order, each
  // handed to visit(ReleasableAbility*) instead, without the shared list.
  template <class Visit>
  void VisitReleasableAbilitiesWithType(ReleasableAbilityType type, Visit&& visit) const {
    const Index* index = TypedIndex(type);
    if (index == nullptr) return;
    for (const auto& entry : *index) {
      ReleasableAbility* ability = entry.Get();
      if (ability && !ability->destroied()) visit(ability);
    }
  }
  // The entries of the type's index in learning order, those gone included;
  // empty for a type nothing was filed under. Valid while
  // typedIndexRevision() stands.
  std::span<const platform::engine::ObjectRef<ReleasableAbility>> TypedEntries(ReleasableAbilityType type) const {
    const Index* index = TypedIndex(type);
    if (index == nullptr) return {};
    return {index->data(), index->size()};
  }
  // Moves on with every change of any manager's typed indexes, so that a copy
  // of one holds while it stands.
  static std::uint64_t typedIndexRevision() { return s_typedIndexRevision; }
  const AbilityList& GetAllReleasableAbility() const;
  const std::vector<PassiveAbility*>& GetAllPassiveAbility() const;

  void RemoveReleasableAbility(ReleasableAbility* ability);
  void RemoveAllAbilities();
  void DisablePassiveAbility(bool disable);

 private:
  using Index = std::vector<platform::engine::ObjectRef<ReleasableAbility>>;
  // An ability leaves the indexes it was filed in, whatever its config says now.
  struct Filed {
    platform::engine::ObjectRef<ReleasableAbility> ability;
    std::string name;
    ReleasableAbilityType type = ReleasableAbilityType::None;
  };
  static const AbilityList* LiveOf(const Index* index, AbilityList& out);
  // Null for a type nothing was filed under.
  const Index* TypedIndex(ReleasableAbilityType type) const {
    const auto slot = static_cast<std::size_t>(type);
    return slot < typedReleasableAbilities.size() ? &typedReleasableAbilities[slot] : nullptr;
  }
  void Unfile(const ReleasableAbility* ability);

  // Kept in key order, so that walks over them are the same every run.
  std::map<std::string, Index> namedReleasableAbilities;
  // By type value: the AI asks for a type on nearly every decision.
  std::vector<Index> typedReleasableAbilities;
  std::vector<Filed> m_filed;

  static inline std::uint64_t s_typedIndexRevision = 1;
  static inline AbilityList tempAbilities;
  static inline AbilityList releasableAbilities;
  static inline std::vector<PassiveAbility*> passiveAbilities;
  static inline AbilityList namedResult;
  static inline AbilityList typedResult;
};

}  // namespace GameLogic
