// A scene component that puts an NPC agent into the running battle world at
// its own place and facing, for building test scenes. The scene sets its
// fields; CreateNpc is called by scripts or tools, never by the program.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/level/NpcConfigAsset.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"

namespace GameLogic {

class AgentEntity;

class CreateNpcInSceneBehavior : public platform::engine::Component {
 public:
  std::shared_ptr<NpcConfigAsset> npcConfig;
  std::int32_t camp = 0;
  // The starting health as a fraction of the maximum; 0 or less keeps it full,
  // above 1 counts as 1.
  float hp = 0.0f;

  // None while no battle world runs or without an NPC config.
  AgentEntity* CreateNpc();
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::CreateNpcInSceneBehavior, "CreateNpcInSceneBehavior");
