// One battle played from a fresh log to a torn-down world, for the tests that
// compare whole runs: headless against viewed, run against run. The run owns its
// log folder and its view registration; the scenario builds, starts and ticks
// the world. Main thread, one run at a time, inside a fixture's running engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"
#include "support/RecordingWorld.h"

namespace GameLogic::test {

// The world's draws the battle log holds, by kind of draw.
struct BattleDraws {
  std::size_t unit = 0;     // GetRandom(): "GetRandomA"
  std::size_t ranged = 0;   // GetRandom(float, float): "GetRandomB"
  std::size_t integer = 0;  // GetRandom(int, int): "GetRandomC"
};

struct BattleRecord {
  // The lines the scenario noted, each "<world tick> <note>".
  std::vector<std::string> trace;
  // The battle log file's text, byte-order mark included.
  std::string log;
  // The view's calls; empty for a headless run.
  std::vector<std::string> viewCalls;
  BattleDraws draws;
  // The world's tick when the scenario returned.
  std::uint32_t endTick = 0;
};

// What a scenario is handed while it plays; lives for the run.
class BattleStage {
 public:
  BattleStage(bool withView, LocalBattleLog& log, std::vector<std::string>& trace);
  ~BattleStage();
  BattleStage(const BattleStage&) = delete;
  BattleStage& operator=(const BattleStage&) = delete;

  // The run in progress, for notes from authored actions; null between runs.
  static BattleStage* Current();

  bool withView() const { return m_withView; }
  // A world's argument of that seed: headless unless the run has a view.
  CreateWorldArg Arg(std::int32_t seed) const;
  LocalBattleLog& log() const { return m_log; }
  // Notes "<active world's tick> <what>" on the trace; gives the line.
  const std::string& Note(const std::string& what);

 private:
  bool m_withView;
  LocalBattleLog& m_log;
  std::vector<std::string>& m_trace;
};

using BattleScenario = std::function<void(BattleStage&)>;

// How often `what` stands in `text`, overlapping places included.
std::size_t CountOf(const std::string& text, const std::string& what);

// Plays the scenario under a battle log named `name` in a folder of the run's
// own, with `view` registered for the run (null: headless). The world current
// before the run goes first, so the log starts with the scenario's world.
BattleRecord BattleRun(const std::string& name, RecordingWorld* view, const BattleScenario& play);
// The same with no view registered: with `withView` the worlds are made
// presented and get the view the installed maker makes (the real
// presentation's, where a test installs it); without, headless.
BattleRecord BattleRun(const std::string& name, bool withView, const BattleScenario& play);

}  // namespace GameLogic::test
