#include "battle/level/WorldManagers.h"

#include <array>

#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/level/InputCommands.h"
#include "battle/level/InputJson.h"
#include "framework/containers/BlockPool.h"

namespace GameLogic {

namespace {

constexpr std::string_view kNotACommand = "InputCommanInterface.ToInputCommand {0}: {1}";

// The ids whose classes are looked up once; any other a record may name is
// looked up by name each time.
constexpr std::int32_t kReplayableIds = 5;

// The registered class of a command id a record may name; none for the others.
const char* ReplayableCommandClass(std::int32_t id) {
  switch (static_cast<InputCommandId>(id)) {
    case InputCommandId::ReleaseAbility:
      return "GameLogic.ReleaseAbilityCmd";
    case InputCommandId::AddGold:
      return "GameLogic.AddGoldyCmd";
    case InputCommandId::FinishCurrentBehavior:
      return "GameLogic.FinishCurrentBehaviorCmd";
    case InputCommandId::ReleaseAbilityWithArg:
      return "GameLogic.ReleaseAbilityWithArgCmd";
    default:
      return nullptr;
  }
}

}  // namespace

// Commands come from the block pool: a battle issues them all along and its
// record keeps them, so that issuing one reaches the heap only when the pool's
// run of blocks is spent.
void InputCommanInterface::Issue(std::shared_ptr<IInputCommand> command) {
  if (InputCmdProcessor* processor = gameWorld->inputCmdProcessor()) processor->AddInputCommand(std::move(command));
}

void InputCommanInterface::ReleaseAbility(std::uint32_t entity, ReleasableAbilityType type, std::int32_t index,
                                          bool) {
  auto command = fw::MakePooled<ReleaseAbilityCmd>();
  command->entity = entity;
  command->type = type;
  command->index = index;
  Issue(std::move(command));
}

void InputCommanInterface::ReleaseAbilityWithArg(std::uint32_t entity, ReleasableAbilityType type, std::int32_t index,
                                                 const ReleaseAbilityArg& arg) {
  auto command = fw::MakePooled<ReleaseAbilityWithArgCmd>();
  command->entity = entity;
  command->type = type;
  command->index = index;
  command->arg = arg;
  Issue(std::move(command));
}

void InputCommanInterface::FinishCurrentBehavior(std::uint32_t entity) {
  auto command = fw::MakePooled<FinishCurrentBehaviorCmd>();
  command->entity = entity;
  Issue(std::move(command));
}

void InputCommanInterface::AddGold(std::int32_t campId, std::int32_t addtionValue) {
  auto command = fw::MakePooled<AddGoldyCmd>();
  command->campId = campId;
  command->value = addtionValue;
  Issue(std::move(command));
}

void InputCommanInterface::ReleasePlayerAbility(std::int32_t, std::int32_t, const ReleaseAbilityArg&) {}

std::unique_ptr<IInputCommand> InputCommanInterface::ToInputCommand(std::int32_t id, const input_json::Document& doc,
                                                                    const input_json::Node& jsonData,
                                                                    const fw::JsonPath& path) {
  const char* className = ReplayableCommandClass(id);
  if (className == nullptr) return nullptr;
  // Registered classes never move or go, so each id's class is looked up once
  // rather than by name for every command of a long record.
  static const auto classes = [] {
    RegisterInputCommandClasses();
    std::array<const fw::ClassRegistry::ClassInfo*, kReplayableIds> found{};
    for (std::int32_t i = 0; i < kReplayableIds; ++i) {
      if (const char* name = ReplayableCommandClass(i)) found[static_cast<std::size_t>(i)] = fw::ClassRegistry::Find(name);
    }
    return found;
  }();
  const auto slot = static_cast<std::size_t>(id);
  const fw::ClassRegistry::ClassInfo* info = slot < classes.size() ? classes[slot] : fw::ClassRegistry::Find(className);
  std::unique_ptr<IInputCommand> command(static_cast<IInputCommand*>(info->create().release()));
  command->ReadFields(doc, jsonData, path);
  if (!command->HasFiniteFields()) throw fw::JsonFieldError(path.str() + ": a number lies outside the float range");
  return command;
}

std::unique_ptr<IInputCommand> InputCommanInterface::ToInputCommand(std::int32_t id, std::string_view jsonData) {
  if (ReplayableCommandClass(id) == nullptr) return nullptr;
  input_json::Document doc;
  if (!doc.Parse(jsonData)) {
    GameDebug::ErrorLog(kNotACommand, id, "the data is not JSON");
    return nullptr;
  }
  try {
    return ToInputCommand(id, doc, doc.root(), fw::JsonPath("$"));
  } catch (const fw::JsonFieldError& e) {
    GameDebug::ErrorLog(kNotACommand, id, e.what());
    return nullptr;
  }
}

}  // namespace GameLogic
