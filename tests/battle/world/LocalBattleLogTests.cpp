/*
 * Checks the text file a battle log writes: its name, its folder, the dump of each tick and the
 * lines pushed in between. The fixture points the log at a temporary folder, and a log lives as
 * long as its component, which RemoveLog destroys and sees off with one engine frame. Several
 * tests seed the world with 1 and draw random numbers, because a draw pushes a line with a known
 * value. File contents are compared whole, including the byte order mark at the start.
 */
#include "battle/world/LocalBattleLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "support/TempFolder.h"
#include "battle/world/EntityManager.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

// A draw in each tick gives the log one pushed line per tick.
struct Drawer : ISelfUpdate {
  explicit Drawer(GameWorld& w) : world(w) {}
  void OnUpdate() override { world.GetRandom(); }
  GameWorld& world;
};

class BattleLogTest : public WorldFixture {
 protected:
  BattleLogTest() { LocalBattleLog::SetPersistentDataPath(folder.path()); }
  // The path is static, so it is emptied again before the temporary folder goes.
  ~BattleLogTest() override { LocalBattleLog::SetPersistentDataPath({}); }

  LocalBattleLog* AddLog() { return platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>(); }
  // Destroy takes effect in the frame, so after this call the log is gone and its pushed lines can
  // be read from the file.
  void RemoveLog(LocalBattleLog* log) {
    platform::engine::Object::Destroy(log->gameObject());
    engine.RunFrame(0.0f);
  }

  app::test::TempFolder folder;
};

TEST_F(BattleLogTest, FileHoldsTickDumpsAndDrawsLineByLine) {
  LocalBattleLog* log = AddLog();
  ASSERT_EQ(LocalBattleLog::Instance(), log);
  // The path is copied now because the log no longer exists when the file is read.
  const std::filesystem::path path = log->filePath();
  EXPECT_EQ(path.parent_path(), folder.path() / "BattleLog");
  EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(\d{14}\.log)"))) << path;

  CreateWorldArg arg;
  arg.randomSeed = 1;
  GameWorld* world = StartedWorld(arg);
  Drawer drawer(*world);
  world->AddUserUpdater(&drawer);
  // The y value is chosen to show the rounding in the dump: -2.0004 is printed as -2f.
  world->entityManager()->Entites()[0]->SetPosition({1.25f, -2.0004f});
  platform::engine::LogCapture capture;
  world->OnFrame(0.04f);
  world->OnFrame(0.04f);
  RemoveLog(log);
  EXPECT_EQ(LocalBattleLog::Instance(), nullptr);

  const std::string header = ">>>>>>>>>>>>>>>>>>>>\n 1 position float2(1.25f, -2f) toDestroy False \n";
  // The dump comes before the draw of the same tick because the log is the first step of a tick
  // and updaters run later.
  EXPECT_EQ(app::test::ReadText(path), "\xEF\xBB\xBF"
                           "LocalBattleLog.OnUpdate : 0 1" + header +
                               "tick : 0  PushLogFormat GetRandomA 0.248669 \n"
                               "LocalBattleLog.OnUpdate : 1 1" + header +
                               "tick : 1  PushLogFormat GetRandomA 0.110744 \n");
  bool echoed = false;
  // The echo to the engine's log carries the message alone, without the tick prefix and line break
  // the file has.
  for (const auto& e : capture.Entries()) echoed |= e.message == "PushLogFormat GetRandomA 0.248669 ";
  EXPECT_TRUE(echoed);
}

TEST_F(BattleLogTest, TickDumpStopsOnceTheLevelIsOverWhilePushedLinesGoOn) {
  LocalBattleLog* log = AddLog();
  CreateWorldArg arg;
  arg.randomSeed = 1;
  GameWorld* world = MakeWorld(arg);
  auto level = std::make_unique<RecordingLevel>(*world, rec);
  // The world takes over the level, so a plain pointer is kept to end the game later.
  RecordingLevel* levelRef = level.get();
  world->SetGameLevel(std::move(level));
  world->StartWorld();
  levelRef->gameOver = true;
  world->OnFrame(0.04f);
  world->GetRandom();
  log->WriteLog();
  // The frame has moved the count to 1 before the draw, hence the prefix. The value is the seed's
  // first draw, so the tick itself drew nothing.
  EXPECT_EQ(app::test::ReadText(log->filePath()), "\xEF\xBB\xBFtick : 1  PushLogFormat GetRandomA 0.248669 \n");
  RemoveLog(log);
}

TEST_F(BattleLogTest, PushedMessagesAreNotFormattedTwice) {
  LocalBattleLog* log = AddLog();
  platform::engine::LogCapture capture;
  // The braces arrive inside an argument and must survive. A second formatting pass would look for
  // an argument 1 that does not exist.
  log->PushLogFormat("value {0}", "{1} stays");
  log->PushLog("plain {0}");
  log->WriteLog("raw");
  log->WriteLog();
  // Text given to WriteLog goes out at once, ahead of lines pushed earlier, which wait for the
  // call without arguments. PushLogFormat adds the tick and echoes the message, whereas PushLog
  // does neither.
  EXPECT_EQ(app::test::ReadText(log->filePath()), "\xEF\xBB\xBFrawtick : 0  value {1} stays\nplain {0}\n");
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].message, "value {1} stays");
  RemoveLog(log);
}

// Two ticks draw numbers with no log present, and the folder must not even be created.
TEST_F(BattleLogTest, WithoutTheComponentNoFileIsMade) {
  CreateWorldArg arg;
  arg.randomSeed = 1;
  GameWorld* world = StartedWorld(arg);
  Drawer drawer(*world);
  world->AddUserUpdater(&drawer);
  world->OnFrame(1.0f);
  EXPECT_EQ(world->worldTick, 2u);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "BattleLog"));
}

// The fixture has already set a folder, so it is taken away again before the log is added.
TEST_F(BattleLogTest, WithoutADataFolderTheLogRunsWithoutAFile) {
  LocalBattleLog::SetPersistentDataPath({});
  platform::engine::LogCapture capture;
  LocalBattleLog* log = AddLog();
  log->PushLog("kept nowhere");
  log->WriteLog();
  ASSERT_FALSE(capture.Entries().empty());
  EXPECT_EQ(capture.Entries()[0].type, platform::engine::LogType::Error);
  RemoveLog(log);
}

TEST_F(BattleLogTest, LogsOfOneSecondEachKeepTheirOwnFile) {
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < 3; ++i) {
    LocalBattleLog* log = AddLog();
    // A fixed name stands in for the clock, so all three logs ask for the same file. A name
    // already taken gets -1, then -2.
    ASSERT_TRUE(log->CraeteLogFile("20260309010507"));
    log->PushLog(fw::Format("battle {0}", i));
    paths.push_back(log->filePath());
    RemoveLog(log);
  }
  const std::filesystem::path folderPath = folder.path() / "BattleLog";
  EXPECT_EQ(paths, (std::vector<std::filesystem::path>{folderPath / "20260309010507.log",
                                                       folderPath / "20260309010507-1.log",
                                                       folderPath / "20260309010507-2.log"}));
  for (int i = 0; i < 3; ++i) {
    // Each file must still hold its own line, which shows that no later log wrote over an earlier
    // one.
    EXPECT_NE(app::test::ReadText(paths[i]).find(fw::Format("battle {0}", i)), std::string::npos) << paths[i];
  }
}

TEST(BattleLogName, UsesTwentyFourHourHours) {
  struct Case {
    int hour, minute, second;
    const char* name;
  };
  // Hours 1 and 13 share their minutes and seconds, so on a twelve-hour clock both would give the
  // same name.
  const Case cases[] = {{1, 5, 7, "20260309010507"}, {13, 5, 7, "20260309130507"}, {0, 0, 0, "20260309000000"},
                        {23, 59, 59, "20260309235959"}};
  for (const Case& c : cases) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // Months count from 0 in std::tm, so 2 is March and prints as 03.
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    EXPECT_EQ(LocalBattleLog::FileNameFor(t), c.name);
  }
}

}  // namespace
}  // namespace GameLogic::test
