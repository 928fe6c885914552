/*
 * Drives the bundle manager frame by frame over small zip bundles in a temporary folder. A test
 * writes bundle files and manifest rows, asks for bundles by key, then calls Frame() until the
 * operations reach Loaded or Unload. Because the manager's state is static, the fixture resets it
 * around a test, and counts of open bundles are compared with a baseline. The last test uses the
 * request cache directly by file name, from two threads.
 */
#include "resources/BundleManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "resources/PathManager.h"
#include "BundleFixture.h"

namespace res {
namespace {

using platform::engine::AssetBundle;
using platform::engine::LogCapture;

using BundleManagerTest = test::BundleFixture;

// The first load of a key gives its operation a count of 1, and a second load returns the same
// operation with 2. The repeat does not reach the dependencies: left and right stay at 1, the
// single reference top holds on them. The empty key returns null and must register nothing.
TEST_F(BundleManagerTest, KeysShareOperationsAndDependenciesHoldOneReference) {
  Manifest({{"top", "top.ab", {"left", "right"}}, {"left", "left.ab", {}}, {"right", "right.ab", {}}});
  for (const char* file : {"top.ab", "left.ab", "right.ab"}) Bundle(file);

  EXPECT_EQ(BundleManager::LoadBundle(""), nullptr);
  EXPECT_TRUE(BundleManager::BundleRequests().empty());
  auto top = BundleManager::LoadBundle("top");
  EXPECT_EQ(BundleManager::LoadBundle("top"), top);
  EXPECT_EQ(top->RefCount(), 2);
  ASSERT_EQ(BundleManager::BundleRequests().size(), 3u);
  ASSERT_EQ(top->dependencies.size(), 2u);
  EXPECT_EQ(top->dependencies[0]->url, "left");
  EXPECT_EQ(top->dependencies[0]->RefCount(), 1);
  EXPECT_EQ(top->dependencies[1]->RefCount(), 1);

  for (int i = 0; i < 4 && !top->isCompleted; ++i) Frame();
  EXPECT_EQ(top->loadState, LoadState::Loaded);
  ASSERT_NE(top->assetBundle(), nullptr);
  EXPECT_EQ(top->assetBundle()->GetAllAssetNames(), std::vector<std::string>{"assets/resourcesab/top.ab.txt"});
  EXPECT_FALSE(top->error());
}

TEST_F(BundleManagerTest, AdmissionMovesOnlyOperationsStillWaiting) {
  std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> rows;
  for (int i = 0; i < 5; ++i) {
    rows.push_back({"k" + std::to_string(i), "b" + std::to_string(i) + ".ab", {}});
    Bundle("b" + std::to_string(i) + ".ab");
  }
  Manifest(rows);
  BundleManager::k_MaxBundleLoadPerframe = 2;
  for (int i = 0; i < 5; ++i) BundleManager::LoadBundle("k" + std::to_string(i));

  struct Row {
    std::size_t queued, loading;
  };
  // Frame 1 admits two, and its polling starts all five files; frame 2 sees
  // them done while the admitted two still count; frame 3 lets the two go;
  // the three left in the queue are past Init and stay passed over.
  const std::vector<Row> rows_after = {{3, 2}, {3, 2}, {3, 0}, {3, 0}};
  for (std::size_t frame = 0; frame < rows_after.size(); ++frame) {
    SCOPED_TRACE(frame);
    Frame();
    EXPECT_EQ(BundleManager::Bundles2Load().size(), rows_after[frame].queued);
    EXPECT_EQ(BundleManager::BundlesByLoading().size(), rows_after[frame].loading);
  }
  for (const auto& operation : BundleManager::BundleRequests()) EXPECT_EQ(operation->loadState, LoadState::Loaded);

  BundleManager::Clear();
  // With a limit of 0 the load does not wait in the queue at all: Bundles2Load is empty before a
  // frame has run.
  BundleManager::k_MaxBundleLoadPerframe = 0;
  BundleManager::LoadBundle("k0");
  EXPECT_TRUE(BundleManager::Bundles2Load().empty());
  Frame();
  EXPECT_TRUE(BundleManager::BundlesByLoading().empty());
}

// The reference count matters at the moment polling finds a load done. early is released before
// the first frame, so it is at 0 when its file completes and is unloaded and forgotten. late drops
// to 0 after it was found done, so it stays Loaded and findable until Clear.
TEST_F(BundleManagerTest, UnloadsOnlyWhatNobodyHoldsWhenFoundDone) {
  Manifest({{"early", "early.ab", {}}, {"late", "late.ab", {}}});
  Bundle("early.ab");
  Bundle("late.ab");
  // The count is static, so expectations are relative to it: late alone makes openBefore + 1.
  const int openBefore = AssetBundle::openCount();
  auto early = BundleManager::LoadBundle("early");
  auto late = BundleManager::LoadBundle("late");
  early->Release();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(early->loadState, LoadState::Unload);
  EXPECT_EQ(BundleManager::Find("early"), nullptr);
  EXPECT_FALSE(BundleManager::IsRequestCached("early.ab"));
  EXPECT_EQ(AssetBundle::openCount(), openBefore + 1);

  late->Release();
  Frame();
  EXPECT_EQ(late->loadState, LoadState::Loaded);
  EXPECT_EQ(BundleManager::Find("late"), late);

  BundleManager::Clear();
  EXPECT_EQ(late->loadState, LoadState::Unload);
  EXPECT_EQ(AssetBundle::openCount(), openBefore);
  EXPECT_TRUE(BundleManager::HasAsset("late")) << "Clear keeps the manifest";
}

// LoadBundle walks from a to b, leaves out b's dependency on a, which is already on the path, then
// walks to c and leaves out c's dependency on itself. What remains is a -> b -> c, which can
// complete. The lists are checked before a frame runs, so they are built inside LoadBundle.
TEST_F(BundleManagerTest, CyclesAreLeftOutAndTheRestLoads) {
  Manifest({{"a", "a.ab", {"b"}}, {"b", "b.ab", {"a", "c"}}, {"c", "c.ab", {"c"}}});
  for (const char* file : {"a.ab", "b.ab", "c.ab"}) Bundle(file);
  LogCapture log;
  auto a = BundleManager::LoadBundle("a");
  ASSERT_EQ(a->dependencies.size(), 1u);
  auto b = a->dependencies[0];
  ASSERT_EQ(b->dependencies.size(), 1u);
  EXPECT_EQ(b->dependencies[0]->url, "c");
  EXPECT_TRUE(b->dependencies[0]->dependencies.empty());
  int cycles = 0;
  for (const auto& entry : log.Entries()) {
    if (entry.message.find("a -> b -> a") != std::string::npos || entry.message.find("c -> c") != std::string::npos) {
      ++cycles;
    }
  }
  EXPECT_EQ(cycles, 2);
  for (int i = 0; i < 6 && !a->isCompleted; ++i) Frame();
  EXPECT_EQ(a->loadState, LoadState::Loaded);
  EXPECT_NE(a->assetBundle(), nullptr);
}

// A failed load also ends in Loaded, so the state alone does not tell success; error() or a null
// assetBundle() does. The error text carries the key, the log line the file name.
TEST_F(BundleManagerTest, MissingFileEndsLoadedWithItsError) {
  Manifest({{"gone", "gone.ab", {}}, {"Assets/ResourcesAb/Textures/UI/Kv_bg/misspng.png", "textures.ab", {}}});
  LogCapture log;
  auto gone = BundleManager::LoadBundle("gone");
  for (int i = 0; i < 3 && !gone->isCompleted; ++i) Frame();
  EXPECT_EQ(gone->loadState, LoadState::Loaded);
  EXPECT_EQ(gone->error(), "unable to load assetBundle:gone");
  EXPECT_EQ(gone->assetBundle(), nullptr);
  bool logged = false;
  for (const auto& entry : log.Entries()) logged |= entry.message.find("Load Ab Error gone.ab") != std::string::npos;
  EXPECT_TRUE(logged);

  // Assets/x.png is not a manifest key, yet it resolves to textures.ab, the file of the
  // misspng.png row.
  EXPECT_EQ(BundleManager::GetAssetBundleName("Assets/x.png"), "textures.ab");
  EXPECT_EQ(BundleManager::GetAssetBundleName("Assets/x.prefab"), "");
  EXPECT_EQ(BundleManager::IsAssetBundleExistWithName("gone"), "gone.ab");
}

// p's first callback throws, so p stays uncompleted and is offered again in the next frame, while
// q is not held up. Once both are complete, a further frame must call neither again.
TEST_F(BundleManagerTest, AThrowingCompletionIsOfferedAgainWhileOthersArePolled) {
  Manifest({{"p", "p.ab", {}}, {"q", "q.ab", {}}});
  Bundle("p.ab");
  Bundle("q.ab");
  auto p = BundleManager::LoadBundle("p");
  auto q = BundleManager::LoadBundle("q");
  int pCalls = 0, qCalls = 0;
  p->AddCompleted([&](AssetOperation&) {
    if (++pCalls == 1) throw std::runtime_error("first time");
  });
  q->AddCompleted([&](AssetOperation&) { ++qCalls; });
  for (int i = 0; i < 3 && qCalls == 0; ++i) Frame();
  EXPECT_EQ(qCalls, 1);
  EXPECT_EQ(pCalls, 1);
  EXPECT_FALSE(p->isCompleted);
  Frame();
  EXPECT_EQ(pCalls, 2);
  EXPECT_TRUE(p->isCompleted);
  Frame();
  EXPECT_EQ(pCalls, 2);
  EXPECT_EQ(qCalls, 1);
}

// Two operations share one file request, so openedTotal grows by 1, not 2. Unloading one must not
// close the file while two holds it; Clear removes the last holder, the cached request and the
// open bundle.
TEST_F(BundleManagerTest, KeysOfOneFileShareItsRequestAndTheLastClosesIt) {
  Manifest({{"one", "shared.ab", {}}, {"two", "shared.ab", {}}});
  Bundle("shared.ab");
  const auto openedBefore = AssetBundle::openedTotal();
  const int openBefore = AssetBundle::openCount();
  auto one = BundleManager::LoadBundle("one");
  auto two = BundleManager::LoadBundle("two");
  one->Release();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(AssetBundle::openedTotal(), openedBefore + 1);
  EXPECT_EQ(one->loadState, LoadState::Unload);
  ASSERT_EQ(two->loadState, LoadState::Loaded);
  EXPECT_NE(two->assetBundle(), nullptr) << "the other holder keeps the file";
  EXPECT_TRUE(BundleManager::IsRequestCached("shared.ab"));

  BundleManager::Clear();
  EXPECT_FALSE(BundleManager::IsRequestCached("shared.ab"));
  EXPECT_EQ(AssetBundle::openCount(), openBefore);
}

// Clear comes at two awkward moments: while a file load is in flight, and from a's own completion
// callback inside a frame. Both times the open count must return to its start value.
TEST_F(BundleManagerTest, ClearInsideACallbackAndMidLoad) {
  Manifest({{"a", "a.ab", {"b"}}, {"b", "b.ab", {}}});
  Bundle("a.ab");
  Bundle("b.ab");
  const int openBefore = AssetBundle::openCount();
  auto a = BundleManager::LoadBundle("a");
  Frame();  // b's file is loading
  BundleManager::Clear();
  EXPECT_EQ(AssetBundle::openCount(), openBefore);
  Frame();

  a = BundleManager::LoadBundle("a");
  a->AddCompleted([](AssetOperation&) { BundleManager::Clear(); });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(a->loadState, LoadState::Unload);
  EXPECT_TRUE(BundleManager::BundleRequests().empty());
  EXPECT_EQ(AssetBundle::openCount(), openBefore);
}

TEST_F(BundleManagerTest, ACorruptManifestKeepsTheOneInUse) {
  Manifest({{"a", "a.ab", {}}});
  // The bytes are a count of 5 and then half of the first key's two-byte length, so parsing fails.
  // The explicit size is needed because the text holds zero bytes, at which a plain C string would
  // end.
  qor::test::WriteText(Root() / "manifest.bin", std::string("\x05\x00\x00\x00\x01", 5));
  LogCapture log;
  EXPECT_FALSE(BundleManager::Init("manifest.bin"));
  EXPECT_TRUE(BundleManager::HasAsset("a"));
  bool named = false;
  for (const auto& entry : log.Entries()) named |= entry.message.find("manifest.bin") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_FALSE(BundleManager::Init("absent.bin"));
  EXPECT_TRUE(BundleManager::HasAsset("a"));
}

}  // namespace
}  // namespace res

namespace res {
namespace {

// The request cache is shared with other threads (a start-up step may look
// requests up off the main thread): a second thread looking up the names
// already cached, while the main thread adds more, always finds the one
// request of a name. Run under the thread sanitizer as well.
TEST_F(BundleManagerTest, CachedRequestsAreFoundFromASecondThreadWhileTheCacheFills) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) Bundle("f" + std::to_string(i) + ".ab");
  std::vector<std::shared_ptr<platform::engine::AssetBundleCreateRequest>> made(kFiles);
  // This counter publishes the results: the main thread writes made[i] first and then stores i +
  // 1, and the reader touches entries below the value it loaded. Swapping those steps would let it
  // read an entry still being written.
  std::atomic<int> filled{0};
  std::atomic<int> mismatches{0};
  std::thread reader([&] {
    while (filled.load() < kFiles) {
      const int upTo = filled.load();
      for (int i = 0; i < upTo; ++i) {
        const std::string name = "f" + std::to_string(i) + ".ab";
        if (!BundleManager::IsRequestCached(name)) {
          ++mismatches;
          // Asking for a request that is not cached could create it from this thread.
          continue;
        }
        if (BundleManager::GetAssetBundleCreateRequest(name).get() != made[static_cast<std::size_t>(i)].get()) {
          ++mismatches;
        }
      }
    }
  });
  for (int i = 0; i < kFiles; ++i) {
    made[static_cast<std::size_t>(i)] = BundleManager::GetAssetBundleCreateRequest("f" + std::to_string(i) + ".ab");
    filled.store(i + 1);
  }
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  for (int i = 0; i < 3; ++i) Frame();
  for (const auto& request : made) EXPECT_NE(request->assetBundle(), nullptr);
}

}  // namespace
}  // namespace res
