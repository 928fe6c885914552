/*
 * Runs the download-speed averaging and the storage query through their static interfaces, and
 * reads results both from return values and from the lines a debug sink catches. The speed test is
 * one sequence on shared static state: Begin subscribes, Feed delivers a sample to the
 * subscribers, End closes the round with the average, and ResetForTests brackets the whole. The
 * sinks capture local vectors by reference, so they have to be removed before those vectors go.
 */
#include "net/DownloadSpeedStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace {

using net::DownloadSpeedStatistics;
using platform::engine::Debug;

TEST(DownloadSpeedStatistics, SamplesNearTheAverageAreIgnored) {
  DownloadSpeedStatistics::ResetForTests();
  std::vector<std::string> lines;
  Debug::SetSink([&](platform::engine::LogType, std::string_view line) { lines.emplace_back(line); });
  DownloadSpeedStatistics::Begin();
  // The average starts at 0, so 0.5 lies within 1 of it and is dropped. 1000 is taken and becomes
  // the average, and 1000.5 lies within 1 of that, leaving one sample.
  for (float s : {0.5f, 1000.f, 1000.5f}) DownloadSpeedStatistics::Feed(s);
  DownloadSpeedStatistics::End();
  EXPECT_FLOAT_EQ(DownloadSpeedStatistics::averageSpeed(), 1000.f);
  // The average is in bytes and this getter in kilobytes: 1000 / 1024 = 0.9765625.
  EXPECT_FLOAT_EQ(DownloadSpeedStatistics::GetDownloadSpeed(), 0.9765625f);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("AverageSpeed:0.9765625KB/S Count:1"), std::string::npos) << lines.back();

  // Unsubscribed: nothing is taken. End without a sample averages to 0.
  DownloadSpeedStatistics::Feed(5000.f);
  EXPECT_EQ(DownloadSpeedStatistics::samples().size(), 1u);
  DownloadSpeedStatistics::Begin();
  DownloadSpeedStatistics::End();
  EXPECT_FLOAT_EQ(DownloadSpeedStatistics::averageSpeed(), 0.f);

  // Each Begin subscribes again: one sample counts twice.
  DownloadSpeedStatistics::Begin();
  DownloadSpeedStatistics::Begin();
  DownloadSpeedStatistics::Feed(300.f);
  EXPECT_EQ(DownloadSpeedStatistics::samples().size(), 1u);  // the second is within 1 of the new average
  DownloadSpeedStatistics::Feed(0.f);  // far from 300 for both: kept twice, not averaged by the handler
  EXPECT_EQ(DownloadSpeedStatistics::samples().size(), 3u);
  EXPECT_FLOAT_EQ(DownloadSpeedStatistics::averageSpeed(), 300.f);
  DownloadSpeedStatistics::End();
  EXPECT_FLOAT_EQ(DownloadSpeedStatistics::averageSpeed(), 100.f);  // End averages every sample
  // A replaced action takes every sample itself.
  float seen = 0;
  DownloadSpeedStatistics::SetDownloadSpeedAction([&](float s) { seen = s; });
  DownloadSpeedStatistics::Feed(7.f);
  EXPECT_FLOAT_EQ(seen, 7.f);
  Debug::SetSink({});
  DownloadSpeedStatistics::ResetForTests();
}

}  // namespace

#include "net/PlatformUtil.h"
#include "platform/android/Android.h"

namespace {

TEST(PlatformUtil, FreeStorageInMegabytesAndPlugInFailuresRaise) {
  using platform::android::PluginToolClass;
  using platform::android::StorageBudget;
  // 2147483648 / 1048576 = 2048 megabytes. The budget stands for both storages, so the logged line
  // gives the same byte count for internal and external.
  StorageBudget::Set(2147483648);
  PluginToolClass::SetAvailable(true);
  std::vector<std::string> lines;
  Debug::SetSink([&](platform::engine::LogType, std::string_view line) { lines.emplace_back(line); });
  const float size = net::PlatformUtil::GetFreeMemorySize();
  Debug::SetSink({});
  StorageBudget::Clear();
  EXPECT_FLOAT_EQ(size, 2048.f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Internal Size is 2147483648 b External Size is 2147483648 b"), std::string::npos) << lines[0];
  // Switched back on below, since the setting is static and would outlast this test.
  PluginToolClass::SetAvailable(false);
  EXPECT_ANY_THROW(net::PlatformUtil::GetFreeMemorySize());
  PluginToolClass::SetAvailable(true);
}

TEST(PlatformUtil, TheBundlePlatformIsTheContentsPlatformFolder) {
  EXPECT_EQ(net::PlatformUtil::GetABPlatform(), "Android");
}

}  // namespace
