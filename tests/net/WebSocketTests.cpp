/*
 * Runs a WebSocket against a loopback server over plain transport and pins two behaviours: how
 * much received data may wait while nobody dispatches, and how a close ends with and without an
 * answer from the peer. The tests act as the frame loop: they call DispatchMessageQueue
 * themselves, and the callbacks write into local vectors that are checked afterwards. Waiting is
 * done by polling, so a test fails after a time limit instead of hanging.
 */
#include "net/WebSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "net/FailingThreads.h"
#include "net/LoopbackServer.h"

namespace net::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Polls `done` in real time; false after 30 s, which a loaded or sanitized run
// needs. `turn` runs before each look.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& turn = {}) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  for (;;) {
    if (turn) turn();
    // The condition is looked at before the clock, so a result that arrives on the last turn still
    // counts even when the deadline has passed.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(200us);
  }
}

// For conditions that come true only through dispatching. The queue is pumped before the first
// look too.
bool DispatchUntil(WebSocket& ws, const std::function<bool()>& done) {
  return WaitFor(done, [&ws] { ws.DispatchMessageQueue(); });
}

TEST(WebSocketFlood, TinyMessagesWaitWithinTheBoundAndLeaveAFewPerFrameAllInOrder) {
  constexpr size_t kCount = 100000;
  for (const size_t size : {size_t{0}, size_t{2}}) {
    SCOPED_TRACE(size);
    LoopbackServer server(LoopbackServer::Transport::Plain);
    WebSocketOptions options;
    // With empty messages only the overhead counts, so 100000 of them pass 1048576 bytes only if
    // kMessageOverhead is at least 11. Below that the wait for the bound would time out.
    options.maxPendingBytes = 1u << 20;
    WebSocket ws(server.Url("127.0.0.1"), {}, options);
    std::vector<Bytes> got;
    got.reserve(kCount);
    ws.OnMessage = [&got](Bytes& message) { got.push_back(message); };
    ws.Connect();
    ASSERT_TRUE(DispatchUntil(ws, [&ws] { return ws.State() == WebSocketState::Open; }));

    server.Flood(kCount, size);
    // Nobody dispatches: reading stops once the messages, each with its
    // overhead, pass the bound, and stays stopped.
    ASSERT_TRUE(WaitFor([&] { return ws.PendingBytes() > options.maxPendingBytes; }));
    // Gives a reader that carried on past the bound time to show up in the counts.
    std::this_thread::sleep_for(100ms);
    const size_t perMessage = size + WebSocket::kMessageOverhead;
    // One message may cross the bound, which allows the quotient plus one; the 2 leaves one to
    // spare.
    EXPECT_LE(ws.PendingCount(), options.maxPendingBytes / perMessage + 2);
    EXPECT_LE(ws.PendingBytes(), options.maxPendingBytes + perMessage);

    size_t mostInOneCall = 0;
    ASSERT_TRUE(WaitFor([&] { return got.size() == kCount; },
                        [&] {
                          const size_t before = got.size();
                          ws.DispatchMessageQueue();
                          mostInOneCall = std::max(mostInOneCall, got.size() - before);
                        }));
    EXPECT_LE(mostInOneCall, options.maxDispatchCount);
    for (size_t i = 0; i < kCount; ++i) {
      ASSERT_EQ(got[i].size(), size) << i;
      if (size >= 2) {
        // The payload carries the low 16 bits of the index, low byte first: message 300 arrives as
        // 44, 1. The number wraps at 65536, hence the mask.
        ASSERT_EQ(got[i][0] | (got[i][1] << 8), static_cast<int>(i & 0xFFFF)) << i;
      }
    }
  }
}

TEST(WebSocketClose, APeerThatNeverAnswersIsDroppedAtTheDeadlineAndTheThreadsEnd) {
  LoopbackServer server(LoopbackServer::Transport::Plain);
  server.SetDeaf(true);
  // Counted after the server exists and before the socket does, so only threads left over from the
  // socket raise the later count.
  const int threadsBefore = ThreadCount();
  {
    WebSocketOptions options;
    options.closeTimeout = 300ms;
    WebSocket ws(server.Url("127.0.0.1"), {}, options);
    std::vector<std::uint16_t> codes;
    ws.OnClose = [&codes](std::uint16_t code) { codes.push_back(code); };
    ws.Connect();
    ASSERT_TRUE(DispatchUntil(ws, [&ws] { return ws.State() == WebSocketState::Open; }));
    WebSocket::Completion closed = ws.Close();
    ASSERT_TRUE(DispatchUntil(ws, [&] { return closed->done; })) << "the close waits for ever";
    // Being dropped still completes the close successfully; only the code given to OnClose tells
    // that the peer never answered. Comparing whole vectors also proves that OnClose ran exactly
    // once.
    EXPECT_TRUE(closed->ok);
    EXPECT_EQ(codes, std::vector<std::uint16_t>{WebSocket::kAbnormal});
    EXPECT_EQ(ws.State(), WebSocketState::Closed);
  }
  EXPECT_TRUE(WaitFor([&] { return ThreadCount() == threadsBefore; })) << ThreadCount() << " " << threadsBefore;
}

TEST(WebSocketClose, APeerThatAnswersKeepsItsCodeAndNoDeadlineCutsAnOpenConnection) {
  LoopbackServer server(LoopbackServer::Transport::Plain);
  WebSocketOptions options;
  options.closeTimeout = 100ms;
  WebSocket ws(server.Url("127.0.0.1"), {}, options);
  std::vector<std::uint16_t> codes;
  ws.OnClose = [&codes](std::uint16_t code) { codes.push_back(code); };
  ws.Connect();
  ASSERT_TRUE(DispatchUntil(ws, [&ws] { return ws.State() == WebSocketState::Open; }));
  // Idle for longer than the close deadline: the connection stays.
  std::this_thread::sleep_for(300ms);
  // Lets a close that came in during the idle time take effect before the state is read.
  ws.DispatchMessageQueue();
  EXPECT_EQ(ws.State(), WebSocketState::Open);
  WebSocket::Completion closed = ws.Close(4001);
  ASSERT_TRUE(DispatchUntil(ws, [&] { return closed->done; }));
  EXPECT_EQ(codes, std::vector<std::uint16_t>{4001});
}

}  // namespace
}  // namespace net::test
