/*
 * Checks that stages are looked up by kind and class, and that the init stage turns one setting
 * into pinged servers. The second test installs a service table whose ping function only records,
 * so no network is touched.
 */
#include "resources/patch/PatchManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/AppServices.h"
#include "resources/patch/URLSelector.h"

namespace res::patch {
namespace {

TEST(PatchManagerTest, StagesAreFoundByKindAndClass) {
  PatchManager manager;
  EXPECT_EQ(manager.GetStage<InitStage>(EStageType::InitStage), nullptr);
  manager.OnEnter();
  EXPECT_NE(manager.GetStage<InitStage>(EStageType::InitStage), nullptr);
  // The kind picks the stage and the class must fit it; a mismatch gives null, as does asking
  // before OnEnter.
  EXPECT_EQ(manager.GetStage<VersionStage>(EStageType::InitStage), nullptr);
  EXPECT_EQ(manager.GetStage<InitStage>(EStageType::ExitStage), nullptr);
  ASSERT_NE(manager.GetStage<VersionStage>(EStageType::VersionStage), nullptr);
  EXPECT_THROW(manager.GetStage<VersionStage>(EStageType::VersionStage)->OnEnter(), std::logic_error);
  EXPECT_THROW(MoveResStage().OnUpdate(), std::logic_error);
}

TEST(PatchManagerTest, TheInitStagePingsTheConfiguredServersEachTimeItIsEntered) {
  std::vector<std::string> pinged;
  AppServices services;
  services.GetString = [](std::string_view fallback, std::string_view key) {
    // One comma-separated string; the blank after the comma must not reach the ping.
    return key == InitStage::kAddressesSetting ? std::string("10.0.0.1, 10.0.0.2") : std::string(fallback);
  };
  services.StartPing = [&](const std::string& address, int count, AppServices::PingReport) {
    EXPECT_EQ(count, 5);
    pinged.push_back(address);
  };
  AppServices::Install(std::move(services));
  InitStage stage;
  stage.OnEnter();
  stage.OnEnter();
  EXPECT_EQ(pinged, (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.1", "10.0.0.2"}));
  // Two entries ping four times, yet the selector holds two addresses, not four.
  EXPECT_EQ(URLSelector::AllUrls().size(), 2u);

  AppServices::Install({});
  pinged.clear();
  stage.OnEnter();
  EXPECT_TRUE(URLSelector::AllUrls().empty());
  EXPECT_EQ(URLSelector::GetPriorityURL(), "");
}

}  // namespace
}  // namespace res::patch
