// The authored recipe of an object that skills and scene rules create: its look,
// its tag and the creation configs that equip the new entity, run in list order
// by whoever makes it. The recipe shares its configs with every copy; the
// creator never changes them (a homing move only clamps its own stop distance
// once). The reference through which actions find a recipe, in a shared asset
// or in the context's variable configs, lives here too. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/world/GameEntityTag.h"
#include "framework/data/AssetReader.h"
#include "framework/data/ClassRegistry.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

class GameEntity;
class InvokeContext;

// One feature given to a freshly made entity, once, in the creator's context.
// Authored by "$type" and shared by every entity made from the recipe.
class ICreateEntityConfig : public fw::JsonSerializable {
 public:
  virtual void OnInit(GameEntity* gameEntity, InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct EntityObjectConfig {
  view::RepresentAsset representAsset;
  GameEntityTag tag = static_cast<GameEntityTag>(0);
  std::vector<fw::AssetRef<ICreateEntityConfig>> configs;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("representAsset", self.representAsset);
    v("tag", self.tag);
    v("configs", self.configs);
  }
};

class EntityObjectConfigAsset : public fw::JsonSerializable {
 public:
  EntityObjectConfig entityObject;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("entityObject", self.entityObject);
  }
};

struct EntityObjectConfigReference {
  fw::AssetRef<EntityObjectConfigAsset> configAsset;
  // 0 or less: `configAsset`; n > 0: the n-th (1-based) variable config of the context.
  std::int32_t variableIndex = 0;

  // Null for a missing asset, a missing variable list or an entry that is no
  // recipe asset. The result keeps its asset alive.
  std::shared_ptr<const EntityObjectConfig> GetObjectConfig(const InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("configAsset", self.configAsset);
    v("variableIndex", self.variableIndex);
  }
};

}  // namespace GameLogic
