/*
 * Collects battle log lines in a string buffer and writes them to a UTF-8 file that gets a fresh
 * name for each log. Awake makes the log the current instance and opens the file; pushes then only
 * fill the buffer, until WriteLog without arguments moves it to disk. OnDestroy writes what is
 * left.
 */
#include "battle/world/LocalBattleLog.h"

#include <system_error>

#include "battle/world/EntityManager.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/GameWorld.h"
#include "framework/text/Format.h"

namespace GameLogic {

namespace {
std::filesystem::path& DataFolder() {
  // Built on first use, so the path can be set or read from another file's static initialisation.
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

LocalBattleLog* LocalBattleLog::s_instance = nullptr;

void LocalBattleLog::SetPersistentDataPath(std::filesystem::path folder) { DataFolder() = std::move(folder); }

const std::filesystem::path& LocalBattleLog::persistentDataPath() { return DataFolder(); }

std::string LocalBattleLog::FileNameFor(const std::tm& t) {
  // 24-hour hours: a 12-hour stamp would give the logs of 01:05:07 and 13:05:07
  // one name, and the later would overwrite the earlier.
  return fw::Format("{0:D4}{1:D2}{2:D2}{3:D2}{4:D2}{5:D2}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                    t.tm_min, t.tm_sec);
}

void LocalBattleLog::Awake() {
  s_instance = this;
  // Comes after s_instance is set, as OnDestroy calls it after clearing it, so that whatever reads
  // Instance() meets the new value.
  GameWorld::FollowRegisteredServices();
  stringBuilder.clear();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CraeteLogFile(FileNameFor(local));
  GameDebug::DebugLog("LocalBattleLog CraeteLogFile Finish");
}

void LocalBattleLog::OnDestroy() {
  if (output.is_open()) {
    WriteLog();
    output.close();
  }
  // If a newer log has woken since, it is the current instance and must stay so.
  if (s_instance != this) return;
  s_instance = nullptr;
  GameWorld::FollowRegisteredServices();
}

std::filesystem::path LocalBattleLog::FreeLogPath(const std::filesystem::path& folder, const std::string& name) {
  // The battle host plays several battles a second: a log never replaces one
  // that is already there, it takes the next free suffix instead.
  std::filesystem::path path = fw::Format("{0}/{1}.log", folder.string(), name);
  for (int suffix = 1; std::filesystem::exists(path); ++suffix) {
    path = fw::Format("{0}/{1}-{2}.log", folder.string(), name, suffix);
  }
  return path;
}

bool LocalBattleLog::CraeteLogFile(const std::string& name) {
  if (output.is_open()) output.close();
  if (DataFolder().empty()) {
    GameDebug::ErrorLog("LocalBattleLog CraeteLogFile Error :{0}", "no persistent data folder is set");
    return false;
  }
  const std::filesystem::path folder = DataFolder() / "BattleLog";
  // The code is not read: if the folder cannot be made, opening the file fails below and is
  // reported there.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  m_path = FreeLogPath(folder, name);
  output.open(m_path, std::ios::binary | std::ios::trunc);
  if (!output.is_open()) {
    GameDebug::ErrorLog("LocalBattleLog CraeteLogFile Error :{0}", m_path.string());
    return false;
  }
  output << "\xEF\xBB\xBF";
  return true;
}

std::uint32_t LocalBattleLog::WorldTick() const { return m_world ? m_world->worldTick : 0u; }

void LocalBattleLog::PushFormatted(const std::string& message) {
  GameDebug::DebugLog(message);
  fw::FormatTo(stringBuilder, "tick : {0}  ", std::array<fw::FormatArg, 1>{WorldTick()});
  stringBuilder += message;
  stringBuilder += kLineEnd;
}

void LocalBattleLog::PushLog(std::string_view text) {
  stringBuilder += text;
  stringBuilder += kLineEnd;
}

void LocalBattleLog::WriteLog(std::string_view text) {
  if (output.is_open()) output << text;
}

void LocalBattleLog::WriteLog() {
  if (output.is_open()) {
    output << stringBuilder;
    output.flush();
  }
  // Emptied without a file too, or the buffer would grow for the whole battle.
  stringBuilder.clear();
}

}  // namespace GameLogic
