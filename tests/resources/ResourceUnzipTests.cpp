/*
 * Runs the start-up copy of built-in files into the persistent folder, with real temporary folders
 * and simulated frames. A test fills the built-in folder and its list, sets the application
 * version, and starts the copy through the manager's Init; Pump then ticks web transfers and
 * engine frames until the completion comes. What is checked is the result on disk (copied files,
 * the recorded list and the recorded version) together with progress events, tracked events and
 * log lines. Destroying the manager between runs stands for a process restart, so the files on
 * disk are what carries over.
 */
#include "resources/ResourceUnzip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/data/Md5.h"
#include "framework/events/EventManager.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "platform/android/Android.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/ResourceConfig.h"
#include "resources/ResourceUnzipManager.h"
#include "support/TempFolder.h"

namespace res {
namespace {

namespace fs = std::filesystem;
using app::test::ReadText;
using app::test::TempFolder;
using app::test::WriteText;
using platform::engine::Application;
using ::testing::HasSubstr;

// The UTF-8 byte order mark. The recorded list starts with it, and a built-in list may start with
// it too.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Progress {
  float weight;
  float fraction;
  // Compares floats exactly, so expected values have to be computed with the same float expression
  // as the copier's.
  friend bool operator==(const Progress&, const Progress&) = default;
};

// Holds the three folders, the engine and the recorders that the tests share. Paths, version,
// listener and services are set up in the constructor, before a test first asks for the manager.
class ResourceUnzipTest : public ::testing::Test {
 protected:
  ResourceUnzipTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    UsePersistent(persistent.path());
    Application::SetVersion("1.0.0");
    fw::EventManager::AddListener(6, recorder);
    AppServices services;
    services.TrackEvent = [this](const std::string& name, const AppServices::EventParams&) { events.push_back(name); };
    services.ShowFreeMemoryBox = [this] { ++memoryBoxes; };
    AppServices::Install(std::move(services));
  }
  ~ResourceUnzipTest() override {
    // The recorder and the installed services capture this fixture, so both are detached before
    // its members are destroyed. The storage budget is static as well and would otherwise limit
    // the next test's writes.
    fw::EventManager::RemoveListener(6, recorder);
    platform::android::StorageBudget::Clear();
    AppServices::Install({});
  }

  // Changes only where copies and records go. The built-in and cache folders stay the same, so a
  // later run can see identical input under a fresh persistent folder.
  void UsePersistent(const fs::path& folder) {
    Application::Paths paths;
    paths.dataPath = builtin.path().string();
    paths.streamingAssetsPath = builtin.path().string();
    paths.persistentDataPath = folder.string();
    paths.temporaryCachePath = cache.path().string();
    Application::SetPaths(paths);
  }

  // A built-in file and its list line.
  void Add(const std::string& path, const std::string& content, std::uint32_t crc = 7) {
    // Writes the file at once but only gathers its line; the list reaches the disk in WriteList,
    // in the order of the Add calls. Md5 and size come from the content, so a changed content
    // gives a changed line.
    WriteText(builtin.path() / "Android" / path, content);
    list += path + " " + fw::Md5::GetMD5(content) + " " + std::to_string(content.size()) + " " + std::to_string(crc) + "\n";
  }
  void WriteList() { WriteText(builtin.path() / "filelist.txt", list); }
  // Builds the same text as Add without creating a file, for the expected content of the recorded
  // list.
  static std::string Line(const std::string& path, const std::string& content, std::uint32_t crc = 7) {
    return path + " " + fw::Md5::GetMD5(content) + " " + std::to_string(content.size()) + " " + std::to_string(crc) + "\n";
  }
  fs::path Copied(const std::string& path) const { return persistent.path() / "Android" / path; }
  std::string Stored() const { return ReadText(persistent.path() / "filelist.txt"); }
  std::string AppVer() const { return ReadText(persistent.path() / "appver.txt"); }

  template <class F>
  bool Pump(F until) {
    // The limit is real time, whereas the frames advance by a fixed 0.02. A copy that never
    // completes therefore ends in false after 20 seconds instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!until()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Transfers are ticked before the frame, so the frame runs with their latest state.
      platform::web::WebTransfers::Tick();
      engine.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }
  // One whole run through the manager; true when its completion came.
  bool RunCopy() {
    ResourceUnzipManager* manager = ResourceUnzipManager::Instance();
    bool done = false;
    manager->Init({}, [&done] { done = true; });
    if (!Pump([&] { return done; })) return false;
    // The manager lives once per process; the next run is the next process's.
    platform::engine::Object::Destroy(manager->gameObject());
    // Destroy takes effect at the end of a frame. Without this one, the next Instance call could
    // still meet the old manager.
    engine.RunFrame(0.02f);
    return true;
  }

  // Members are destroyed in reverse order, so the engine goes before the folders it works on.
  TempFolder builtin, persistent, cache;
  platform::engine::Engine engine;
  std::string list;
  std::vector<Progress> progress;
  std::vector<std::string> events;
  int memoryBoxes = 0;
  // Keyed with this fixture's address, so the destructor can remove the listener that the
  // constructor added.
  fw::EventHandler<float, float> recorder = fw::EventHandler<float, float>::Keyed(
      fw::DelegateKey{this, 6}, [this](float w, float f) { progress.push_back({w, f}); });
};

TEST_F(ResourceUnzipTest, AFirstInstallCopiesEveryListedFileButBundlesAndRecordsTheVersion) {
  Add("Lua/main.lua", "print('hi')");
  Add("Config/cfg/table.bytes", std::string(300, 'x'));
  Add("ui.ab", "bundle");
  Add("README", "no dot here");
  WriteList();
  platform::engine::LogCapture capture;
  ResourceUnzipManager* manager = ResourceUnzipManager::Instance();
  EXPECT_EQ(manager->gameObject()->name(), "ResourceUnzipManager");
  ASSERT_NE(manager->resourceUnzip(), nullptr);
  EXPECT_EQ(manager->resourceUnzip()->gameObject()->name(), "ResourceUnzip");
  EXPECT_EQ(ResourceUnzipManager::Instance(), manager);
  EXPECT_FALSE(manager->IsInited());
  bool done = false;
  manager->Init({}, [&done] { done = true; });
  ASSERT_TRUE(Pump([&] { return done; }));
  engine.RunFrame(0.02f);  // the copier's object goes at the end of a frame

  EXPECT_TRUE(manager->IsInited());
  EXPECT_EQ(manager->assetGcTime(), 60.0f);
  EXPECT_TRUE(manager->IsFirstInstall()) << "readable after the copier went";
  EXPECT_EQ(manager->resourceUnzip(), nullptr);
  bool again = false;
  // The copier is gone by now, so a further Init has to call its completion before it returns.
  manager->Init({}, [&again] { again = true; });
  EXPECT_TRUE(again) << "nothing is left to wait for";
  EXPECT_EQ(ReadText(Copied("Lua/main.lua")), "print('hi')");
  EXPECT_EQ(ReadText(Copied("Config/cfg/table.bytes")), std::string(300, 'x'));
  EXPECT_EQ(ReadText(Copied("README")), "no dot here");
  // The bundle entry is listed, yet it is not copied, not recorded below and not part of the
  // progress total.
  EXPECT_FALSE(fs::exists(Copied("ui.ab")));
  EXPECT_FALSE(fs::exists(Copied("README.part")));
  EXPECT_EQ(Stored(), std::string(kBom) + Line("Lua/main.lua", "print('hi')") +
                          Line("Config/cfg/table.bytes", std::string(300, 'x')) + Line("README", "no dot here"));
  EXPECT_EQ(AppVer(), "1.0.0");
  EXPECT_EQ(events, (std::vector<std::string>{"StartLoadResource", "EndLoadResource"}));
  // The three copied files are 11, 300 and 11 bytes, 322 in all. After the second file the
  // fraction is 311 / 322 * 0.3, about 0.29; copying ends at 0.3, not at 1.
  const float total = 11 + 300 + 11;
  EXPECT_EQ(progress, (std::vector<Progress>{{0, 11 / total * 0.3f}, {0, 311 / total * 0.3f}, {0, 0.3f}}));
  std::vector<std::string> lines;
  for (const auto& entry : capture.Entries()) lines.push_back(entry.message);
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("[ResourceUnzip] get version:is null")));
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("[ResourceUnzip] need copy file list ")));
  EXPECT_THAT(lines, ::testing::Contains(HasSubstr("[ResourceUnzip] set new version:1.0.0")));
}

TEST_F(ResourceUnzipTest, AnUnchangedVersionCompletesAtOnceWithoutReadingAnyList) {
  Add("Lua/main.lua", "x");
  WriteList();
  // The space and the newline around the version must not make it count as a different one.
  WriteText(persistent.path() / "appver.txt", " 1.0.0\n");
  ResourceUnzipManager* manager = ResourceUnzipManager::Instance();
  bool done = false;
  manager->Init({}, [&done] { done = true; });
  // Checked without pumping a frame: with an equal version the completion comes inside Init. No
  // end event follows, and the built-in list is not recorded.
  EXPECT_TRUE(done);
  EXPECT_TRUE(manager->IsInited());
  EXPECT_FALSE(manager->IsFirstInstall());
  EXPECT_FALSE(fs::exists(persistent.path() / "filelist.txt"));
  EXPECT_FALSE(fs::exists(Copied("Lua/main.lua")));
  EXPECT_EQ(events, (std::vector<std::string>{"StartLoadResource"}));
  engine.RunFrame(0.02f);
  EXPECT_EQ(manager->resourceUnzip(), nullptr);
}

TEST_F(ResourceUnzipTest, AVersionChangeCopiesOnlyChangedNewAndMissingEntries) {
  Add("Lua/kept.lua", "same");
  Add("Lua/changed.lua", "old");
  Add("Lua/gone.lua", "dropped");
  Add("Lua/deleted.lua", "present?");
  WriteList();
  ASSERT_TRUE(RunCopy());
  // What a kept entry holds stays untouched: it is not fetched again.
  WriteText(Copied("Lua/kept.lua"), "SAME");
  // Its entry is the same in both lists, so only the check that the file exists can bring it back.
  fs::remove(Copied("Lua/deleted.lua"));
  WriteText(cache.path() / "download/Android/Config/x.bytes", "d");
  WriteText(cache.path() / "download/Android/Lua/y.lua", "d");
  WriteText(cache.path() / "download/Android/keep.txt", "d");

  list.clear();
  Add("Lua/kept.lua", "same");
  Add("Lua/changed.lua", "newer");
  Add("Lua/deleted.lua", "present?");
  Add("Lua/new.lua", "fresh");
  WriteList();
  // With the old version the second run would complete at once and copy nothing.
  Application::SetVersion("1.0.1");
  progress.clear();
  ASSERT_TRUE(RunCopy());

  EXPECT_EQ(ReadText(Copied("Lua/kept.lua")), "SAME");
  EXPECT_EQ(ReadText(Copied("Lua/changed.lua")), "newer");
  EXPECT_EQ(ReadText(Copied("Lua/deleted.lua")), "present?");
  EXPECT_EQ(ReadText(Copied("Lua/new.lua")), "fresh");
  EXPECT_EQ(ReadText(Copied("Lua/gone.lua")), "dropped") << "a dropped entry's file stays";
  EXPECT_EQ(Stored(), std::string(kBom) + Line("Lua/kept.lua", "same") + Line("Lua/changed.lua", "newer") +
                          Line("Lua/deleted.lua", "present?") + Line("Lua/new.lua", "fresh"));
  // Of the downloads, the Config and Lua folders are removed while a file next to them stays.
  EXPECT_FALSE(fs::exists(cache.path() / "download/Android/Config"));
  EXPECT_FALSE(fs::exists(cache.path() / "download/Android/Lua"));
  EXPECT_TRUE(fs::exists(cache.path() / "download/Android/keep.txt"));
  EXPECT_EQ(AppVer(), "1.0.1");
  // The total covers all four listed entries, 22 bytes, but the kept one raises no progress. The
  // last fraction is therefore (5 + 8 + 5) / 22 * 0.3, about 0.245, short of 0.3.
  const float total = 4 + 5 + 8 + 5;
  ASSERT_EQ(progress.size(), 3u) << "kept entries raise no progress";
  EXPECT_FLOAT_EQ(progress.back().fraction, 18 / total * 0.3f);
}

TEST_F(ResourceUnzipTest, AFailedCopyIsLeftOutOfTheRecordAndFetchedAgainNextStart) {
  Add("Lua/a.lua", "aaaa");
  Add("Lua/b.lua", "bbbb");
  // One entry has no file behind it and the other lists 99 bytes for a file of 5, which gives the
  // two kinds of failure this test needs.
  list += "Lua/missing.lua 00 5 0\n";
  list += "Lua/short.lua 00 99 0\n";
  WriteText(builtin.path() / "Android/Lua/short.lua", "short");
  WriteList();
  platform::engine::LogCapture capture;
  ASSERT_TRUE(RunCopy());
  EXPECT_FALSE(fs::exists(Copied("Lua/missing.lua")));
  EXPECT_FALSE(fs::exists(Copied("Lua/short.lua"))) << "a length other than listed is not written";
  EXPECT_EQ(Stored(), std::string(kBom) + Line("Lua/a.lua", "aaaa") + Line("Lua/b.lua", "bbbb"));
  EXPECT_FALSE(fs::exists(persistent.path() / "appver.txt")) << "the run is repeated at the next start";
  int failures = 0;
  for (const auto& entry : capture.Entries())
    failures += entry.message.find("[ERROR] ResourceUnzip fail!  path:Lua/") != std::string::npos;
  EXPECT_EQ(failures, 2);
  EXPECT_FLOAT_EQ(progress.back().fraction, 0.3f) << "failed sizes still count";

  // The next start, with the files in place, copies only those two.
  WriteText(builtin.path() / "Android/Lua/missing.lua", "12345");
  // The md5 stays 00, which is not the hash of either file, and both are still copied: the listed
  // length decides, not the hash.
  list = Line("Lua/a.lua", "aaaa") + Line("Lua/b.lua", "bbbb") + "Lua/missing.lua 00 5 0\n" + "Lua/short.lua 00 5 0\n";
  WriteList();
  WriteText(Copied("Lua/a.lua"), "AAAA");  // would be overwritten if fetched again
  // The version is the same as before, but none was recorded, so the run is not skipped. The two
  // failed paths are missing from the recorded list and so count as new.
  ASSERT_TRUE(RunCopy());
  EXPECT_EQ(ReadText(Copied("Lua/a.lua")), "AAAA");
  EXPECT_EQ(ReadText(Copied("Lua/missing.lua")), "12345");
  EXPECT_EQ(ReadText(Copied("Lua/short.lua")), "short");
  EXPECT_EQ(AppVer(), "1.0.0");
}

// Pins the line format: path, md5, size and an optional crc, split at runs of spaces. Fewer than
// three pieces give an empty cell, without even the path; more than four are cut off. A number
// with trailing characters, or a crc outside 0 to 4294967295, throws. So does an absolute path or
// one with a whole ".." component, with a backslash counting as a separator; "..x" is an ordinary
// name.
TEST_F(ResourceUnzipTest, ListLinesParseAsTheRowsSay) {
  struct Row {
    std::string line;
    std::string path, md5;
    std::int64_t size;
    std::uint32_t crc;
    bool fails;
  };
  const std::vector<Row> rows = {
      {"a/b.txt  md5   42", "a/b.txt", "md5", 42, 0, false},
      {"a.txt m 1 4294967295", "a.txt", "m", 1, 4294967295u, false},
      {"a.txt m 1 2 extra pieces", "a.txt", "m", 1, 2, false},
      {"a.txt m -3", "a.txt", "m", -3, 0, false},
      {"a.txt m", "", "", 0, 0, false},
      {"", "", "", 0, 0, false},
      {"a.txt m 1x", "", "", 0, 0, true},
      {"a.txt m 1 -1", "", "", 0, 0, true},
      {"a.txt m 1 4294967296", "", "", 0, 0, true},
      {"/etc/passwd m 1", "", "", 0, 0, true},
      {"Lua/../../x m 1", "", "", 0, 0, true},
      {"..\\x m 1", "", "", 0, 0, true},
      {"Lua/..x m 1", "Lua/..x", "m", 1, 0, false},
  };
  for (const Row& row : rows) {
    if (row.fails) {
      EXPECT_THROW(ResourceUnzip::__createCell(row.line), std::invalid_argument) << row.line;
      continue;
    }
    const ResourceCell cell = ResourceUnzip::__createCell(row.line);
    EXPECT_EQ(cell.path, row.path) << row.line;
    EXPECT_EQ(cell.md5, row.md5) << row.line;
    EXPECT_EQ(cell.size, row.size) << row.line;
    EXPECT_EQ(cell.crc, row.crc) << row.line;
    EXPECT_EQ(cell.version, "");
  }
  // Writing a line normalises it: single spaces, and the crc is written even where the input had
  // none.
  EXPECT_EQ(ResourceUnzip::__createStringInfo("a/b.txt", ResourceUnzip::__createCell("a/b.txt  md5   42")),
            "a/b.txt md5 42 0");
}

TEST_F(ResourceUnzipTest, BadLinesAreLoggedAndSkippedAndARepeatedPathCountsOnce) {
  WriteText(builtin.path() / "Android/a.txt", "abc");
  WriteText(builtin.path() / "Android/b.txt", "bbbbbb");
  // Six lines: two for a.txt, one for b.txt, and an empty, a too short and an escaping one, which
  // give the three errors below. The carriage returns must be stripped, since a size read as 6
  // with a trailing character would be rejected.
  list = std::string(kBom) + "a.txt m 1 0\r\n\nbad line\n../up m 1\nb.txt m 6\r\na.txt m 3 9\n";
  WriteList();
  platform::engine::LogCapture capture;
  ASSERT_TRUE(RunCopy());
  std::vector<std::string> errors;
  bool counted = false;
  for (const auto& entry : capture.Entries()) {
    if (entry.message.find("Error:") != std::string::npos) errors.push_back(entry.message);
    counted = counted || entry.message.find("[INFO] 已读取行数:7") != std::string::npos;
  }
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors[0], HasSubstr("Error:    "));
  EXPECT_THAT(errors[1], HasSubstr("Error:bad line    "));
  EXPECT_THAT(errors[2], HasSubstr("Error:../up m 1    the path leaves"));
  EXPECT_TRUE(counted) << "the count is one more than the lines read";
  EXPECT_EQ(Stored(), std::string(kBom) + "a.txt m 3 9\nb.txt m 6 0\n") << "the first place, the later values";
  EXPECT_EQ(ReadText(Copied("a.txt")), "abc");
  ASSERT_FALSE(progress.empty());
  // The total is 3 + 6 = 9, so the end is reached exactly. Had the first size of 1 stayed in the
  // total, the last fraction would be 9 / 10 * 0.3 = 0.27.
  EXPECT_FLOAT_EQ(progress.back().fraction, 0.3f) << "the repeated size replaces the earlier one";
}

TEST_F(ResourceUnzipTest, AnEmptyOrMissingListLeavesTheVersionForTheNextStart) {
  // The missing list comes first, then an empty one. As no version is recorded, the second pass
  // runs in full too, and both still complete.
  for (bool present : {false, true}) {
    if (present) WriteText(builtin.path() / "filelist.txt", "");
    platform::engine::LogCapture capture;
    ASSERT_TRUE(RunCopy());
    EXPECT_FALSE(fs::exists(persistent.path() / "appver.txt"));
    bool logged = false;
    for (const auto& entry : capture.Entries())
      logged = logged || entry.message.find("[ERROR] filelist=null  path:" +
                                            ResourceConfig::StreamingAssetsPath() + "filelist.txt") != std::string::npos;
    EXPECT_TRUE(logged);
    // The recorded list is written even with no entries, so it holds the byte order mark alone.
    EXPECT_EQ(Stored(), kBom);
  }
}

TEST_F(ResourceUnzipTest, ManyEntriesAreCopiedInBatchesOf64InPoolOne) {
  for (int i = 0; i < 130; ++i) Add("Lua/f" + std::to_string(i) + ".lua", std::to_string(i));
  WriteList();
  ResourceUnzipManager* manager = ResourceUnzipManager::Instance();
  bool done = false;
  manager->Init({}, [&done] { done = true; });
  int mostRoutines = 0;
  int mostInFlight = 0;
  ASSERT_TRUE(Pump([&] {
    auto* alloc = fw::CoroutinePoolAlloc::Instance();
    // Asked on every pass because the pool exists for part of the run only; it is gone again two
    // frames after the end.
    if (alloc->HasPool(ResourceUnzip::kCopyPoolId)) {
      fw::CoroutinePool* pool = alloc->Get(ResourceUnzip::kCopyPoolId);
      EXPECT_EQ(pool->MaxCount(), 64);
      mostRoutines = std::max(mostRoutines, pool->RunningCount() + pool->QueuedCount());
    }
    mostInFlight = std::max(mostInFlight, platform::web::WebTransfers::InFlight());
    return done;
  }));
  // 130 entries make batches of 64, 64 and 2, with one routine for each. Running and queued
  // routines are added so that a waiting one is counted as well.
  EXPECT_EQ(mostRoutines, 3);
  EXPECT_LE(mostInFlight, 3) << "one file at a time per batch";
  EXPECT_EQ(progress.size(), 130u);
  for (int i = 0; i < 130; ++i) EXPECT_EQ(ReadText(Copied("Lua/f" + std::to_string(i) + ".lua")), std::to_string(i));
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  EXPECT_FALSE(fw::CoroutinePoolAlloc::Instance()->HasPool(ResourceUnzip::kCopyPoolId));
}

TEST_F(ResourceUnzipTest, AFullDiskAsksForTheBoxPerFailedFileAndKeepsEarlierCopies) {
  const std::string earlier(4096, 'e');
  for (int i = 0; i < 8; ++i) Add("Config/t" + std::to_string(i) + ".bytes", earlier);
  WriteList();
  Application::SetVersion("0.9");
  ASSERT_TRUE(RunCopy());

  list.clear();
  const std::string later(5120, 'L');
  for (int i = 0; i < 8; ++i) Add("Config/t" + std::to_string(i) + ".bytes", later);
  WriteList();
  Application::SetVersion("1.0.0");
  // Room for 10240 bytes, whereas the eight new files need 8 * 5120 = 40960. How many fit is left
  // open; the checks below tie the number of boxes to the number of failures instead.
  platform::android::StorageBudget::Set(10 * 1024);
  ASSERT_TRUE(RunCopy());
  int copied = 0;
  for (int i = 0; i < 8; ++i) {
    const std::string got = ReadText(Copied("Config/t" + std::to_string(i) + ".bytes"));
    // A file is either wholly new or wholly old, and no .part file remains, so a failed write must
    // not touch the earlier copy.
    EXPECT_TRUE(got == later || got == earlier) << "never a cut copy";
    copied += got == later;
    EXPECT_FALSE(fs::exists(Copied("Config/t" + std::to_string(i) + ".bytes.part")));
  }
  EXPECT_LT(copied, 8);
  EXPECT_EQ(memoryBoxes, 8 - copied);
  // One failed file is enough to keep the old version on record, which makes the next run try
  // again.
  EXPECT_EQ(AppVer(), "0.9");

  platform::android::StorageBudget::Clear();
  ASSERT_TRUE(RunCopy());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ReadText(Copied("Config/t" + std::to_string(i) + ".bytes")), later);
  EXPECT_EQ(AppVer(), "1.0.0");
}

TEST_F(ResourceUnzipTest, TwoRunsOverTheSameInputsRecordTheSameBytes) {
  // The sizes run from 1 to 70, so files finishing in another order would give other fractions. 70
  // entries also make two batches, 64 and 6, whose work can interleave.
  for (int i = 0; i < 70; ++i) Add("Lua/f" + std::to_string(i) + ".lua", std::string(static_cast<std::size_t>(i + 1), 'z'));
  WriteList();
  ASSERT_TRUE(RunCopy());
  const std::string firstList = Stored();
  const auto firstProgress = progress;
  TempFolder other;
  // An empty persistent folder makes the second run a first install again instead of one that is
  // skipped.
  UsePersistent(other.path());
  progress.clear();
  ASSERT_TRUE(RunCopy());
  EXPECT_EQ(ReadText(other.path() / "filelist.txt"), firstList);
  // Compares the whole sequence exactly, so the order of completion has to repeat, not just the
  // final value.
  EXPECT_EQ(progress, firstProgress);
}

TEST_F(ResourceUnzipTest, DestroyingTheCopierMidCopyEndsItsRoutines) {
  for (int i = 0; i < 200; ++i) Add("Lua/f" + std::to_string(i) + ".lua", "x");
  WriteList();
  ResourceUnzipManager* manager = ResourceUnzipManager::Instance();
  bool done = false;
  manager->Init({}, [&done] { done = true; });
  // At least three, not exactly three, because several batches may report within one frame.
  ASSERT_TRUE(Pump([&] { return progress.size() >= 3; }));
  platform::engine::Object::Destroy(manager->gameObject());
  // Gives routines that outlived the copier time to copy more, to complete or to record the
  // version; the checks below would then fail.
  for (int i = 0; i < 20; ++i) {
    platform::web::WebTransfers::Tick();
    engine.RunFrame(0.02f);
  }
  EXPECT_FALSE(done);
  EXPECT_LT(progress.size(), 200u);
  EXPECT_FALSE(fw::CoroutinePoolAlloc::Instance()->HasPool(ResourceUnzip::kCopyPoolId));
  EXPECT_FALSE(fs::exists(persistent.path() / "appver.txt"));
  EXPECT_NE(ResourceUnzipManager::Instance(), nullptr) << "a new manager comes after the old one went";
}

TEST_F(ResourceUnzipTest, ACompletionThatDestroysTheManagerStillRecordsTheVersion) {
  Add("Lua/a.lua", "a");
  WriteList();
  ResourceUnzipManager* manager = ResourceUnzipManager::Instance();
  bool done = false;
  manager->Init({}, [&] {
    done = true;
    // Destruction waits for the end of the frame, so the manager is still alive while its own
    // completion runs. The version has to be recorded all the same.
    platform::engine::Object::Destroy(manager->gameObject());
  });
  ASSERT_TRUE(Pump([&] { return done; }));
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(AppVer(), "1.0.0");
  EXPECT_EQ(ReadText(Copied("Lua/a.lua")), "a");
}

TEST(ResourceConfigTest, FixedPathsAndImagesAnswerAsTheRowsSay) {
  struct Row {
    std::string path;
    bool fixed;
    std::string resPath;
  };
  // The last path component alone decides, by an exact lower-case match: a leading folder is
  // ignored, while capitals or an extension prevent the match.
  const std::vector<Row> rows = {
      {"ui/prefab/uiupdatepanel", true, "UpdatePrefab/UIUpdatePanel"},
      {"uiupdaterespanel", true, "UpdatePrefab/UIUpdateResPanel"},
      {"a/uiupdatetippanel", true, "UpdatePrefab/UIUpdateTipPanel"},
      {"a/UIUpdatePanel", false, "a/UIUpdatePanel"},
      {"uiupdatepanel.prefab", false, "uiupdatepanel.prefab"},
  };
  for (const Row& row : rows) {
    // Starts with a marker to show that the output is written in both cases; without a match it
    // receives the input path unchanged.
    std::string resPath = "unset";
    EXPECT_EQ(ResourceConfig::GetInnerFixedResourcePath(row.path, resPath), row.fixed) << row.path;
    EXPECT_EQ(resPath, row.resPath) << row.path;
  }
  // The extension is compared with its dot and by case, so .PNG is not an image.
  for (const auto& [ext, image] : std::vector<std::pair<std::string, bool>>{
           {".png", true}, {".jpg", true}, {".tga", true}, {".PNG", false}, {".ab", false}, {"", false}}) {
    ResourceAsset asset;
    asset.ext = ext;
    EXPECT_EQ(ResourceConfig::IsImage(asset), image) << ext;
  }
  EXPECT_EQ(ResourceConfig::ab, ".ab");
  EXPECT_EQ(ResourceConfig::FILELIST, "filelist.txt");
  EXPECT_EQ(ResourceConfig::ResourceManifestJson, "manifest.bin");
  EXPECT_EQ(ResourceConfig::GetPlatformPath(), "Android");
}

}  // namespace
}  // namespace res
