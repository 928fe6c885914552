// The camp of an entity, attached when the entity is created; every entity
// carries one. Main thread only.
#pragma once

#include <cstdint>

#include "battle/world/AgentCountRevision.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/GameEntityTag.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class GameEntity;

class GameEntityState : public EntityBehavior, public platform::lua::ScriptObject {
 public:
  // Counted: the levels count the agents of each camp.
  CountedValue<std::int32_t> camp{0};

  std::int32_t GetCamp() const { return camp; }
  void SetCamp(std::int32_t value) { camp = value; }
  bool IsSelfCamp(std::int32_t other) const { return camp == other; }
  bool IsOhtherCamp(std::int32_t other) const { return camp != other; }
  // Self when both share a camp, else Hostile (never None).
  CampRalation GetCampRalation(const GameEntityState& other) const {
    return camp == other.camp ? CampRalation::Self : CampRalation::Hostile;
  }
  // Self when the target's camp is this camp, else Hostile; an entity without
  // camp state counts as camp 0.
  CampRalation GetCampRalation(const GameEntity* target) const;
};

}  // namespace GameLogic
