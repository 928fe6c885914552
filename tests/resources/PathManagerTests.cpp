/*
 * Pins down how resource names turn into file paths: which root folders a platform gets, in which
 * order they are searched and which names are refused. The fixture points the process-wide
 * application paths at a temporary folder and clears the registered roots; later lookups register
 * roots for the platform set at that moment and look on disk. A test that switches the platform
 * therefore has to reset the roots before its next lookup. The last test covers the path string
 * helpers and needs no fixture.
 */
#include "resources/PathManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "resources/LinuxPath.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::engine::Application;
using platform::engine::RuntimePlatform;
using res::LinuxPath;
using res::PathManager;

// The four application folders below a temporary folder, the platform set per
// test, and the roots taken again for each test.
class PathManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two levels deep because the editor bundle paths are expected beside the data folder:
    // game/Data leads to game/__ResourcesAb.
    data_ = (temp_.path() / "game/Data").string();
    persistent_ = (temp_.path() / "persistent").string();
    streaming_ = (temp_.path() / "streaming").string();
    cache_ = (temp_.path() / "cache").string();
    Application::SetPaths({data_, persistent_, streaming_, cache_});
    PathManager::ResetResSearchPaths();
  }
  void TearDown() override {
    // SetUp does not choose a platform, so the tests that expect Android roots rely on it being
    // put back here.
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetPaths({});
    PathManager::ResetResSearchPaths();
  }

  // The two Android roots in search order: a file below Download() wins over the same name below
  // Copied().
  std::string Download() const { return cache_ + "/download/Android"; }
  std::string Copied() const { return persistent_ + "/Android"; }

  app::test::TempFolder temp_;
  std::string data_, persistent_, streaming_, cache_;
};

TEST_F(PathManagerTest, EachPlatformHasItsRootsInOrder) {
  struct Row {
    RuntimePlatform platform;
    std::vector<std::string> roots;
  };
  const std::vector<Row> rows = {
      {RuntimePlatform::Android, {cache_ + "/download/Android", persistent_ + "/Android"}},
      {RuntimePlatform::IPhonePlayer, {persistent_ + "/iOS", cache_ + "/download/iOS", streaming_ + "/iOS"}},
      {RuntimePlatform::WindowsPlayer, {persistent_ + "/PC", streaming_ + "/PC"}},
      {RuntimePlatform::OSXPlayer, {}},
      {RuntimePlatform::LinuxPlayer, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.platform));
    Application::SetPlatform(row.platform);
    // Registered roots outlive a platform change; without the reset a row would still see the
    // roots of the row before.
    PathManager::ResetResSearchPaths();
    // The file goes below all roots of the row, so the lookup further down can only tell them
    // apart by order.
    for (const auto& root : row.roots) app::test::WriteText(fs::path(root) / "Config/a.json", root);
    std::string joined;
    for (size_t i = 0; i < row.roots.size(); ++i) joined += (i ? ";" : "") + row.roots[i];
    // This call has to come before ResSearchPaths(): it registers the roots, while
    // ResSearchPaths() only reports what is registered and would still be empty after the reset.
    EXPECT_EQ(PathManager::GetDataRootPaths(), joined);
    EXPECT_EQ(PathManager::ResSearchPaths(), row.roots);
    // The first root answers; no root, no answer.
    EXPECT_EQ(PathManager::GetFullPath("Config/a.json"), row.roots.empty() ? "" : row.roots.front() + "/Config/a.json");
  }
}

// No reset happens between the steps, so the changing answers show that a lookup checks the disk
// again and keeps no earlier result. Once the downloaded file is removed, the copied one answers
// again.
TEST_F(PathManagerTest, TheDownloadRootHidesTheCopiedFileAtTheNextLookup) {
  app::test::WriteText(fs::path(Copied()) / "Config/t.json", "copied");
  EXPECT_EQ(PathManager::GetConfigPathStreamFile("t.json"), Copied() + "/Config/t.json");
  app::test::WriteText(fs::path(Download()) / "Config/t.json", "downloaded");
  EXPECT_EQ(PathManager::GetConfigPathStreamFile("t.json"), Download() + "/Config/t.json");
  fs::remove(fs::path(Download()) / "Config/t.json");
  EXPECT_EQ(PathManager::GetConfigPathStreamFile("t.json"), Copied() + "/Config/t.json");
  EXPECT_EQ(PathManager::GetDataRootPaths(), Download() + ";" + Copied());
}

TEST_F(PathManagerTest, LookupsResolveNamesAsTheRowsSay) {
  app::test::WriteText(fs::path(Copied()) / "Lua/Framework/Main.lua", "");
  app::test::WriteText(fs::path(Copied()) / "Config/Navmesh/level1.nav", "");
  app::test::WriteText(fs::path(Copied()) / "ui.ab", "");
  app::test::WriteText(fs::path(Copied()) / "a..b.txt", "");
  // The climbing rows aim at this real file: from persistent/Android, "../../outside.txt" lands
  // exactly here. An empty answer therefore means the name was refused, not that nothing was
  // there.
  app::test::WriteText(temp_.path() / "outside.txt", "secret");
  const std::string outside = (temp_.path() / "outside.txt").string();
  // The streaming folder is no search root on Android and nothing is written there; a missing .ab
  // name is still answered with its place in it, a missing .txt name with an empty string.
  const std::string builtIn = streaming_ + "/Android/";
  struct Row {
    const char* what;
    std::string got;
    std::string expected;
  };
  // The lookups run while this table is built, so the files above must be written first. A rooted
  // name skips the roots and is answered only if the file exists.
  const std::vector<Row> rows = {
      {"script", PathManager::GetLuaScriptPath("Framework/Main.lua"), Copied() + "/Lua/Framework/Main.lua"},
      {"script with backslashes", PathManager::GetLuaScriptPath("Framework\\Main.lua"),
       Copied() + "/Lua/Framework/Main.lua"},
      {"navigation data", PathManager::GetLevelNavmeshPath("level1", ".nav"), Copied() + "/Config/Navmesh/level1.nav"},
      {"found bundle", PathManager::GetBundlePath("ui.ab"), Copied() + "/ui.ab"},
      {"missing bundle: where it lies built in", PathManager::GetBundlePath("gone.ab"), builtIn + "gone.ab"},
      {"missing plain file", PathManager::GetBundlePath("gone.txt"), ""},
      {"bundle climbing out", PathManager::GetBundlePath("../../gone.ab"), ""},
      {"dots inside a name", PathManager::GetFullPath("a..b.txt"), Copied() + "/a..b.txt"},
      {"rooted name as it is", PathManager::GetFullPath(outside), outside},
      {"rooted name missing", PathManager::GetFullPath(outside + ".gone"), ""},
      {"climbing out", PathManager::GetFullPath("../../outside.txt"), ""},
      {"climbing out with backslashes", PathManager::GetFullPath("..\\..\\outside.txt"), ""},
      {"climbing out in the middle", PathManager::GetFullPath("Lua/../../../outside.txt"), ""},
      {"climbing out of the scripts", PathManager::GetLuaScriptPath("../../../outside.txt"), ""},
      {"empty name", PathManager::GetFullPath(""), ""},
      {"config path keeps no backslash", PathManager::GetConfigPath("sub\\dir\\t.json"), "Config/sub/dir/t.json"},
      {"streaming assets", PathManager::StreamingAssetsPath(), streaming_ + "/"},
      {"editor bundle", PathManager::GetEditorLocalBundlePath("a\\b.ab"), temp_.path().string() + "/game/__ResourcesAb/a/b.ab"},
      {"editor platform bundle", PathManager::GetBundleEditorPath("b.ab"),
       temp_.path().string() + "/game/__ResourcesAb/Android/b.ab"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;
  EXPECT_EQ(PathManager::FILELIST, "filelist.txt");
  EXPECT_EQ(PathManager::GetPlatformFileName(), "Android");
}

TEST_F(PathManagerTest, BothMissesAreLoggedWithTheSearchedPath) {
  // Must be alive before the lookups, since it is what collects their messages.
  platform::engine::LogCapture capture;
  EXPECT_EQ(PathManager::GetConfigPathStreamFile("gone.json"), "");
  EXPECT_EQ(PathManager::GetLuaScriptPath("Gone.lua"), "");
  EXPECT_EQ(PathManager::GetFullPath("gone.txt"), "");  // a plain lookup stays quiet
  auto entries = capture.Entries();
  // Three lookups miss but only the config and the script one log, so the count also proves the
  // third stayed quiet.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_THAT(entries[0].message, ::testing::HasSubstr("Load AB File Fail Config  Config/gone.json"));
  EXPECT_THAT(entries[1].message, ::testing::HasSubstr("Load LuaAB File Fail Lua/Gone.lua " + data_ + " Lua"));
}

TEST_F(PathManagerTest, RootsAreRegisteredOnceUnlessAskedAgain) {
  EXPECT_EQ(PathManager::FindResPath("x"), "");  // a bare search registers nothing
  EXPECT_TRUE(PathManager::ResSearchPaths().empty());
  // The first lookup registers the two Android roots even though it finds nothing; the second sees
  // them and adds none.
  PathManager::GetFullPath("x");
  PathManager::GetFullPath("x");
  EXPECT_EQ(PathManager::ResSearchPaths().size(), 2u);
  // An explicit registration appends without looking for duplicates, so two roots become four, in
  // the same order twice.
  PathManager::RegResSearchPath();
  EXPECT_EQ(PathManager::ResSearchPaths(), (std::vector<std::string>{Download(), Copied(), Download(), Copied()}));
}

TEST(LinuxPathTest, OperationsAnswerAsTheRowsSay) {
  struct Row {
    std::string got;
    std::string expected;
  };
  // A rooted second part replaces the first in Combine: "a" and "/c" give "/c". ToPath only makes
  // sure of a trailing separator: "a/b" gains a slash, while "a\b\" already ends in one and keeps
  // its backslashes. ChangeExtension takes the new extension with or without its dot, and none at
  // all removes the old one.
  const std::vector<Row> rows = {
      {LinuxPath::ToLinuxPath("a\\b/c\\"), "a/b/c/"},
      {LinuxPath::Combine("a\\b", "c"), "a/b/c"},
      {LinuxPath::Combine("a/", "c"), "a/c"},
      {LinuxPath::Combine("a", "/c"), "/c"},
      {LinuxPath::Combine("", "c"), "c"},
      {LinuxPath::GetDirectoryName("/a/b/c.txt"), "/a/b"},
      {LinuxPath::GetDirectoryName("/c.txt"), "/"},
      {LinuxPath::GetDirectoryName("c.txt"), ""},
      {LinuxPath::GetPathRoot("/a"), "/"},
      {LinuxPath::GetPathRoot("a"), ""},
      {LinuxPath::GetExtension("a/b.c/d.txt"), ".txt"},
      {LinuxPath::GetExtension("a/b.c/d"), ""},
      {LinuxPath::GetExtension("d."), ""},
      {LinuxPath::GetFileName("a/b/d.txt"), "d.txt"},
      {LinuxPath::GetFileNameWithoutExtension("a/b/d.tar.gz"), "d.tar"},
      {LinuxPath::ChangeExtension("a/d.txt", std::string("bin")), "a/d.bin"},
      {LinuxPath::ChangeExtension("a/d.txt", std::string(".bin")), "a/d.bin"},
      {LinuxPath::ChangeExtension("a/d.txt", std::nullopt), "a/d"},
      {LinuxPath::GetFullPath("/a/./b/../c"), "/a/c"},
      {*LinuxPath::ToPath(std::string("a/b")), "a/b/"},
      {*LinuxPath::ToPath(std::string("a/b/")), "a/b/"},
      {*LinuxPath::ToPath(std::string("a\\b\\")), "a\\b\\"},
      {*LinuxPath::ToPath(std::string("")), ""},
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].got, rows[i].expected) << "row " << i;
  // No path stays no path, which is different from the empty string that comes back as an empty
  // string.
  EXPECT_FALSE(LinuxPath::ToPath(std::nullopt).has_value());
  EXPECT_TRUE(LinuxPath::HasExtension("a.b"));
  // The dot belongs to a folder name; only the part after the last slash counts.
  EXPECT_FALSE(LinuxPath::HasExtension("a.b/c"));
  EXPECT_EQ(LinuxPath::GetTempPath().back(), '/');
  const std::string random = LinuxPath::GetRandomFileName();
  // Eight characters, a dot at index 8 and three more: 8 + 1 + 3 = 12.
  EXPECT_EQ(random.size(), 12u);
  EXPECT_EQ(random[8], '.');
  // Unlike GetRandomFileName, this creates an empty file on disk, so the test has to remove it at
  // the end.
  const std::string temp = LinuxPath::GetTempFileName();
  EXPECT_TRUE(fs::is_regular_file(temp));
  EXPECT_EQ(fs::file_size(temp), 0u);
  fs::remove(temp);
}

}  // namespace
