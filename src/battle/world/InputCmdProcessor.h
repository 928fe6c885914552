// Player decisions enter a battle as input commands: collected between ticks,
// run first thing in the next tick (after the battle log) and recorded with the
// no-pause tick at which they ran. For now the processor runs and records live
// commands; the command kinds, the JSON record and its replay come with the
// command work. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/world/GameManager.h"

namespace GameLogic {

class IInputCommand {
 public:
  virtual ~IInputCommand() = default;
  virtual void Run(GameWorld& world) = 0;
  virtual std::int32_t GetId() = 0;

  std::int32_t Id = 0;
};

class InputCmdProcessor : public GameManager {
 public:
  struct FrameCmd {
    std::uint32_t tick = 0;
    std::vector<std::shared_ptr<IInputCommand>> cmds;
  };

  using GameManager::GameManager;
  void Start() override {}
  void DisposeManager() override {}

  // Null is ignored.
  void AddInputCommand(std::shared_ptr<IInputCommand> command);
  // Runs the collected commands in order, stamped with the no-pause tick before
  // this tick advances it. A failing command is logged and left out of the
  // record. Commands issued while these run wait for the next tick.
  void Update();

  const std::vector<FrameCmd>& processedCommandRecords() const { return m_processedCommandRecords; }

 private:
  std::vector<FrameCmd> m_processedCommandRecords;
  std::vector<std::shared_ptr<IInputCommand>> m_collectedCommandRecords;
  std::vector<std::shared_ptr<IInputCommand>> m_running;
};

}  // namespace GameLogic
