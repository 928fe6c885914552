#include "resources/ResLoader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "platform/engine/Debug.h"

namespace res {
namespace {

using platform::engine::BundleAsset;
using Loader = ResLoader<BundleAsset>;

class ResLoaderTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    Manifest({{"Assets/ResourcesAb/p.txt", "p.ab", {}}, {"Assets/ResourcesAb/q.txt", "q.ab", {}}});
    Bundle("p.ab", {{"assets/resourcesab/p.txt", "P"}});
    Bundle("q.ab", {{"assets/resourcesab/q.txt", "Q"}});
    ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
  }
  void EngineFrames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.02f);
  }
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
  EXPECT_EQ(loader.LoadResAsync("", record), 0u);
  EXPECT_EQ(got, std::vector<std::string>{"0:none"});
  got.clear();
  EXPECT_EQ(loader.LoadResAsync("Assets/ResourcesAb/p.txt", record), 1u);
  EXPECT_EQ(loader.LoadResAsync("Assets/ResourcesAb/p.txt", record), 2u);
  EXPECT_EQ(ResourceManager::Instance()->AssetRequests().size(), 1u);
  EngineFrames(6);
  EXPECT_EQ(got, (std::vector<std::string>{"1:P", "2:P"}));
  got.clear();
  const std::uint32_t third = loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  EXPECT_EQ(got, std::vector<std::string>{std::to_string(third) + ":P"}) << "delivered inside the call";
}

TEST_F(ResLoaderTest, JoinedRequestsDoNotStrandTheQueue) {
  Loader loader("ui");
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
  EXPECT_EQ(loader.queueDealCount(), 0);
}

TEST_F(ResLoaderTest, CancellingOneIdKeepsTheOthersGoing) {
  Loader loader("ui");
  std::vector<std::uint32_t> got;
  auto record = [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); };
  const auto first = loader.LoadResAsync("Assets/ResourcesAb/p.txt", record);
  const auto second = loader.LoadResAsync("Assets/ResourcesAb/q.txt", record);
  loader.UnLoadResAsync(first);
  EXPECT_TRUE(loader.scheduled());
  EngineFrames(8);
  EXPECT_EQ(got, std::vector<std::uint32_t>{second});
}

TEST_F(ResLoaderTest, AThrowingCallbackIsLoggedAndDeliveredNone) {
  platform::engine::LogCapture log;
  Loader loader("ui");
  std::vector<std::string> got;
  loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t, std::shared_ptr<BundleAsset> asset) {
    got.push_back(Text(asset));
    if (asset) throw std::runtime_error("bad view");
  });
  EngineFrames(6);
  EXPECT_EQ(got, (std::vector<std::string>{"P", "none"}));
  bool logged = false;
  for (const auto& entry : log.Entries()) {
    logged |= entry.message.find("load path =Assets/ResourcesAb/p.txt bad view/n") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(ResLoaderTest, ADestroyedLoaderLeavesTheUpdate) {
  std::vector<std::uint32_t> got;
  {
    Loader loader("ui");
    loader.LoadResAsync("Assets/ResourcesAb/p.txt", [&](std::uint32_t id, std::shared_ptr<BundleAsset>) { got.push_back(id); });
  }
  EngineFrames(6);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace res
