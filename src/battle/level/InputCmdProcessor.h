// Player decisions enter a battle as input commands: collected between ticks,
// run first thing in the next tick (after the battle log) and recorded with the
// no-pause tick at which they ran, so that a battle is its seed plus its record.
// The record is written as JSON and read back into a new world, which replays
// its frames at their ticks. The processor owns its record, its pending commands
// and the replay; commands are shared between the replay and the record.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/world/GameManager.h"
#include "framework/containers/BlockPool.h"
#include "framework/data/ClassRegistry.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

namespace input_json {
class Document;
struct Node;
}  // namespace input_json

enum class InputCommandId : std::int32_t {
  Empty = 0,
  ReleaseAbility = 1,
  AddGold = 2,
  FinishCurrentBehavior = 3,
  ReleaseAbilityWithArg = 4,
  ReleasePlayerAbility = 5,
};

// A command runs once, in the tick it was collected or replayed in. `Run`
// reports a failure by throwing; the processor logs it and goes on. A command's
// JSON form is its field table (`JsonFields`, base field first), which both the
// record writer and `InputCommanInterface::ToInputCommand` go through.
class IInputCommand : public fw::JsonSerializable {
 public:
  virtual void Run(GameWorld& world) = 0;
  virtual std::int32_t GetId() = 0;

  // Refreshes `Id` from GetId() and gives the command's JSON object.
  std::string ToJson();
  // Appends the JSON object to `out`, refreshing `Id` first.
  void WriteJson(std::string& out);
  // False when a float field holds no finite number, which no record can carry.
  virtual bool HasFiniteFields() const { return true; }
  // Overwrites the fields the JSON object names; a value of the wrong kind
  // raises fw::JsonFieldError naming its place under `path`. Nothing by default.
  virtual void ReadFields(const input_json::Document& doc, const input_json::Node& object, const fw::JsonPath& path);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("Id", self.Id);
  }

  std::int32_t Id = 0;

 protected:
  // Appends ",\"field\":value" for each field after `Id`; nothing by default.
  virtual void AppendFieldsJson(std::string& out) const;
};

class InputCmdProcessor : public GameManager, public platform::lua::ScriptObject {
 public:
  // A frame's commands take pooled blocks: the record keeps every frame for
  // the whole battle, and a frame made in a warm tick must not reach the heap.
  using Commands = std::vector<std::shared_ptr<IInputCommand>, fw::PoolAllocator<std::shared_ptr<IInputCommand>>>;
  struct FrameCmd {
    std::uint32_t tick = 0;
    Commands cmds;
  };
  // Frames the record makes room for at a time, so that it grows in a few
  // large steps rather than one for each early frame.
  static constexpr std::size_t kRecordFramesAhead = 256;

  using GameManager::GameManager;
  void Start() override {}
  void DisposeManager() override {}

  // Null is ignored. The command runs in the next tick's update; one added
  // while the live commands of a tick run waits for the tick after.
  void AddInputCommand(std::shared_ptr<IInputCommand> command);
  // Runs the collected commands in order, stamped with the no-pause tick before
  // this tick advances it, then the replayed frames that are due. A failing live
  // command is logged and left out of the record; a tick records a frame only
  // once one of its commands ran. Called from inside a running command, it does
  // nothing: the tick's update is already under way.
  void Update();

  // The record of everything run so far, as "[{"tick":T,"cmds":[...]},...]".
  std::string GetCommandRecordsJson();
  // Replaces the replay with the record's frames, from its first frame. A text
  // that is not an array, or a record with a malformed element, installs an
  // empty replay and gives false with a logged error; unknown command ids are
  // skipped and give false while the rest loads. Reading stops at the first
  // element with an empty "cmds".
  bool SetInputCommandsJson(std::string_view text);

  const std::vector<FrameCmd>& processedCommandRecords() const { return m_processedCommandRecords; }
  const std::optional<std::vector<FrameCmd>>& inputCommands() const { return m_inputCommands; }
  std::int32_t currentInputIndex() const { return m_currentInputIndex; }

 private:
  void RunLiveCommands(std::uint32_t tick);
  void RunReplayedFrames(std::uint32_t tick);
  FrameCmd& AppendRecordFrame(std::uint32_t tick);

  std::vector<FrameCmd> m_processedCommandRecords;
  std::vector<std::shared_ptr<IInputCommand>> m_collectedCommandRecords;
  std::optional<std::vector<FrameCmd>> m_inputCommands;
  std::int32_t m_currentInputIndex = 0;
  // The live commands of the running update; kept to reuse its storage.
  std::vector<std::shared_ptr<IInputCommand>> m_running;
  bool m_updating = false;
};

}  // namespace GameLogic
