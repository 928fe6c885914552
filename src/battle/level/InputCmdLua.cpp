/*
 * Binds the input commands, the interface that issues them and the processor that takes them to
 * Lua. Scripts can reach the managers the active world owns, or make their own with New, which
 * ties them to the world active at that moment. Calls on a manager pass through Live, which raises
 * an error once that world is no longer the active one. Commands a script adds are copied by
 * CopyOf, so the processor and the script do not share an object.
 */
#include "battle/level/InputCmdLua.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "battle/world/GameWorld.h"
#include "battle/level/InputCommands.h"
#include "battle/level/WorldManagers.h"

namespace GameLogic {
namespace {

// Raises where the GameWorld bindings would return nil, because its callers, Run and the two New
// functions, cannot go on without a world.
GameWorld& RunningWorld() {
  GameWorld* world = GameWorld::activedWorld();
  if (world == nullptr) throw std::runtime_error("no battle world is running");
  return *world;
}

// A manager made by a script names the world it was made for; once that world
// has ended the manager must not reach it.
template <class M>
M& Live(M& manager) {
  // Only compares the stored pointer and does not follow it, so the test can be made after the
  // world has been freed. It fails both when another world has become active and when none is
  // active, as the active world is then null.
  if (manager.gameWorld != GameWorld::activedWorld()) throw std::runtime_error("the battle world of this manager has ended");
  return manager;
}

// A copy of the script's command made through its class's field table.
std::shared_ptr<IInputCommand> CopyOf(const IInputCommand& command) {
  // Must run before the lookup below, which would otherwise find no entry for the command's class.
  RegisterInputCommandClasses();
  // typeid on a reference to a polymorphic object gives its actual class, so a ReleaseAbilityCmd
  // passed as IInputCommand is looked up, and later created, as a ReleaseAbilityCmd.
  const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(typeid(command));
  if (info == nullptr || !info->create) throw std::runtime_error("the command's class is not registered");
  // The shared_ptr takes over the new object before its fields are read, so the copy is freed if
  // reading throws.
  std::shared_ptr<IInputCommand> copy(static_cast<IInputCommand*>(info->create().release()));
  // Writes the command out and reads it back into the copy, so only what the class's field table
  // covers is carried over. A field missing from that table would keep its default in the copy.
  info->read(info->write(command), *copy, fw::JsonPath("$"));
  return copy;
}

void BindCommands(platform::lua::LuaEnv& env) {
  env.Class<IInputCommand>("GameLogic.IInputCommand")
      .Property("Id", &IInputCommand::Id)
      // Runs in the running world; a failure is raised to the script.
      .Method("Run", [](IInputCommand& c) { c.Run(RunningWorld()); })
      .Method("GetId", [](IInputCommand& c) { return c.GetId(); })
      .Method("ToJson", [](IInputCommand& c) { return c.ToJson(); });
  // Bound after IInputCommand, which it names as its base; through it, a script's
  // ReleaseAbilityCmd also has Id, Run, GetId and ToJson and can be passed to AddInputCommand.
  env.Class<ReleaseAbilityCmd>("GameLogic.ReleaseAbilityCmd")
      .Base<IInputCommand>()
      .Constructor<>()
      .Property("entity", &ReleaseAbilityCmd::entity)
      .Property("type", &ReleaseAbilityCmd::type)
      .Property("index", &ReleaseAbilityCmd::index);
}

// A manager made with New belongs to the script and is not added to the world's manager list, so
// Start and DisposeManager are exposed for the script to call. ToInputCommand is a class function
// that works on its arguments alone and needs no running world.
void BindInterface(platform::lua::LuaEnv& env) {
  env.Class<InputCommanInterface>("GameLogic.InputCommanInterface")
      .Function("New", [] { return std::make_unique<InputCommanInterface>(RunningWorld()); })
      .Method("ReleaseAbility",
              [](InputCommanInterface& i, std::uint32_t entity, ReleasableAbilityType type, std::int32_t index,
                 bool preUltimate) { Live(i).ReleaseAbility(entity, type, index, preUltimate); })
      .Method("ReleaseAbilityWithArg",
              [](InputCommanInterface& i, std::uint32_t entity, ReleasableAbilityType type, std::int32_t index,
                 const ReleaseAbilityArg& arg) { Live(i).ReleaseAbilityWithArg(entity, type, index, arg); })
      .Method("FinishCurrentBehavior",
              [](InputCommanInterface& i, std::uint32_t entity) { Live(i).FinishCurrentBehavior(entity); })
      .Method("AddGold",
              [](InputCommanInterface& i, std::int32_t campId, std::int32_t value) { Live(i).AddGold(campId, value); })
      .Method("ReleasePlayerAbility",
              [](InputCommanInterface& i, std::int32_t camp, std::int32_t index, const ReleaseAbilityArg& arg) {
                Live(i).ReleasePlayerAbility(camp, index, arg);
              })
      // Nil for an id a record cannot name or data that is no such command.
      .Function("ToInputCommand", [](std::int32_t id, const std::string& jsonData) {
        return InputCommanInterface::ToInputCommand(id, jsonData);
      })
      .Method("Start", [](InputCommanInterface& i) { Live(i).Start(); })
      .Method("DisposeManager", [](InputCommanInterface& i) { Live(i).DisposeManager(); });
}

// AddInputCommand hands the processor a copy, so a script may change and add the same command
// object again: with index 1 and then index 2, two separate commands are passed on.
void BindProcessor(platform::lua::LuaEnv& env) {
  env.Class<InputCmdProcessor>("GameLogic.InputCmdProcessor")
      .Function("New", [] { return std::make_unique<InputCmdProcessor>(RunningWorld()); })
      .Method("AddInputCommand",
              [](InputCmdProcessor& p, const IInputCommand& command) { Live(p).AddInputCommand(CopyOf(command)); })
      .Method("SetInputCommandsJson",
              [](InputCmdProcessor& p, const std::string& text) { return Live(p).SetInputCommandsJson(text); })
      .Method("GetCommandRecordsJson", [](InputCmdProcessor& p) { return Live(p).GetCommandRecordsJson(); })
      .Method("Update", [](InputCmdProcessor& p) { Live(p).Update(); })
      .Method("Start", [](InputCmdProcessor& p) { Live(p).Start(); })
      .Method("DisposeManager", [](InputCmdProcessor& p) { Live(p).DisposeManager(); });
  // Adds to the GameWorld class that RegisterGameWorldLua has already bound. These two properties
  // give the active world's own managers, not ones made with New, and are nil while no world is
  // active.
  env.Class<GameWorld>("GameLogic.GameWorld")
      .StaticProperty("inputCmdProcessor",
                      [] {
                        GameWorld* world = GameWorld::activedWorld();
                        return world ? world->inputCmdProcessor() : nullptr;
                      })
      .StaticProperty("inputCommanInterface", [] {
        GameWorld* world = GameWorld::activedWorld();
        return world ? world->inputCommanInterface() : nullptr;
      });
}

}  // namespace

// Commands are bound first, since the interface and the processor both have functions that pass
// them to or from scripts.
void RegisterInputCmdLua(platform::lua::LuaEnv& env) {
  BindCommands(env);
  BindInterface(env);
  BindProcessor(env);
}

}  // namespace GameLogic
