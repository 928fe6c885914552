/*
 * Plays one battle scenario with the log's data path pointed at a temporary folder and returns
 * what the run left behind as a record. Both BattleRun overloads lead to RunUnder, which opens the
 * log, hands the scenario a BattleStage, and has Play destroy the world before the log is written
 * and read back. The current stage sits in one file-wide pointer that its destructor clears, so
 * runs must not nest.
 */
#include "support/BattleRun.h"

#include <filesystem>

#include "framework/text/Format.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/ScopedView.h"
#include "support/TempFolder.h"

namespace GameLogic::test {
namespace {

BattleStage* s_current = nullptr;

BattleDraws DrawsIn(const std::string& log) {
  return {CountOf(log, "GetRandomA"), CountOf(log, "GetRandomB"), CountOf(log, "GetRandomC")};
}

// Plays the scenario and tears its world down; the log is still open.
void Play(BattleStage& stage, BattleRecord& record, const BattleScenario& play) {
  play(stage);
  // Read before the world is destroyed; with no active world, endTick keeps its 0.
  if (const GameWorld* world = GameWorld::activedWorld()) record.endTick = world->worldTick;
  GameWorld::DestroyCurrentWorld();
}

}  // namespace

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one place past the last hit, so "aa" counts twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

BattleStage::BattleStage(bool withView, LocalBattleLog& log, std::vector<std::string>& trace)
    : m_withView(withView), m_log(log), m_trace(trace) {
  s_current = this;
}

BattleStage::~BattleStage() { s_current = nullptr; }

BattleStage* BattleStage::Current() { return s_current; }

CreateWorldArg BattleStage::Arg(std::int32_t seed) const {
  CreateWorldArg arg;
  arg.randomSeed = seed;
  arg.noRepresent = !m_withView;
  return arg;
}

const std::string& BattleStage::Note(const std::string& what) {
  const GameWorld* world = GameWorld::activedWorld();
  // The tick reads 0 while no world is active, for instance before the scenario creates one.
  m_trace.push_back(fw::Format("{0} {1}", world ? world->worldTick : 0u, what));
  return m_trace.back();
}

namespace {

BattleRecord RunUnder(const std::string& name, bool withView, RecordingWorld* view, const BattleScenario& play) {
  const app::test::TempFolder folder;
  const std::filesystem::path dataPath = LocalBattleLog::persistentDataPath();
  LocalBattleLog::SetPersistentDataPath(folder.path());
  GameWorld::DestroyCurrentWorld();
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  log->CraeteLogFile(name);
  BattleRecord record;
  {
    const ScopedView shown(view);
    BattleStage stage(withView, *log, record.trace);
    Play(stage, record, play);
    // Play has destroyed the world by now, so lines logged during teardown are in the text too.
    log->WriteLog();
    record.log = app::test::ReadText(log->filePath());
    if (view) record.viewCalls = view->calls;
  }
  record.draws = DrawsIn(record.log);
  platform::engine::Object::Destroy(log->gameObject());
  platform::engine::Engine::Current()->RunFrame(0.0f);
  // Put back only after the log object's destruction and the zero-length frame, which still run
  // against the temporary folder.
  LocalBattleLog::SetPersistentDataPath(dataPath);
  return record;
}

}  // namespace

BattleRecord BattleRun(const std::string& name, RecordingWorld* view, const BattleScenario& play) {
  return RunUnder(name, view != nullptr, view, play);
}

BattleRecord BattleRun(const std::string& name, bool withView, const BattleScenario& play) {
  return RunUnder(name, withView, nullptr, play);
}

}  // namespace GameLogic::test
