// The world's managers: the agent registry (AgentManager.h), the level
// statistics (LevelStatistics.h), the collision world (PhysicalWorld.h) and the
// script-facing command interface, which turns player decisions into input
// commands for its world's processor (InputCmdProcessor.h). Each is started and
// disposed by the world in the fixed order of the world's start and disposal.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "battle/actions/ActionContextData.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/ReleasableAbilityType.h"
#include "battle/world/GameManager.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/LevelStatistics.h"
#include "battle/world/PhysicalWorld.h"
#include "framework/data/JsonPath.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class InputCommanInterface : public GameManager, public platform::lua::ScriptObject {
 public:
  using GameManager::GameManager;
  void Start() override {}
  void DisposeManager() override {}

  // Each issues one command to the world's processor; it runs in the next tick.
  // `preUltimate` has no effect.
  void ReleaseAbility(std::uint32_t entity, ReleasableAbilityType type, std::int32_t index, bool preUltimate);
  void ReleaseAbilityWithArg(std::uint32_t entity, ReleasableAbilityType type, std::int32_t index,
                             const ReleaseAbilityArg& arg);
  void FinishCurrentBehavior(std::uint32_t entity);
  void AddGold(std::int32_t campId, std::int32_t addtionValue);
  // Camp abilities do not go through the command record: this issues nothing.
  void ReleasePlayerAbility(std::int32_t camp, std::int32_t index, const ReleaseAbilityArg& arg);

  // The command of id 1 to 4 with the fields the JSON object names; none for
  // any other id, and none with a logged error for a text that is not such an
  // object or a field of the wrong kind.
  static std::unique_ptr<IInputCommand> ToInputCommand(std::int32_t id, std::string_view jsonData);
  // As above on an object of a parsed record; a field of the wrong kind (or a
  // float past the float range) raises fw::JsonFieldError naming its place
  // under `path`.
  static std::unique_ptr<IInputCommand> ToInputCommand(std::int32_t id, const input_json::Document& doc,
                                                       const input_json::Node& jsonData, const fw::JsonPath& path);

 private:
  void Issue(std::shared_ptr<IInputCommand> command);
};

}  // namespace GameLogic
