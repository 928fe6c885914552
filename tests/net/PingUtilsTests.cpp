/*
 * Checks runs of several pings to one address, which end in a single report: the trimmed average
 * on success, or a failure on a timeout, a stop or a missing network. The fixture replaces the
 * ping factory, hands out the results listed in `times` and counts the pings in `made`, while
 * Frames moves the virtual clock. Runs and pooled units are static and outlive a test. The last
 * tests use the real ICMP ping and its reply reader without the fixture.
 */
#include "net/PingUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ping.h"

namespace {

using platform::engine::Engine;
using platform::engine::Ping;
using platform::engine::VirtualClock;
using Vantor::Common::Utils::PingUnit;
using Vantor::Common::Utils::PingUtils;

// A ping done after a number of polls with a given time, or never (time < 0).
class ScriptedPing final : public Ping {
 public:
  ScriptedPing(std::string ip, int time) : Ping(std::move(ip)), time_(time) {}
  // Polling changes the state: the first poll says no and the second yes, so a run has to ask
  // again. A negative time stops the test before the count and never finishes.
  bool isDone() override { return time_ >= 0 && ++polls_ >= 2; }
  int time() const override { return time_; }

 private:
  int time_;
  int polls_ = 0;
};

class PingUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = new VirtualClock();
    engine = std::make_unique<Engine>(std::unique_ptr<VirtualClock>(clock));
    Ping::SetFactory([this](const std::string& ip) {
      ++made;
      // Once the list is used up each further ping gets -1 and never answers, so an empty `times`
      // means a silent host.
      const int t = next < times.size() ? times[next++] : -1;
      return std::make_unique<ScriptedPing>(ip, t);
    });
  }
  void TearDown() override {
    // The factory captures this fixture, so it must be removed before the fixture goes. The
    // reachability is global too, and one test changes it.
    Ping::SetFactory({});
    engine.reset();
    platform::engine::Application::SetInternetReachability(
        platform::engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) {
      clock->Advance(dt);
      engine->RunFrame(dt);
    }
  }
  using Report = std::tuple<bool, std::string, float>;
  Vantor::Common::Utils::PingCallback Into(std::vector<Report>& out) {
    return [&out](bool ok, const std::string& ip, float time) { out.emplace_back(ok, ip, time); };
  }

  VirtualClock* clock = nullptr;
  std::unique_ptr<Engine> engine;
  std::vector<int> times;
  std::size_t next = 0;
  int made = 0;
};

// Without the lowest and highest value, {30, 10, 50, 20, 40} gives (30 + 20 + 40) / 3 = 30. Two
// values or one are averaged whole, since trimming would leave nothing. An empty list gives -1 and
// avoids a division by zero.
TEST(PingTrimmedAverage, Cases) {
  struct Case {
    std::vector<float> times;
    float average;
  } cases[] = {{{30, 10, 50, 20, 40}, 30}, {{10, 30}, 20}, {{15}, 15}, {{}, -1}, {{5, 1, 9}, 5}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PingUnit::TrimmedAverage(c.times), c.average);
}

TEST_F(PingUtilsTest, FivePingsReportTheTrimmedAverageOnce) {
  times = {30, 10, 50, 20, 40};
  std::vector<Report> reports, ignored;
  const int pooled = PingUtils::PooledUnits();
  PingUtils::StartPing("127.0.0.1", 5, Into(reports));
  PingUtils::StartPing("127.0.0.1", 5, Into(ignored));  // a run is under way
  Frames(60);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report(true, "127.0.0.1", 30.f));
  EXPECT_TRUE(ignored.empty());
  EXPECT_EQ(made, 5);
  EXPECT_FALSE(PingUtils::IsRunning("127.0.0.1"));
  // The run's unit goes back to the pool. If the pool had units, one was reused and the number is
  // unchanged; if it was empty, one was made and the pool now holds 1.
  EXPECT_EQ(PingUtils::PooledUnits(), std::max(pooled, 1));
  // Count 0 still makes one ping.
  times = {15};
  // Without this, next would still be 5, past the end of the new list, and the ping would never
  // answer.
  next = 0;
  made = 0;
  PingUtils::StartPing("127.0.0.1", 0, Into(reports));
  Frames(20);
  EXPECT_EQ(made, 1);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], Report(true, "127.0.0.1", 15.f));
}

// The first silent ping ends the whole run: only one of the three is made, and the rest of the 4 s
// brings no second report.
TEST_F(PingUtilsTest, ATimedOutRunReportsOnceAndPingsNoMore) {
  times = {};  // never answers
  std::vector<Report> reports;
  PingUtils::StartPing("127.0.0.1", 3, Into(reports));
  Frames(200);  // 4 s
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report(false, "127.0.0.1", 0.f));
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(PingUtils::IsRunning("127.0.0.1"));
}

TEST_F(PingUtilsTest, StopPingMidPingAndFromTheCallback) {
  times = {};
  std::vector<Report> reports;
  PingUtils::StopPing("127.0.0.1");  // no run: nothing
  PingUtils::StartPing("127.0.0.1", 3, Into(reports));
  Frames(3);
  // Stopping reports the failure itself. The second call finds no run, and 100 more frames (2 s)
  // show that nothing is reported late.
  PingUtils::StopPing("127.0.0.1");
  PingUtils::StopPing("127.0.0.1");
  Frames(100);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report(false, "127.0.0.1", 0.f));

  // A StartPing or StopPing from inside the callback is ignored.
  int calls = 0;
  // `times` is still empty, so the callback comes from the timeout. The run is ending but not yet
  // gone at that moment, so both calls inside are ignored and `calls` stays at 1.
  PingUtils::StartPing("127.0.0.1", 1, [&](bool, const std::string& ip, float) {
    ++calls;
    PingUtils::StopPing(ip);
    PingUtils::StartPing(ip, 1, [&](bool, const std::string&, float) { ++calls; });
  });
  Frames(100);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(PingUtils::IsRunning("127.0.0.1"));
}

// No frame is run: the callback is called from within StartPing. The callback and the log sink
// write to the same list, which proves their order.
TEST_F(PingUtilsTest, UnreachableReportsAtOnceThenLogs) {
  platform::engine::Application::SetInternetReachability(platform::engine::NetworkReachability::NotReachable);
  std::vector<std::string> order;
  platform::engine::Debug::SetSink([&](platform::engine::LogType, std::string_view line) { order.emplace_back(line); });
  PingUtils::StartPing("127.0.0.1", 3, [&](bool ok, const std::string&, float) { order.push_back(ok ? "ok" : "fail"); });
  // The sink refers to `order`, so it is removed before that goes out of scope.
  platform::engine::Debug::SetSink({});
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "fail");
  EXPECT_NE(order[1].find("Network don't NotReachable!"), std::string::npos);
  EXPECT_EQ(made, 0);
}

TEST(IcmpPing, LoopbackAnswers) {
  platform::engine::IcmpPing ping("127.0.0.1");
  // Opening an ICMP socket depends on the machine's permissions, so a refusal skips the test and
  // does not fail it.
  if (!ping.socketOpened()) GTEST_SKIP() << "no ICMP socket: the ping group range admits nobody and there is no CAP_NET_RAW";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!ping.isDone() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(ping.isDone());
  EXPECT_GE(ping.time(), 0);
}

TEST(IcmpPing, ReplyReaderIsBoundsChecked) {
  using platform::engine::ReadEchoReply;
  // A type of 0 marks an echo reply. The id is in bytes 4 and 5 and the sequence in bytes 6 and 7,
  // high byte first, so 0x12, 0x34 reads as 0x1234.
  const std::vector<std::uint8_t> datagram = {0, 0, 0, 0, 0x12, 0x34, 0, 1};
  auto r = ReadEchoReply(datagram, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->id, 0x1234);
  EXPECT_EQ(r->sequence, 1);
  EXPECT_FALSE(ReadEchoReply(std::vector<std::uint8_t>{0, 0, 0}, false));
  // With true, the data starts with an IPv4 header whose length is the low half of the first byte,
  // in words of 4 bytes. 0x4F claims 60 bytes where only 4 are present, and 0x41 claims 4 where
  // the least is 20.
  EXPECT_FALSE(ReadEchoReply(std::vector<std::uint8_t>{0x4F, 0, 0, 0}, true));  // header past the end
  EXPECT_FALSE(ReadEchoReply(std::vector<std::uint8_t>{0x41, 0, 0, 0}, true));  // header too short
  EXPECT_FALSE(ReadEchoReply(std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 1}, false));  // a request
}

}  // namespace
