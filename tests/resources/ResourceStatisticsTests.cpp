// Resource events and the load statistics, on list files in a temporary folder.
#include "resources/ResourceStatistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "resources/AssetObject.h"
#include "resources/ResourceEvents.h"
#include "support/TempFolder.h"

namespace res {
namespace {

// Global because SeenA and SeenB are plain functions and can capture nothing; the test that reads
// it clears it first.
std::vector<std::string> g_seen;
void SeenA(int value) { g_seen.push_back("A" + std::to_string(value)); }
void SeenB(int value) { g_seen.push_back("B" + std::to_string(value)); }

TEST(ResourceEventsTest, HandlersOfAKindRunInOrderAndOneCanBeRemoved) {
  using Events = ResourceEvents<int>;
  Events::Clear();
  g_seen.clear();
  // Dispatching to nobody and removing a handler that was not added must both pass without effect.
  Events::DispatchMessage(EventType::ResourceStatistics_UI, 1);
  Events::RemoveMessageHandler(EventType::ResourceStatistics_UI, &SeenA);
  Events::AddMessageHandler(EventType::ResourceStatistics_UI, &SeenA);
  Events::AddMessageHandler(EventType::ResourceStatistics_UI, &SeenB);
  Events::AddMessageHandler(EventType::ResourceStatistics_UI, &SeenA);
  Events::DispatchMessage(EventType::ResourceStatistics_UI, 2);
  // SeenA is registered on both sides of SeenB, and one removal takes one registration, the later
  // one: A, B, A becomes A, B, so message 3 gives A3 then B3. Taking the first would give B3 then
  // A3.
  Events::RemoveMessageHandler(EventType::ResourceStatistics_UI, &SeenA);
  Events::DispatchMessage(EventType::ResourceStatistics_UI, 3);
  // No handler was added for this kind, so 4 leaves no entry.
  Events::DispatchMessage(EventType::ResourceStatistics_Load, 4);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"A2", "B2", "A2", "A3", "B3"}));
  // A registry per shape: four arguments, none shared with the one above.
  int total = 0;
  ResourceEvents<int, int, int, int>::AddMessageHandler(
      EventType::ResourceStatistics_Load,
      fw::Delegate<void(int, int, int, int)>::Keyed({&total, 1}, [&total](int a, int b, int c, int d) { total = a + b + c + d; }));
  ResourceEvents<int, int, int, int>::DispatchMessage(EventType::ResourceStatistics_Load, 1, 2, 3, 4);
  EXPECT_EQ(total, 10);
  ResourceEvents<int, int, int, int>::Clear();
  Events::Clear();
}

TEST(AssetObjectTest, StartsUnmanagedAndRaisesItsEvents) {
  AssetObject asset;
  EXPECT_EQ(asset.managerType, ManagerType::Unkown);
  int completes = 0;
  // Raised while nobody listens. It is not replayed to the listener added next, and the failure
  // event does not reach that listener either, so the count ends at 1.
  asset.OnLoadComplete();
  asset.loadComplete.Add(fw::Delegate<void()>::Keyed({&completes, 1}, [&completes] { ++completes; }));
  asset.OnLoadComplete();
  asset.OnLoadFailure();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(static_cast<int>(AssetState::Destroy), 4);
}

// Gives every test its own temporary list folder and an empty handler registry. Order matters
// inside a test: write the list files, call Init, then dispatch, because Init decides from a
// file's existence whether its list is recorded and reads the names already in it.
class ResourceStatisticsTest : public ::testing::Test {
 protected:
  ResourceStatisticsTest() {
    platform::engine::Application::SetPaths({"", folder.path().string(), "", ""});
    std::filesystem::create_directories(folder.path() / "Android");
    ResourceEvents<std::string>::Clear();
  }
  // The registry is static, so handlers that Init added would otherwise still receive the next
  // test's events.
  ~ResourceStatisticsTest() override { ResourceEvents<std::string>::Clear(); }
  std::filesystem::path List(const char* name) const { return folder.path() / "Android" / name; }
  static void Load(const std::string& name) {
    ResourceEvents<std::string>::DispatchMessage(EventType::ResourceStatistics_Load, name);
  }
  static void LoadUI(const std::string& name) {
    ResourceEvents<std::string>::DispatchMessage(EventType::ResourceStatistics_UI, name);
  }
  app::test::TempFolder folder;
};

TEST_F(ResourceStatisticsTest, ListsAreRecordedOnlyWhenTheirFileExisted) {
  app::test::WriteText(List("ui_load.txt"), "");
  ResourceStatistics::Init();
  EXPECT_FALSE(ResourceStatistics::ab_opened);
  EXPECT_TRUE(ResourceStatistics::ui_opened);
  EXPECT_EQ(ResourceStatistics::ab_savePath, List("ab_load.txt").string());
  Load("Bundle");
  LoadUI("A");
  LoadUI("A");
  LoadUI("");
  ResourceStatistics::WriteToDisk();
  EXPECT_FALSE(std::filesystem::exists(List("ab_load.txt")));
  // The repeated A is dropped, but an empty name is recorded like another and gets a line of its
  // own, hence the second newline.
  EXPECT_EQ(app::test::ReadText(List("ui_load.txt")), "A\n\n");
}

TEST_F(ResourceStatisticsTest, AListedNameIsNotAddedAgainAndAnEmptyListLeavesItsFile) {
  app::test::WriteText(List("ab_load.txt"), "B\n");
  app::test::WriteText(List("ui_load.txt"), "");
  ResourceStatistics::Init();
  Load("B");
  Load("C");
  EXPECT_EQ(ResourceStatistics::ab_loadedAsset, (std::vector<std::string>{"B", "C"}));
  // Changes the file after Init has read it. No UI name was loaded, so the list is empty and the
  // write has to skip the file; writing out an empty list would wipe this text.
  app::test::WriteText(List("ui_load.txt"), "kept");
  ResourceStatistics::WriteToDisk();
  EXPECT_EQ(app::test::ReadText(List("ab_load.txt")), "B\nC\n");
  EXPECT_EQ(app::test::ReadText(List("ui_load.txt")), "kept");
}

TEST_F(ResourceStatisticsTest, ASecondInitHandlesEachLoadTwice) {
  app::test::WriteText(List("ab_load.txt"), "");
  ResourceStatistics::Init();
  ResourceStatistics::Init();
  int handled = 0;
  ResourceEvents<std::string>::AddMessageHandler(
      EventType::ResourceStatistics_Load,
      fw::Delegate<void(std::string)>::Keyed({&handled, 1}, [&handled](std::string) { ++handled; }));
  Load("X");
  EXPECT_EQ(ResourceStatistics::ab_loadedAsset, std::vector<std::string>{"X"});
  // Both registrations ran (the second found the name present), then the probe.
  ResourceEvents<std::string>::RemoveMessageHandler(EventType::ResourceStatistics_Load, &ResourceStatistics::LoadAsset);
  // The removal took one of the two LoadAsset registrations; the one that remains records Y.
  Load("Y");
  EXPECT_EQ(ResourceStatistics::ab_loadedAsset, (std::vector<std::string>{"X", "Y"}));
  // The probe was registered once and ran for X and for Y.
  EXPECT_EQ(handled, 2);
}

}  // namespace
}  // namespace res
