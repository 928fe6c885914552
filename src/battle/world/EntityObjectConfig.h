// The authored recipe of an object that skills and scene rules create: its look,
// its tag and the creation configs that equip the new entity, run in list order
// by whoever makes it. The recipe shares its configs with every copy; the
// creator never changes them. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "battle/world/GameEntityTag.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

class GameEntity;
class InvokeContext;

// One feature given to a freshly made entity, once, in the creator's context.
class ICreateEntityConfig {
 public:
  virtual ~ICreateEntityConfig() = default;
  virtual void OnInit(GameEntity* gameEntity, InvokeContext& context) = 0;
};

struct EntityObjectConfig {
  view::RepresentAsset representAsset;
  GameEntityTag tag = static_cast<GameEntityTag>(0);
  std::vector<std::shared_ptr<ICreateEntityConfig>> configs;
};

}  // namespace GameLogic
