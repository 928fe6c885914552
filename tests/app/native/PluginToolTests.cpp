#include "app/native/PluginTool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/android/Android.h"
#include "platform/engine/Debug.h"

namespace {

using platform::android::Activity;
using platform::android::JavaException;
using platform::android::PluginToolClass;

class PluginToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Activity::Reset();
    auto tmp = std::filesystem::temp_directory_path().string();
    Activity::SetFolders({tmp, tmp, tmp + "/package.apk"});
    Activity::SetKillHandler([this](int pid) { killed_ = pid; });
  }
  void TearDown() override { Activity::Reset(); }
  int killed_ = -1;
};

TEST_F(PluginToolTest, RebootSetsAnAlarmAtNowPlusTimeThenEndsTheProcess) {
  platform::engine::LogCapture capture;
  auto before = Activity::currentTimeMillis();
  app::PluginTool::reboot_app(0);
  ASSERT_EQ(Activity::alarms().size(), 1u);
  EXPECT_EQ(Activity::alarms()[0].type, 1);
  EXPECT_GE(Activity::alarms()[0].triggerAtMillis, before);
  EXPECT_LE(Activity::alarms()[0].triggerAtMillis, Activity::currentTimeMillis());
  EXPECT_TRUE(Activity::isFinished());
  EXPECT_EQ(killed_, Activity::myPid());
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  // The two numbers are written with no separator.
  EXPECT_EQ(entries[0].message, "alarm_manager set time " + std::to_string(Activity::alarms()[0].triggerAtMillis) + "0");
}

TEST_F(PluginToolTest, StorageAndPluginQueries) {
  EXPECT_GT(app::PluginTool::GetAvaliableInternalSize(), 0);
  EXPECT_GT(app::PluginTool::GetAvaliableExternalSize(), 0);
  EXPECT_TRUE(app::PluginTool::CheckExternalStorageState());
  EXPECT_FALSE(app::PluginTool::GetNetworkType().empty());
  EXPECT_FALSE(app::PluginTool::GetCurrencyCode().empty());
}

TEST_F(PluginToolTest, MissingPluginRaisesInsteadOfADefault) {
  PluginToolClass::SetAvailable(false);
  EXPECT_THROW(app::PluginTool::GetNetworkType(), JavaException);
  EXPECT_THROW(app::PluginTool::GetAvaliableInternalSize(), JavaException);
  EXPECT_THROW(app::PluginTool::CheckExternalStorageState(), JavaException);
}

TEST_F(PluginToolTest, StreamingAssetsEmptyPathIsFalseWithoutACall) {
  platform::engine::LogCapture capture;
  EXPECT_FALSE(app::PluginTool::IsStreamingAssetsExists(""));
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_FALSE(app::PluginTool::IsStreamingAssetsExists("x.bin"));
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_NE(capture.Entries()[0].message.find("FullPath==>"), std::string::npos);
}

}  // namespace
