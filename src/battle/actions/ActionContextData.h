// The typed records that ability releases and area actions store in an invoke
// context for the selectors, getters and actions run on their behalf. Plain
// values copied in and out of the context; entities are held weakly.
#pragma once

#include <cstdint>

#include "battle/world/GameEntity.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace GameLogic {

// What a release was given: from a player command, the AI or an action.
struct ReleaseAbilityArg {
  std::uint32_t target = 0;
  platform::engine::Vector2 position;
  platform::engine::Vector2 direction;
  float radis = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("position", self.position);
    v("direction", self.direction);
    v("radis", self.radis);
  }
};

struct ReleaseAbilityContext {
  ReleaseAbilityArg arg;
  platform::engine::ObjectRef<GameEntity> target;
  // Seconds charged; 0 at release.
  float chargingDuration = 0.0f;
};

// The number of agents the current area action found.
struct MakeAoeContext {
  std::int32_t targetCount = 0;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::ReleaseAbilityArg, "GameLogic.ReleaseAbilityArg");
FW_TYPE_KEY(GameLogic::ReleaseAbilityContext, "GameLogic.ReleaseAbilityContext");
FW_TYPE_KEY(GameLogic::MakeAoeContext, "GameLogic.RunableAction+MakeAoeContext");
