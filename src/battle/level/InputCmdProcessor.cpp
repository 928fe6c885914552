#include "battle/level/InputCmdProcessor.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "battle/world/EventFailure.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/level/InputJson.h"
#include "battle/level/WorldManagers.h"

namespace GameLogic {

namespace {

constexpr std::string_view kRunFailed = "InputCmdProcessor Error :{0}";
constexpr std::string_view kNotAnArray = "SetInputCommands is not a array {0}";
constexpr std::string_view kRecordRefused = "SetInputCommands refused: element {0}: {1}";

// A record element that cannot be loaded; the whole record is refused.
class RecordError : public std::runtime_error {
 public:
  RecordError(std::size_t element, const std::string& what) : std::runtime_error(what), element(element) {}
  std::size_t element;
};

// Runs one command; a failure is logged and reported as false.
bool RunLogged(IInputCommand& command, GameWorld& world) {
  try {
    command.Run(world);
    return true;
  } catch (...) {
    GameDebug::ErrorLog(kRunFailed, CurrentFailure());
    return false;
  }
}

std::uint32_t ReadTick(const input_json::Document& doc, const input_json::Node& element, std::size_t index) {
  const input_json::Node* tick = doc.Find(element, "tick");
  std::uint32_t value = 0;
  const bool valid = tick != nullptr && tick->kind == input_json::Kind::Unsigned &&
                     std::from_chars(tick->text.data(), tick->text.data() + tick->text.size(), value).ec == std::errc();
  if (!valid) throw RecordError(index, "\"tick\" is not an unsigned 32-bit integer");
  return value;
}

std::int32_t ReadId(const input_json::Document& doc, const input_json::Node& entry, std::size_t index,
                    std::size_t position) {
  const input_json::Node* id = entry.kind == input_json::Kind::Object ? doc.Find(entry, "Id") : nullptr;
  std::int32_t value = 0;
  const bool valid = id != nullptr &&
                     (id->kind == input_json::Kind::Unsigned || id->kind == input_json::Kind::Integer) &&
                     std::from_chars(id->text.data(), id->text.data() + id->text.size(), value).ec == std::errc();
  if (!valid) throw RecordError(index, "command " + std::to_string(position) + " has no 32-bit integer \"Id\"");
  return value;
}

// The element's frame; no frame when reading stops at it. Unknown ids are
// skipped and clear `allKnown`.
std::optional<InputCmdProcessor::FrameCmd> ReadFrame(const input_json::Document& doc, const input_json::Node& element,
                                                     std::size_t index, bool& allKnown) {
  if (element.kind != input_json::Kind::Object) throw RecordError(index, "it is not an object");
  InputCmdProcessor::FrameCmd frame;
  frame.tick = ReadTick(doc, element, index);
  const input_json::Node* cmds = doc.Find(element, "cmds");
  if (cmds == nullptr || cmds->kind != input_json::Kind::Array) throw RecordError(index, "\"cmds\" is not an array");
  if (cmds->count == 0) return std::nullopt;
  frame.cmds.reserve(cmds->count);
  const fw::JsonPath root("$");
  const fw::JsonPath elementPath(root, index);
  const fw::JsonPath cmdsPath(elementPath, "cmds");
  std::size_t position = 0;
  doc.ForEachChild(*cmds, [&](const input_json::Node& entry) {
    const std::int32_t id = ReadId(doc, entry, index, position);
    std::unique_ptr<IInputCommand> command;
    try {
      command = InputCommanInterface::ToInputCommand(id, doc, entry, fw::JsonPath(cmdsPath, position));
    } catch (const fw::JsonFieldError& e) {
      throw RecordError(index, e.what());
    }
    position += 1;
    if (!command) {
      allKnown = false;
      return;
    }
    frame.cmds.push_back(std::move(command));
  });
  return frame;
}

}  // namespace

void IInputCommand::AppendFieldsJson(std::string&) const {}

void IInputCommand::ReadFields(const input_json::Document&, const input_json::Node&, const fw::JsonPath&) {}

void IInputCommand::WriteJson(std::string& out) {
  Id = GetId();
  out += "{\"Id\":";
  out += std::to_string(Id);
  AppendFieldsJson(out);
  out += '}';
}

std::string IInputCommand::ToJson() {
  std::string out;
  WriteJson(out);
  return out;
}

void InputCmdProcessor::AddInputCommand(std::shared_ptr<IInputCommand> command) {
  if (command) m_collectedCommandRecords.push_back(std::move(command));
}

void InputCmdProcessor::Update() {
  if (m_updating) return;
  m_updating = true;
  const std::uint32_t tick = gameWorld->noPauseGameTime().tick;
  RunLiveCommands(tick);
  RunReplayedFrames(tick);
  m_updating = false;
}

void InputCmdProcessor::RunLiveCommands(std::uint32_t tick) {
  if (m_collectedCommandRecords.empty()) return;
  // Commands added while these run land in the emptied list: the next tick's.
  m_running.swap(m_collectedCommandRecords);
  FrameCmd* frame = nullptr;
  for (const auto& command : m_running) {
    if (!command->HasFiniteFields()) {
      GameDebug::ErrorLog(kRunFailed, "a float field of the command is not a finite number");
      continue;
    }
    if (!RunLogged(*command, *gameWorld)) continue;
    // A frame only once one of its commands ran: a record never holds an
    // empty frame, at which its reader would stop.
    if (frame == nullptr) {
      const bool sameTick = !m_processedCommandRecords.empty() && m_processedCommandRecords.back().tick == tick;
      frame = sameTick ? &m_processedCommandRecords.back() : &AppendRecordFrame(tick);
    }
    frame->cmds.push_back(command);
  }
  m_running.clear();
}

InputCmdProcessor::FrameCmd& InputCmdProcessor::AppendRecordFrame(std::uint32_t tick) {
  if (m_processedCommandRecords.size() == m_processedCommandRecords.capacity()) {
    m_processedCommandRecords.reserve(m_processedCommandRecords.size() * 2 + kRecordFramesAhead);
  }
  return m_processedCommandRecords.emplace_back(FrameCmd{tick, {}});
}

void InputCmdProcessor::RunReplayedFrames(std::uint32_t tick) {
  // The index moves on before the frame runs, and the list is looked up again
  // after it: a command that installs another record starts that one afresh.
  while (m_inputCommands && m_currentInputIndex < static_cast<std::int32_t>(m_inputCommands->size()) &&
         (*m_inputCommands)[static_cast<std::size_t>(m_currentInputIndex)].tick <= tick) {
    const FrameCmd& due = (*m_inputCommands)[static_cast<std::size_t>(m_currentInputIndex)];
    AppendRecordFrame(due.tick).cmds = due.cmds;
    m_currentInputIndex += 1;
    // Only this update appends to the record, so the frame stays where it is.
    const std::size_t at = m_processedCommandRecords.size() - 1;
    for (std::size_t i = 0; i < m_processedCommandRecords[at].cmds.size(); ++i) {
      const std::shared_ptr<IInputCommand> command = m_processedCommandRecords[at].cmds[i];
      RunLogged(*command, *gameWorld);
    }
  }
}

std::string InputCmdProcessor::GetCommandRecordsJson() {
  // A guess at the text's length, so that a long record is not copied as it grows.
  std::size_t commands = 0;
  for (const FrameCmd& frame : m_processedCommandRecords) commands += frame.cmds.size();
  std::string out;
  out.reserve(2 + m_processedCommandRecords.size() * 32 + commands * 96);
  out += '[';
  for (std::size_t i = 0; i < m_processedCommandRecords.size(); ++i) {
    FrameCmd& frame = m_processedCommandRecords[i];
    if (i > 0) out += ',';
    out += "{\"tick\":";
    out += std::to_string(frame.tick);
    out += ",\"cmds\":[";
    for (std::size_t c = 0; c < frame.cmds.size(); ++c) {
      if (c > 0) out += ',';
      frame.cmds[c]->WriteJson(out);
    }
    out += "]}";
  }
  out += ']';
  return out;
}

bool InputCmdProcessor::SetInputCommandsJson(std::string_view text) {
  m_inputCommands.emplace();
  m_currentInputIndex = 0;
  // Checked whole before anything is installed: a malformed element leaves
  // the replay empty rather than half loaded. Elements after the one that ends
  // the reading, or after a refused one, are only checked to be JSON.
  std::vector<FrameCmd> frames;
  std::optional<RecordError> refused;
  bool allKnown = true;
  bool stopped = false;
  std::size_t index = 0;
  input_json::Document doc;
  const bool parsed = doc.ParseArrayItems(text, [&](const input_json::Node& element) {
    const std::size_t at = index++;
    if (stopped || refused) return;
    try {
      std::optional<FrameCmd> frame = ReadFrame(doc, element, at, allKnown);
      if (!frame) {
        stopped = true;
      } else if (!frame->cmds.empty()) {
        // A frame of skipped commands only would come back as an empty frame.
        frames.push_back(std::move(*frame));
      }
    } catch (const RecordError& e) {
      refused = e;
    }
  });
  if (!parsed) {
    GameDebug::ErrorLog(kNotAnArray, text);
    return false;
  }
  if (refused) {
    GameDebug::ErrorLog(kRecordRefused, refused->element, refused->what());
    return false;
  }
  *m_inputCommands = std::move(frames);
  return allKnown;
}

}  // namespace GameLogic
