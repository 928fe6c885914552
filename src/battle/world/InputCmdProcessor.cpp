/*
 * Swaps the collected commands into a separate list, runs them in order and files those that
 * succeed under the current no-pause tick.
 */
#include "battle/world/InputCmdProcessor.h"

#include <exception>

#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

void InputCmdProcessor::AddInputCommand(std::shared_ptr<IInputCommand> command) {
  if (command) m_collectedCommandRecords.push_back(std::move(command));
}

void InputCmdProcessor::Update() {
  if (m_collectedCommandRecords.empty()) return;
  const std::uint32_t tick = gameWorld->noPauseGameTime().tick;
  // A second batch in the same tick joins the last entry; a batch in which every command throws
  // still leaves an entry with no commands.
  if (m_processedCommandRecords.empty() || m_processedCommandRecords.back().tick != tick) {
    m_processedCommandRecords.push_back(FrameCmd{tick, {}});
  }
  m_running.swap(m_collectedCommandRecords);
  for (const auto& command : m_running) {
    try {
      command->Run(*gameWorld);
      m_processedCommandRecords.back().cmds.push_back(command);
    } catch (const std::exception& e) {
      GameDebug::ErrorLog("InputCmdProcessor Error :{0}", e.what());
    } catch (...) {
      GameDebug::ErrorLog("InputCmdProcessor Error :{0}", "unknown failure");
    }
  }
  m_running.clear();
}

}  // namespace GameLogic
