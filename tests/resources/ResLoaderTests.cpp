/*
 * Drives the asset loader through hand-stepped engine frames and records which callbacks fire,
 * with what asset and in which order. A request gets an id, then joins a running load of its path,
 * starts one, or waits in the queue when the loader's limit is used up; finished requests are
 * delivered in passes, in id order. Loads go through the shared ResourceManager, so the fixtures
 * write manifest and bundles before they initialize it. Checks placed between frame steps pin down
 * the frame in which something happens.
 */
#include "resources/ResLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "framework/FrameworkLua.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"

namespace res {
namespace {

using platform::engine::BundleAsset;
using Loader = ResLoader<BundleAsset>;

// Two independent assets in two bundles, so a test can have one load joined by several requests
// and another that shares nothing with it.
class ResLoaderTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    Manifest({{"Assets/ResourcesAb/p.txt", "p.ab", {}}, {"Assets/ResourcesAb/q.txt", "q.ab", {}}});
    // The bundle lists its asset in lower case while requests and manifest use mixed case; the two
    // spellings have to meet for the load to succeed.
    Bundle("p.ab", {{"assets/resourcesab/p.txt", "P"}});
    Bundle("q.ab", {{"assets/resourcesab/q.txt", "Q"}});
    ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
  }
  void EngineFrames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.02f);
  }
  // A null asset becomes "none", so a delivery without an asset shows up in the recorded list
  // instead of crashing the callback.
  static std::string Text(const std::shared_ptr<BundleAsset>& asset) {
    return asset ? std::string(asset->bytes.begin(), asset->bytes.end()) : "none";
  }
};

TEST_F(ResLoaderTest, RequestsOfOnePathShareALoadAndALoadedPathAnswersAtOnce) {
  Loader loader("ui");
  std::vector<std::string> got;
  auto record = [&](std::uint32_t id, std::shared_ptr<BundleAsset> asset) {
    got.push_back(std::to_string(id) + ":" + Text(asset));
  };
  // An empty path is answered inside the call with id 0 and no asset. It uses up no id, as the
  // first real request below still gets 1.
  EXPECT_EQ(loader.LoadResAsync("", record), 0u);
  EXPECT_EQ(got, std::vector<std::string>{"0:none"});
  got.clear();
  EXPECT_EQ(loader.LoadResAsync("Assets/ResourcesAb/p.txt", record), 1u);
  EXPECT_EQ(loader.LoadResAsync("Assets/ResourcesAb/p.txt", record), 2u);
  // Two ids, but a single request at the manager: the second caller joined the first one's load.
  EXPECT_EQ(ResourceManager::Instance()->AssetRequests().size(), 1u);
  EngineFrames(6);
  EXPECT_EQ(got, (std::vector<std::string>{"1:P", "2:P"}));
  got.clear();
  const std::uint32_t third = loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  // No frame has run since the call. The callback fires before LoadResAsync returns, so a caller
  // cannot count on having stored the id by then.
  EXPECT_EQ(got, std::vector<std::string>{std::to_string(third) + ":P"}) << "delivered inside the call";
}

TEST_F(ResLoaderTest, JoinedRequestsDoNotStrandTheQueue) {
  Loader loader("ui");
  // With room for one load, A takes it, B adds none because it joins, and C is the only one
  // queued. C can start only when A's unit is given back.
  loader.LoadQueueDealAmount = 1;
  std::vector<std::string> got;
  auto record = [&](std::uint32_t id, std::shared_ptr<BundleAsset> asset) {
    got.push_back(std::to_string(id) + ":" + Text(asset));
  };
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);  // A
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);  // B joins A's load
  loader.LoadResAsync("Assets/ResourcesAb/q.txt", record);  // C waits for the unit
  EXPECT_EQ(loader.queued(), 1u);
  EngineFrames(12);
  EXPECT_EQ(got, (std::vector<std::string>{"1:P", "2:P", "3:Q"}));
  // Three deliveries came from two loads, and the count must still end at exactly 0; with a limit
  // of 1, a leftover unit would leave later paths stuck in the queue.
  EXPECT_EQ(loader.queueDealCount(), 0);
}

TEST_F(ResLoaderTest, CancellingOneIdKeepsTheOthersGoing) {
  Loader loader("ui");
  std::vector<std::uint32_t> got;
  auto record = [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); };
  const auto first = loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  const auto second = loader.LoadResAsync("Assets/ResourcesAb/q.txt", record);
  // Cancelled before any frame ran, so neither load can have finished. The loader has to stay
  // scheduled for the second request, or nothing would deliver it.
  loader.UnLoadResAsync(first);
  EXPECT_TRUE(loader.scheduled());
  EngineFrames(8);
  EXPECT_EQ(got, std::vector<std::uint32_t>{second});
}

TEST_F(ResLoaderTest, AThrowingCallbackIsLoggedAndDeliveredNone) {
  platform::engine::LogCapture log;
  Loader loader("ui");
  std::vector<std::string> got;
  // The callback runs twice: first with the asset, where it throws, then with null in place of the
  // asset. The check on asset keeps the second call from throwing too.
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t, std::shared_ptr<BundleAsset> asset) {
    got.push_back(Text(asset));
    if (asset) throw std::runtime_error("bad view");
  });
  EngineFrames(6);
  EXPECT_EQ(got, (std::vector<std::string>{"P", "none"}));
  bool logged = false;
  // Other messages may be captured as well, so one matching entry is enough.
  for (const auto& entry : log.Entries()) {
    logged |= entry.message.find("load path =Assets/ResourcesAb/p.txt bad view/n") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(ResLoaderTest, ADestroyedLoaderLeavesTheUpdate) {
  std::vector<std::uint32_t> got;
  {
    // The inner scope destroys the loader while its load is still running. The frames after it
    // would update a dead object if the loader had not taken itself off the update; the list lives
    // outside so that a late delivery would be seen.
    Loader loader("ui");
    loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); });
  }
  EngineFrames(6);
  EXPECT_TRUE(got.empty());
}

// Load start, progress and completion reach the scripts in that order.
TEST_F(ResLoaderTest, EventsReachTheScriptsAsStartProgressCompletion) {
  auto env = platform::lua::LuaEnv::Create();
  ASSERT_TRUE(env);
  // Must come before the script below, which reaches the event hub through the fw table registered
  // here.
  fw::RegisterScriptInterface(*env);
  // The script hands the hub a table for event arguments: slot 1 carries the path and slot 2, if
  // set, the progress. The handler stores id and arguments as text, so event 5 at progress 1
  // becomes "5:Assets/ResourcesAb/p.txt:1.0". It reads the slots during the event because the hub
  // is also given a function that empties them.
  auto ready = env->DoString(R"(
    local hub = fw.CsToLuaEventManager.Instance
    local values = {}
    seen = {}
    hub:Init({ __table_dispatcher_values = values,
               __func_empty_dispatcher_values = function() values[1] = nil; values[2] = nil end })
    hub.pDispatcherEvents:Add(function(id)
      if id == 3 or id == 4 or id == 5 then
        seen[#seen + 1] = id .. ':' .. tostring(values[1]) .. (values[2] and (':' .. values[2]) or '')
      end
    end)
    hub:AddListener(3) hub:AddListener(4) hub:AddListener(5)
    function Seen() return table.concat(seen, ',') end
  )", "events");
  ASSERT_TRUE(ready.ok()) << ready.error().message;
  Loader loader("ui");
  // A null callback is accepted; this test watches only the events.
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", nullptr);
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", nullptr);  // joins: no second start
  EngineFrames(6);
  auto seen = env->Call<std::string>("Seen");
  ASSERT_TRUE(seen.ok()) << seen.error().message;
  // Progress: the bundle done while the asset loads, then the completion's 1.
  EXPECT_EQ(seen.value(),
            "3:Assets/ResourcesAb/p.txt,5:Assets/ResourcesAb/p.txt:1.0,5:Assets/ResourcesAb/p.txt:1.0,"
            "4:Assets/ResourcesAb/p.txt");
  // The hub is reached through a shared instance, so the listeners are taken off before this
  // script environment goes away.
  env->DoString("local hub = fw.CsToLuaEventManager.Instance hub:RemoveListener(3) hub:RemoveListener(4) hub:RemoveListener(5)");
}

// Adds a prefab with one child and a second scene to switch to, for the behaviour that depends on
// the asset being a scene object.
class TemplateLoaderTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    Manifest({{"Assets/ResourcesAb/UI/Main.prefab", "ui.ab", {}}, {"Assets/ResourcesAb/p.txt", "p.ab", {}}});
    Bundle("ui.ab", {{"assets/resourcesab/ui/main.prefab", R"({"objects": [{"name": "Main", "children": [{"name": "Title"}]}]})"}});
    Bundle("p.ab", {{"assets/resourcesab/p.txt", "P"}});
    ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
    engine_.RegisterScene("Next", nullptr);
  }
  void EngineFrames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.02f);
  }
};

TEST_F(TemplateLoaderTest, EachRequestGetsItsOwnCopyAndOtherKindsTheSharedAsset) {
  using platform::engine::GameObject;
  ResLoader<GameObject> views("views");
  std::vector<GameObject*> got;
  // Keeps plain pointers and lets the shared ones go; the checks below still use the copies after
  // their callbacks have returned.
  auto record = [&](std::uint32_t, std::shared_ptr<GameObject> copy) { got.push_back(copy.get()); };
  views.LoadResAsync("Assets/ResourcesAb/UI/Main.prefab", record);
  views.LoadResAsync("Assets/ResourcesAb/UI/Main.prefab", record);
  EngineFrames(6);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[0] && got[1]);
  // Both requests share one load, yet the delivered objects must differ, or one view would change
  // the other.
  EXPECT_NE(got[0], got[1]);
  EXPECT_EQ(got[0]->name(), "Main(Clone)");
  EXPECT_EQ(got[0]->scene(), engine_.GetActiveScene()) << "a scene object, not the template";
  // The child Title came along, so the whole tree is copied and not just its root.
  EXPECT_EQ(got[0]->childCount(), 1);

  ResLoader<BundleAsset> assets("assets");
  std::vector<std::shared_ptr<BundleAsset>> shared;
  auto keep = [&](std::uint32_t, std::shared_ptr<BundleAsset> asset) { shared.push_back(asset); };
  assets.LoadResAsync("Assets/ResourcesAb/UI/Main.prefab", keep);
  assets.LoadResAsync("Assets/ResourcesAb/UI/Main.prefab", keep);
  EngineFrames(2);
  ASSERT_EQ(shared.size(), 2u);
  // The same prefab path through a BundleAsset loader gives one object to both callers: copying
  // depends on the loader's type, not on the file.
  EXPECT_EQ(shared[0], shared[1]);
}

TEST_F(TemplateLoaderTest, AChangeOfTheActiveSceneEmptiesAnObjectLoaderUnlessItMayCrossScenes) {
  using platform::engine::GameObject;
  ResLoader<GameObject> purged("views");
  ResLoader<GameObject> crossing("crossing");
  // Set before the scene changes, as the flag is what spares this loader's pending request.
  crossing.canLoadWithDifferentScene = true;
  ResLoader<BundleAsset> texts("texts");
  int purgedCalls = 0, crossingCalls = 0, textCalls = 0;
  purged.LoadResAsync("Assets/ResourcesAb/UI/Main.prefab", [&](std::uint32_t, std::shared_ptr<GameObject>) { ++purgedCalls; });
  crossing.LoadResAsync("Assets/ResourcesAb/UI/Main.prefab", [&](std::uint32_t, std::shared_ptr<GameObject>) { ++crossingCalls; });
  texts.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t, std::shared_ptr<BundleAsset>) { ++textCalls; });
  // The scene is changed while all three loads are pending. Of the two GameObject loaders only the
  // flagged one still delivers; the text loader keeps its request without a flag because it does
  // not deal in scene objects.
  ASSERT_TRUE(engine_.LoadScene("Next"));
  EngineFrames(8);
  EXPECT_EQ(purgedCalls, 0);
  EXPECT_EQ(crossingCalls, 1);
  EXPECT_EQ(textCalls, 1);
  EXPECT_EQ(purged.queueDealCount(), 1) << "the counters stay";
}

}  // namespace
}  // namespace res

namespace res {
namespace {

using PassTest = ResLoaderTest;

// Twenty requests of one load: the pass its completion runs delivers twelve,
// the loader's next pass the other eight.
TEST_F(PassTest, TwentyCompletingTogetherAreDeliveredTwelveThenEight) {
  Loader loader("ui");
  std::vector<std::uint32_t> got;
  for (int i = 0; i < 20; ++i) {
    loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); });
  }
  std::size_t afterFirstPass = 0;
  // Added after the twenty requests, when the operation exists and the loader already listens to
  // it. This handler therefore runs behind the loader's own pass and can read how many that pass
  // delivered.
  ResourceManager::Instance()->Find("Assets/ResourcesAb/p.txt")->AddCompleted([&](AssetOperation&) {
    afterFirstPass = got.size();
  });
  EngineFrames(8);
  EXPECT_EQ(afterFirstPass, 12u);
  ASSERT_EQ(got.size(), 20u);
  // Ids start at 1, so index 0 holds id 1: ids 1 to 12 come from the first pass and 13 to 20 from
  // the next.
  for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(got[i], i + 1) << "in id order";
}

// A request whose condition answers false holds back every later id of the
// pass, done or not; once it answers true both go.
TEST_F(PassTest, AWaitingRequestHoldsBackTheLaterOnes) {
  Loader loader("ui");
  std::vector<std::string> got;
  bool open = false;
  auto record = [&](std::uint32_t, std::shared_ptr<BundleAsset> asset) { got.push_back(Text(asset)); };
  // The third argument is asked for permission before delivery. It reads open by reference, so
  // flipping the variable later releases the request.
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record, [&](std::uint32_t) { return open; });
  loader.LoadResAsync("Assets/ResourcesAb/q.txt", record);
  // Long enough for both assets to arrive, so the empty list is due to the condition and not to
  // loading.
  EngineFrames(8);
  EXPECT_TRUE(got.empty());
  open = true;
  // One frame is enough: the assets are there and the condition is asked again in the next pass.
  EngineFrames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"P", "Q"}));
}

// A delivery may cancel a later request of its pass, or add one and cancel
// it: neither is ever delivered.
TEST_F(PassTest, WhatADeliveryCancelsMidPassIsNeverDelivered) {
  Loader loader("ui");
  std::vector<std::uint32_t> got;
  auto record = [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); };
  const std::uint32_t first = loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t id, std::shared_ptr<BundleAsset>) {
    got.push_back(id);
    // The second request has completed with the same load and is due next in this very pass, so
    // the pass must notice a cancel that happens while it runs.
    loader.UnLoadResAsync(id + 1);
    // The new request goes to another path that is not loaded yet, so it is cancelled before it
    // can be answered inside the call.
    loader.UnLoadResAsync(loader.LoadResAsync("Assets/ResourcesAb/q.txt", record));
  });
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  const std::uint32_t third = loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  // More frames than q.txt needs, so a cancel that failed would show as an extra id.
  EngineFrames(12);
  EXPECT_EQ(got, (std::vector<std::uint32_t>{first, third}));
}

// A delivery that clears the loader drops the rest of the pass; a request
// made after the clear loads as any other.
TEST_F(PassTest, ADeliveryThatClearsTheLoaderDropsTheRestOfThePass) {
  Loader loader("ui");
  std::vector<std::uint32_t> got;
  std::uint32_t later = 0;
  auto record = [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); };
  const std::uint32_t first = loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t id, std::shared_ptr<BundleAsset>) {
    got.push_back(id);
    // Runs while the loader is in the middle of delivering; requests two and three are finished
    // but must not follow.
    loader.Clear();
    later = loader.LoadResAsync("Assets/ResourcesAb/q.txt", record);
  });
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  EngineFrames(12);
  // The id in later is assigned inside the callback, so it can only be compared after the frames
  // have run.
  EXPECT_EQ(got, (std::vector<std::uint32_t>{first, later}));
}

// With a limit of 2 the third path waits in the queue until the loader has
// no undelivered load of its own and no delivery in the current frame.
TEST_F(PassTest, WithALimitOfTwoTheThirdPathWaitsForAFrameWithoutDeliveries) {
  Manifest({{"Assets/ResourcesAb/p.txt", "p.ab", {}},
            {"Assets/ResourcesAb/q.txt", "q.ab", {}},
            {"Assets/ResourcesAb/r.txt", "r.ab", {}}});
  Bundle("r.ab", {{"assets/resourcesab/r.txt", "R"}});
  // The fixture initialized the manager with a manifest that lacks r.txt, so it has to be
  // initialized again from the new one.
  ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
  Loader loader("ui");
  loader.LoadQueueDealAmount = 2;
  std::vector<std::string> got;
  auto record = [&](std::uint32_t, std::shared_ptr<BundleAsset> asset) { got.push_back(Text(asset)); };
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  loader.LoadResAsync("Assets/ResourcesAb/q.txt", record);
  loader.LoadResAsync("Assets/ResourcesAb/r.txt", record);
  EXPECT_EQ(loader.queued(), 1u);
  int frames = 0;
  // Steps one frame at a time to stop right in the frame of the deliveries, which a fixed number
  // of frames could overshoot. The cap of 10 ends the loop if nothing arrives.
  while (got.size() < 2 && frames < 10) {
    EngineFrames(1);
    ++frames;
  }
  ASSERT_EQ(got, (std::vector<std::string>{"P", "Q"}));
  // Both units are free again and r.txt still waits: free room alone is not enough in a frame that
  // delivered something.
  EXPECT_EQ(loader.queueDealCount(), 0);
  EXPECT_EQ(loader.queued(), 1u) << "not in the frame of the deliveries";
  // This frame delivers nothing, so the waiting path leaves the queue and its load starts.
  EngineFrames(1);
  EXPECT_EQ(loader.queued(), 0u);
  EngineFrames(8);
  EXPECT_EQ(got, (std::vector<std::string>{"P", "Q", "R"}));
}

}  // namespace
}  // namespace res

#include "resources/ResourceStatistics.h"
#include "support/TempFolder.h"

namespace res {
namespace {

// A completed bundle asset reports its path to the bundle list, a loader's
// delivery to the UI list, and the lists reach their files as the
// application quits.
TEST_F(ResLoaderTest, LoadsAndDeliveriesReachTheStatisticsWrittenAtQuit) {
  // Both files start out empty, so what they hold at the end was written by this run.
  app::test::WriteText(Root() / "ab_load.txt", "");
  app::test::WriteText(Root() / "ui_load.txt", "");
  // The event handlers are static and shared by the whole process. They are cleared before Init
  // registers its own and again at the end, so that no other test reports into these files.
  ResourceEvents<std::string>::Clear();
  ResourceStatistics::Init();
  Loader loader("ui");
  int delivered = 0;
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t, std::shared_ptr<BundleAsset>) { ++delivered; });
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t, std::shared_ptr<BundleAsset>) { ++delivered; });
  EngineFrames(6);
  ASSERT_EQ(delivered, 2);
  // The lists are held in memory until quitting, so the files can only be checked after this call.
  engine_.Quit();
  // Two requests with two deliveries still leave one line in either file.
  EXPECT_EQ(app::test::ReadText(Root() / "ab_load.txt"), "Assets/ResourcesAb/p.txt\n");
  EXPECT_EQ(app::test::ReadText(Root() / "ui_load.txt"), "Assets/ResourcesAb/p.txt\n");
  ResourceEvents<std::string>::Clear();
}

}  // namespace
}  // namespace res
