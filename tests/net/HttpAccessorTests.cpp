/*
 * Sends HTTP requests through HttpAccessor and AccountService, mostly to servers the tests start
 * themselves, and checks which callback ends each one. Pump drives them: it alternates
 * WebTransfers::Tick for the transfers with RunFrame for the engine's jobs until an Outcome is
 * done. The Success and Fail callbacks hold that Outcome by reference, so it must outlive the
 * request. The debug sink collects the log lines for the tests to count.
 */
#include "net/HttpAccessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/AppServices.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"
#include "support/TestCertificates.h"

namespace {

using platform::engine::Debug;
using platform::engine::Engine;
using platform::engine::VirtualClock;
using platform::web::WebTransfers;
using test::HttpFileServer;
using Vantor::Common::Utils::EncodeForm;
using Vantor::Common::Utils::Form;
using Vantor::Common::Utils::HttpAccessor;
using Vantor::Utils::AccountService;

// Counts rather than flags, so that a callback run twice shows as 2.
struct Outcome {
  int success = 0;
  int fail = 0;
  std::string body;
  bool done() const { return success + fail > 0; }
};

class HttpAccessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetSink([this](platform::engine::LogType, std::string_view line) { lines.emplace_back(line); });
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
  }
  void TearDown() override {
    // The engine goes while the sink is still set, so lines logged during its shutdown reach the
    // vector; the sink holds this and has to be cleared before the fixture ends.
    engine.reset();
    Debug::SetSink({});
    net::AppServices::Install({});
  }
  bool Pump(const Outcome& out, std::chrono::seconds limit = std::chrono::seconds(20)) {
    // Real time, not the engine's virtual clock: the transfers run over real sockets, and a hang
    // ends here with false.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!out.done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WebTransfers::Tick();
      engine->RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // A few frames more: a second callback would show now.
    for (int i = 0; i < 5; ++i) {
      WebTransfers::Tick();
      engine->RunFrame(0.02f);
    }
    return true;
  }
  auto Success(Outcome& out) {
    return [&out](const std::string& body) {
      ++out.success;
      out.body = body;
    };
  }
  auto Fail(Outcome& out) {
    return [&out] { ++out.fail; };
  }
  int Count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }

  std::vector<std::string> lines;
  std::unique_ptr<Engine> engine;
};

TEST_F(HttpAccessorTest, OutcomesEndInOneCallbackAfterTheDebugLine) {
  HttpFileServer server({.transport = HttpFileServer::Transport::Tls});
  server.SetKnob("/fail", {.status = 500});
  HttpFileServer closed({});
  const std::string refused = closed.Url("/x");
  struct Case {
    std::string url;
    int success;
    std::string line;
    std::string body;
  } cases[] = {
      {server.Url("/bytes/10"), 1, "", std::string(reinterpret_cast<const char*>(HttpFileServer::Generated(10).data()), 10)},
      {server.Url("/missing"), 0, "isHttpError:True isNetworkError:False Code:404", ""},
      {server.Url("/fail"), 0, "isHttpError:True isNetworkError:False Code:500", ""},
  };
  for (const Case& c : cases) {
    lines.clear();
    Outcome out;
    HttpAccessor::Get(c.url, Success(out), Fail(out));
    ASSERT_TRUE(Pump(out)) << c.url;
    EXPECT_EQ(out.success, c.success) << c.url;
    EXPECT_EQ(out.fail, 1 - c.success) << c.url;
    if (c.success) {
      EXPECT_EQ(out.body, c.body);
    }
    if (!c.line.empty()) {
      EXPECT_EQ(Count(c.line), 1) << c.url;
    }
  }
}

TEST_F(HttpAccessorTest, ARefusedPortAndABadAddressAreNetworkErrors) {
  std::string url;
  {
    // The server lives for this block only, so its port is closed when the address is used. The
    // other two addresses fail without a server: an unsupported scheme and an empty host. All
    // three report code 0.
    HttpFileServer gone({});
    url = gone.Url("/x");
  }
  for (const std::string& u : {url, std::string("ftp://127.0.0.1/x"), std::string("http://")}) {
    lines.clear();
    Outcome out;
    HttpAccessor::Post(u, {{"a", "b"}}, Success(out), Fail(out));
    ASSERT_TRUE(Pump(out)) << u;
    EXPECT_EQ(out.fail, 1) << u;
    EXPECT_EQ(Count("isHttpError:False isNetworkError:True Code:0"), 1) << u;
  }
}

TEST_F(HttpAccessorTest, TheRequestIsMadeAFrameLateAndTheFormIsEncoded) {
  HttpFileServer server({});
  Outcome out;
  // The form is sent in key order, a before b key, whatever the order here. A space becomes +, a
  // real + becomes %2B, and the accented letter goes out as its two UTF-8 bytes.
  const Form form{{"b key", "& = + \xC3\xA9"}, {"a", "1"}};
  HttpAccessor::Post(server.Url("/echo"), form, Success(out), Fail(out));
  engine->RunFrame(0.02f);  // the job's first step is in this frame
  ASSERT_TRUE(Pump(out));
  EXPECT_EQ(out.body, "a=1&b+key=%26+%3D+%2B+%C3%A9");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(EncodeForm({{"k", "*-._~"}}), "k=*-._%7E");
  // No frame, no request.
  Outcome later;
  HttpAccessor::Get(server.Url("/bytes/1"), Success(later), Fail(later));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Still the one request from above: Get only queues the work, and without a frame nothing is
  // sent.
  EXPECT_EQ(server.Requests().size(), 1u);
  ASSERT_TRUE(Pump(later));
}

TEST_F(HttpAccessorTest, UntrustedCaAndPlainHttpElsewhereFail) {
  // Made apart from the default certificates of the test server, so the client has no reason to
  // accept them.
  const auto stranger = ::test::Certificates::Make();
  HttpFileServer untrusted({.transport = HttpFileServer::Transport::Tls, .certificates = &stranger});
  Outcome a;
  HttpAccessor::Get(untrusted.Url("/bytes/1"), Success(a), Fail(a));
  ASSERT_TRUE(Pump(a));
  EXPECT_EQ(a.fail, 1);
  // The certificate names localhost, not 127.0.0.1.
  HttpFileServer trusted({.transport = HttpFileServer::Transport::Tls});
  Outcome b;
  HttpAccessor::Get("https://127.0.0.1:" + std::to_string(trusted.port()) + "/bytes/1", Success(b), Fail(b));
  ASSERT_TRUE(Pump(b));
  EXPECT_EQ(b.fail, 1);
  Outcome c;
  HttpAccessor::Get("http://example.invalid/x?token=secret", Success(c), Fail(c));
  ASSERT_TRUE(Pump(c));
  EXPECT_EQ(c.fail, 1);
  // The query of a failed address must not appear in any log line.
  for (const auto& l : lines) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

TEST_F(HttpAccessorTest, MissingAndThrowingCallbacksAreSkippedOrLogged) {
  HttpFileServer server({});
  Outcome marker;
  HttpAccessor::Get(server.Url("/bytes/1"), nullptr, nullptr);
  HttpAccessor::Get(server.Url("/bytes/1"), [](const std::string&) { throw std::runtime_error("boom"); }, nullptr);
  HttpAccessor::Get(server.Url("/bytes/2"), Success(marker), Fail(marker));
  ASSERT_TRUE(Pump(marker));
  // The marker request may finish before the throwing one, so up to 50 more rounds wait for its
  // log line.
  for (int i = 0; i < 50 && Count("boom") == 0; ++i) {
    WebTransfers::Tick();
    engine->RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(Count("boom"), 1);
}

TEST_F(HttpAccessorTest, AccountPostTimesOutAtTenSeconds) {
  HttpFileServer server({});
  server.SetKnob("/login", {.holdSilent = true});
  Outcome out;
  // Measured in real time. The bound is 9 seconds, a little under the ten, to leave room for
  // timing; Pump's 20 seconds are the upper limit.
  const auto start = std::chrono::steady_clock::now();
  AccountService::Post(server.Url("/login"), {{"pw", "x"}}, Success(out), Fail(out));
  ASSERT_TRUE(Pump(out, std::chrono::seconds(20)));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(out.fail, 1);
  EXPECT_GE(took, std::chrono::seconds(9));
  server.ReleaseHeld();
}

TEST_F(HttpAccessorTest, EnginesGoneWithRequestsPending) {
  HttpFileServer server({});
  server.SetKnob("/held", {.holdSilent = true});
  Outcome out;
  HttpAccessor::Get(server.Url("/held"), Success(out), Fail(out));
  HttpAccessor::Get(server.Url("/held"), Success(out), Fail(out));
  ASSERT_TRUE(server.WaitForRequests(0));
  // Gives the jobs frames to run in, so the engine is destroyed with both requests under way and
  // unanswered.
  for (int i = 0; i < 5; ++i) engine->RunFrame(0.02f);
  engine.reset();
  server.ReleaseHeld();
  EXPECT_FALSE(out.done());
}

TEST(AccountServiceGuid, DistinctVersionFourTexts) {
  std::set<std::string> seen;
  for (int i = 0; i < 100000; ++i) {
    std::string g = AccountService::GenGUID();
    // Eight, four, four, four and twelve hex digits with four dashes make 36. Index 14 is the
    // version digit, and index 19 holds the variant, whose top bits 10 allow only 8, 9, a or b.
    ASSERT_EQ(g.size(), 36u);
    ASSERT_EQ(g[14], '4') << g;
    ASSERT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
    for (std::size_t k = 0; k < g.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        ASSERT_EQ(g[k], '-');
        continue;
      }
      ASSERT_NE(std::string("0123456789abcdef").find(g[k]), std::string::npos) << g;
    }
    seen.insert(std::move(g));
  }
  // A repeated text would be merged by the set and make it smaller than 100000.
  EXPECT_EQ(seen.size(), 100000u);
}

}  // namespace
