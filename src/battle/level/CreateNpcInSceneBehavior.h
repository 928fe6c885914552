// A scene component that puts an NPC agent into the running battle world at
// its own place and facing, for building test scenes: the NPC config's agent
// with the abilities listed here, whose AI may release its ultimate by itself.
// The scene sets its fields (authored as a record); CreateNpc is called by
// scripts or tools, never by the program. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "battle/level/NpcConfigAsset.h"
#include "framework/data/FieldAdapters.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;

class CreateNpcInSceneBehavior : public platform::engine::Component, public platform::lua::ScriptObject {
 public:
  std::shared_ptr<NpcConfigAsset> npcConfig;
  std::int32_t camp = 0;
  // The starting health as a fraction of the maximum; 0 or less keeps it full,
  // above 1 counts as 1.
  float hp = 0.0f;
  // Its releasable abilities are added to the NPC config's, its passive ones
  // replace them; the other lists are not read.
  AgentBehaviorConfig behavior;
  // Handed to the agent's battle AI.
  bool autoReleaseUltimateAbility = false;

  // None while no battle world runs or without an NPC config.
  AgentEntity* CreateNpc();
  // The fields a scene file sets, read as an authored record; what does not
  // read is logged with the file's name.
  void SetFields(std::string_view file, std::string_view fields);

  // The ability, effect, buff and AI classes must be complete where this is instantiated.
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    auto config = fw::SharedAssetField(self.npcConfig);
    v("npcConfig", config);
    v("camp", self.camp);
    v("hp", self.hp);
    v("behavior", self.behavior);
    v("autoReleaseUltimateAbility", self.autoReleaseUltimateAbility);
  }
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::CreateNpcInSceneBehavior, "CreateNpcInSceneBehavior");
