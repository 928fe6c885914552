#include "battle/world/GameDebug.h"

#include "platform/engine/Debug.h"

namespace GameLogic {

GameDebug::LogFormatDelegate GameDebug::debugLogger;
GameDebug::LogFormatDelegate GameDebug::warningLogger;
GameDebug::LogFormatDelegate GameDebug::errorLogger;

std::string GameDebug::ComposeList(std::string_view format, std::span<const fw::FormatArg> args) {
  try {
    return fw::FormatComposite(format, args);
  } catch (const fw::FormatError&) {
    // A message is diagnostics: a broken format must not turn into a failure of
    // the battle step that logged it.
    return std::string(format);
  }
}

void GameDebug::WriteDebug(std::string_view text) { platform::engine::Debug::Log(text); }

void GameDebug::WriteError(std::string_view text) { platform::engine::Debug::LogError(text); }

}  // namespace GameLogic
