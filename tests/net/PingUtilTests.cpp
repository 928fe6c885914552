/*
 * Checks single probes of an address, over HTTP against a test server and over ICMP with a
 * substitute ping. Each probe reports success, address and time through a callback while
 * FramesUntil moves the clock, the transfers and the engine. The timeout and the ping factory are
 * shared by all probes, so they are put back after use.
 */
#include "net/PingUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ping.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;
using platform::web::WebTransfers;
using test::HttpFileServer;
using Vantor::Common::Utils::PingUtil;

using Report = std::tuple<bool, std::string, float>;

class PingUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine owns the clock and this pointer only borrows it, so it must not be used after
    // engine.reset().
    clock = new VirtualClock();
    engine = std::make_unique<Engine>(std::unique_ptr<VirtualClock>(clock));
  }
  void TearDown() override {
    PingUtil::SetTimeout(1.f);
    engine.reset();
  }
  // Frames of 0.05 s of virtual time, with real time for the wire between them.
  void FramesUntil(const std::vector<Report>& reports, std::size_t count, int limit = 400) {
    // Gives up quietly at the limit, 400 frames or 20 s of virtual time by default, so callers
    // check the number of reports themselves.
    for (int i = 0; i < limit && reports.size() < count; ++i) {
      WebTransfers::Tick();
      clock->Advance(0.05);
      engine->RunFrame(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  PingUtil::Callback Into(std::vector<Report>& out) {
    // The vector is captured by reference and must outlive the probe.
    return [&out](bool ok, const std::string& ip, float s) { out.emplace_back(ok, ip, s); };
  }
  VirtualClock* clock = nullptr;
  std::unique_ptr<Engine> engine;
};

TEST_F(PingUtilTest, HttpProbeSucceedsTimesOutAndASecondSilencesTheFirst) {
  HttpFileServer server({});
  server.SetKnob("/held", {.holdSilent = true});
  std::vector<Report> reports;
  // An empty address or a null callback is refused at once with false, and no report follows.
  EXPECT_FALSE(PingUtil::Ping("", Into(reports)));
  EXPECT_FALSE(PingUtil::Ping(server.Url("/bytes/1"), nullptr));

  ASSERT_TRUE(PingUtil::Ping(server.Url("/bytes/1"), Into(reports)));
  FramesUntil(reports, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(std::get<0>(reports[0]));
  EXPECT_GE(std::get<2>(reports[0]), 0.f);

  // At 0.05 s a frame, 0.2 s pass in about four frames. A timeout reports the time as 0, not as
  // the time waited.
  PingUtil::SetTimeout(0.2f);
  reports.clear();
  ASSERT_TRUE(PingUtil::Ping(server.Url("/held"), Into(reports)));
  FramesUntil(reports, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report(false, server.Url("/held"), 0.f));

  // The timeout is raised to 5 s so that the first probe is silenced by the second and not ended
  // by its own timeout.
  PingUtil::SetTimeout(5.f);
  reports.clear();
  std::vector<Report> first;
  ASSERT_TRUE(PingUtil::Ping(server.Url("/held"), Into(first)));
  ASSERT_TRUE(PingUtil::Ping(server.Url("/bytes/2"), Into(reports)));
  FramesUntil(reports, 1);
  server.ReleaseHeld();
  // A second report is not expected, so this runs all 40 frames and gives the released answer time
  // to show up wrongly.
  FramesUntil(reports, 2, 40);
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(std::get<1>(reports[0]), server.Url("/bytes/2"));
}

class FixedPing final : public platform::engine::Ping {
 public:
  FixedPing(std::string ip, bool done) : Ping(std::move(ip)), done_(done) {}
  bool isDone() override { return done_; }
  // Differs from the 0 that the probe reports, which shows that the report does not use the ping's
  // own time.
  int time() const override { return 1; }

 private:
  bool done_;
};

TEST_F(PingUtilTest, IcmpProbeReportsZeroAtTheFirstCheckAndTimesOut) {
  bool answers = true;
  // The factory reads `answers` by reference, so changing it below makes the next ping silent. It
  // is removed at the end because it refers to this test's local.
  platform::engine::Ping::SetFactory([&](const std::string& ip) { return std::make_unique<FixedPing>(ip, answers); });
  std::vector<Report> reports;
  ASSERT_TRUE(PingUtil::IPAdressPing("127.0.0.1", Into(reports)));
  FramesUntil(reports, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report(true, "127.0.0.1", 0.f));
  answers = false;
  PingUtil::SetTimeout(0.2f);
  reports.clear();
  ASSERT_TRUE(PingUtil::IPAdressPing("127.0.0.1", Into(reports)));
  FramesUntil(reports, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report(false, "127.0.0.1", 0.f));
  platform::engine::Ping::SetFactory({});
}

}  // namespace
