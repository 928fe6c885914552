// The optional text log of a whole battle, written tick by tick so that two runs
// of one battle can be compared line by line: random draws, entity states and the
// lines other battle code pushes. It exists only while a scene object carries
// the component; battle code reaches it through its world's battleLog() and does
// nothing when that is null, so a battle without it pays nothing. The one last
// woken is Instance(), which the worlds of the class-wide operations take; a
// world made beside them may have a log of its own. The file goes to
// "BattleLog" under the persistent-data folder the executable sets, named after
// the local time of creation (24-hour clock). Its members that read agents,
// effects or the level are defined on the top floor (level/LocalBattleLogRecords.cpp).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "battle/world/GameDebug.h"
#include "platform/engine/Component.h"

namespace GameLogic {

class AgentEntity;
class Buff;
class GameWorld;
struct AgentDieEvent;
struct AfterMakeDamageEvent;
struct ReleasableAbilityEvent;

class LocalBattleLog : public platform::engine::Component {
 public:
  static LocalBattleLog* Instance() { return s_instance; }

  // The folder under which "BattleLog" is made; set by the executable at start.
  static void SetPersistentDataPath(std::filesystem::path folder);
  static const std::filesystem::path& persistentDataPath();
  // "yyyyMMddHHmmss" of a local time.
  static std::string FileNameFor(const std::tm& localTime);

  // Makes "BattleLog" under the data folder when missing and opens
  // "{0}/{1}.log" (folder, name) for writing from the start, with a UTF-8
  // byte-order mark; when that file exists, "{1}-1", "{1}-2", ... take the
  // first free one, so a log made in the same second as another keeps both. False, with an error entry, when that fails; the log then
  // keeps running without a file.
  bool CraeteLogFile(const std::string& name);
  const std::filesystem::path& filePath() const { return m_path; }

  // The world whose tick heads the lines and whose entities the dumps list;
  // null (tick 0, no dumps) while none. Set and cleared by the worlds.
  void SetWorld(const GameWorld* world) { m_world = world; }
  const GameWorld* world() const { return m_world; }

  // The per-tick dump, first thing in every tick.
  virtual void OnUpdate();

  // Registers the agent lines on the world's agent events; the world calls it
  // while it initialises. The handlers write to the agent's world's log, if any.
  void StartLog(GameWorld& world);
  // One property dump line per live agent, then the buffer to the file.
  void LogAgentsFightProperty();
  // The agent's debug state as a line; nothing for no agent.
  void LogAgentsState(const AgentEntity* agent);
  void OnDie(AgentEntity* host, const AgentDieEvent& died);
  // The damage line: dealer, target when there is one, amount and origin.
  void OnAfterMakeHurt(AgentEntity* host, const AfterMakeDamageEvent& damage);
  void OnAddBuff(AgentEntity* host, const Buff& buff);
  // A release started; written to the file at once.
  void OnReleasableAbilityEvent(AgentEntity* host, const ReleasableAbilityEvent& released);

  // Formats the message, echoes it to the debug log as plain text and buffers
  // "tick : <world tick>  <message>" as one line.
  template <class... A>
  void PushLogFormat(std::string_view format, const A&... args) {
    PushFormatted(GameDebug::Compose(format, args...));
  }
  void PushLog(std::string_view text);
  // Straight to the file, without line end and without flushing.
  void WriteLog(std::string_view text);
  // The buffer to the file, flushed; the buffer is emptied.
  void WriteLog();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void PushFormatted(const std::string& message);
  std::uint32_t WorldTick() const;
  static std::filesystem::path FreeLogPath(const std::filesystem::path& folder, const std::string& name);

  static constexpr std::string_view kLineEnd = "\n";
  static LocalBattleLog* s_instance;
  const GameWorld* m_world = nullptr;
  std::string stringBuilder;
  std::ofstream output;
  std::filesystem::path m_path;
};

}  // namespace GameLogic
