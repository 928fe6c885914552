/*
 * Runs WebSocketClient against a loopback server in the same process and compares what the server
 * received with the events the client raised. The fixture writes the events as text into `journal`
 * and keeps incoming packets in `received`, so comparing the journal checks the order of events
 * and also that nothing else happened. Network work goes on in the background, and its results
 * reach the subscribers while frames are stepped and Update is called. Tests therefore wait on a
 * condition through RunUntil, and step frames without Update when something has to stay queued.
 * Holding the server's handshake keeps a client in its connecting state for as long as a test
 * needs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/FailingThreads.h"
#include "net/NetTestSupport.h"
#include "net/WebSocketClient.h"

namespace net::test {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::VirtualClock;
using Bytes = std::vector<std::uint8_t>;
using Journal = std::vector<std::string>;

// Records every event of one client as text, and the packets it received.
class ClientTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the runner that NewClient passes on already
  // exists.
  ClientTest() { client = NewClient(); }

  // Every client made here writes to the same journal, so a test that replaces `client` clears the
  // journal before it goes on. The second half of each key differs from event to event, which
  // keeps the subscriptions of one client apart.
  std::shared_ptr<WebSocketClient> NewClient() {
    auto c = WebSocketClient::Create(runner);
    const void* owner = c.get();
    c->OnSocketConnecting.Add(fw::Delegate<void()>::Keyed({owner, 1}, [this] { journal.push_back("connecting"); }));
    c->OnSocketConnected.Add(fw::Delegate<void()>::Keyed({owner, 2}, [this] {
      journal.push_back("connected");
      // Thrown after the entry is written, so the journal still shows that the handler ran. The
      // flag is read at call time, and a test may switch it after subscribing.
      if (failConnected) throw std::runtime_error("connected handler failed");
    }));
    c->OnSocketClose.Add(fw::Delegate<void(const std::string&)>::Keyed(
        {owner, 3}, [this](const std::string& name) { journal.push_back("closed " + name); }));
    // The error text is dropped, because it can differ by system; tests that care about it look in
    // the log.
    c->OnSocketError.Add(fw::Delegate<void(const std::string&)>::Keyed(
        {owner, 4}, [this](const std::string&) { journal.push_back("error"); }));
    // Entries read "sent MsgId/SeqId". A push has MsgId 0, so the second packet of a connection
    // sent as a push shows as "sent 0/2".
    c->OnSocketSentSuccess.Add(fw::Delegate<void(std::uint32_t, std::uint32_t)>::Keyed(
        {owner, 5}, [this](std::uint32_t msg, std::uint32_t seq) {
          journal.push_back("sent " + std::to_string(msg) + "/" + std::to_string(seq));
          if (failSentSuccess) throw std::runtime_error("sent handler failed");
        }));
    c->OnSocketSentFail.Add(fw::Delegate<void(std::uint32_t, std::uint32_t)>::Keyed(
        {owner, 6}, [this](std::uint32_t msg, std::uint32_t seq) {
          journal.push_back("failed " + std::to_string(msg) + "/" + std::to_string(seq));
        }));
    c->OnSocketReceived.Add(fw::Delegate<void(const GamePkg&)>::Keyed({owner, 7}, [this](const GamePkg& pkg) {
      received.push_back(pkg);
      if (failReceived) throw std::runtime_error("received handler failed");
    }));
    return c;
  }

  Setting To(const std::string& url) {
    Setting setting;
    setting.Host = url;
    return setting;
  }
  bool Has(const std::string& entry) const { return std::find(journal.begin(), journal.end(), entry) != journal.end(); }
  // Updates whichever client the member holds at that moment, so the helper still works after a
  // test has replaced it. The result must be checked, since false means the condition did not come
  // true.
  bool RunUntil(const std::function<bool()>& done) {
    return frames.RunUntil(done, [this] { client->Update(); });
  }
  // Returns once the connection is open, so by then the journal holds "connecting" and
  // "connected".
  bool Connect(const std::string& url) {
    client->Connect(To(url));
    return RunUntil([this] { return client->IsValid(); });
  }
  // Passes the true payload length; tests that need a wrong length call RpcCall directly. The
  // result is the MsgId given to the call.
  std::uint32_t Call(std::uint32_t cmd, const Bytes& data = {1, 2, 3}) {
    return client->RpcCall(cmd, 2, data, static_cast<std::int32_t>(data.size()));
  }

  LogCapture log;
  // Declared ahead of `frames`, which keeps a reference to it, and for the same reason the runner
  // comes ahead of the client.
  Engine engine{std::make_unique<VirtualClock>()};
  EngineFrames frames{engine};
  std::shared_ptr<fw::RoutineRunner> runner = std::make_shared<fw::RoutineRunner>();
  LoopbackServer server;
  std::shared_ptr<WebSocketClient> client;
  Journal journal;
  std::vector<GamePkg> received;
  bool failConnected = false;
  bool failSentSuccess = false;
  bool failReceived = false;
};

// Two counters are checked: MsgId counts calls alone and is 0 for a push, while SeqId counts each
// packet. Call, push, call, call gives MsgIds 1, 0, 2, 3 and SeqIds 1, 2, 3, 4.
TEST_F(ClientTest, NumbersCallsAndPushesFromOneAndAcknowledgesTheServer) {
  ASSERT_TRUE(Connect(server.Url()));
  EXPECT_EQ(Call(10), 1u);
  client->RpcPush(11, 0, Bytes{}, 0);
  EXPECT_EQ(Call(12), 2u);
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 3; }));
  GamePkg push;
  push.SeqId = 57;
  push.CmdId = 99;
  server.Push(push);
  // Waiting for the push before the next call matters: AckId is taken from what has arrived when
  // the packet is sent. The push sent by the client gets no answer, hence three packets and not
  // four.
  ASSERT_TRUE(RunUntil([this] { return received.size() == 3; }));  // two answers and the push
  EXPECT_EQ(Call(13), 3u);
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 4; }));

  const std::vector<GamePkg> sent = server.Received();
  const std::uint32_t msgIds[] = {1, 0, 2, 3};
  const std::uint32_t cmdIds[] = {10, 11, 12, 13};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sent[i].MsgId, msgIds[i]);
    EXPECT_EQ(sent[i].SeqId, i + 1);
    EXPECT_EQ(sent[i].CmdId, cmdIds[i]);
    EXPECT_EQ(sent[i].Ret, 0);
  }
  EXPECT_EQ(sent[0].AckId, 0u);
  EXPECT_EQ(sent[3].AckId, 57u) << "the last packet received sets the acknowledgement";
  EXPECT_TRUE(Has("sent 1/1") && Has("sent 0/2") && Has("sent 2/3"));
  // Answers carry the call's ids and payload.
  EXPECT_EQ(received[0].MsgId, 1u);
  EXPECT_EQ(received[0].Data, (Bytes{1, 2, 3}));
}

// Ids are given out at the call, before there is a connection, and the queue keeps calls and
// pushes in one common order.
TEST_F(ClientTest, PacketsQueuedWhileConnectingLeaveInOrderOnceOpen) {
  server.SetHoldHandshake(true);
  client->Connect(To(server.Url()));
  EXPECT_EQ(Call(1), 1u);
  client->RpcPush(2, 0, Bytes{9}, 1);
  EXPECT_EQ(Call(3), 2u);
  ASSERT_TRUE(server.WaitForConnections(1));
  // Gives the client time to send too early; the two checks after it show that it sent nothing and
  // reported nothing.
  frames.RunFor(std::chrono::milliseconds(50), [this] { client->Update(); });
  EXPECT_EQ(server.ReceivedCount(), 0u);
  EXPECT_EQ(journal, Journal{"connecting"});
  server.ReleaseHandshakes();
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 3; }));
  std::vector<std::uint32_t> order;
  for (const GamePkg& pkg : server.Received()) order.push_back(pkg.CmdId);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(ClientTest, EmptyPayloadSendsNoDataField) {
  ASSERT_TRUE(Connect(server.Url()));
  Call(5, Bytes{});
  ASSERT_TRUE(RunUntil([this] { return received.size() == 1; }));
  // An empty payload must arrive as an absent field, not as a present field of length 0. Data is
  // optional so that the two can be told apart.
  EXPECT_EQ(server.Received()[0].DataLen, 0);
  EXPECT_FALSE(server.Received()[0].Data.has_value());
  EXPECT_FALSE(received[0].Data.has_value()) << "the answer has no field 7 either";
}

TEST_F(ClientTest, SecondConnectWarnsAndChangesNothing) {
  server.SetHoldHandshake(true);
  client->Connect(To(server.Url()));
  // During the handshake a second Connect is answered with "already in use", and once the
  // connection is open with "already open". Neither touches the running connection, so the server
  // counts one.
  client->Connect(To(server.Url()));
  EXPECT_TRUE(Logged(log, "ws already in use"));
  server.ReleaseHandshakes();
  ASSERT_TRUE(RunUntil([this] { return client->IsValid(); }));
  client->Connect(To(server.Url()));
  EXPECT_TRUE(Logged(log, "ws already open"));
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(journal, (Journal{"connecting", "connected"}));
}

TEST_F(ClientTest, ServerCloseCodesReachOnClosedByName) {
  // Codes with a known name are reported by that name, others as their digits, as with 4001.
  const struct {
    std::uint16_t code;
    const char* name;
  } cases[] = {{1000, "Normal"}, {4001, "4001"}, {1011, "ServerError"}};
  for (const auto& c : cases) {
    client = NewClient();
    journal.clear();
    ASSERT_TRUE(Connect(server.Url()));
    server.CloseWith(c.code);
    // Three entries are connecting, connected and closed. An unexpected error entry would take the
    // place of the last one and fail the next check.
    ASSERT_TRUE(RunUntil([this] { return journal.size() == 3; })) << c.code;
    EXPECT_EQ(journal.back(), std::string("closed ") + c.name);
    EXPECT_FALSE(Has("error")) << "a clean close is no error";
    EXPECT_FALSE(client->IsValid());
  }
}

TEST_F(ClientTest, DroppedConnectionIsAnErrorThenAbnormal) {
  ASSERT_TRUE(Connect(server.Url()));
  // The TCP connection ends without a close frame, so the client reports an error first and then a
  // close of its own naming.
  server.DropTcp();
  ASSERT_TRUE(RunUntil([this] { return Has("closed Abnormal"); }));
  EXPECT_EQ(journal, (Journal{"connecting", "connected", "error", "closed Abnormal"}));
  // Lost: new packets wait unsent and report nothing.
  Call(1);
  frames.RunFor(std::chrono::milliseconds(100), [this] { client->Update(); });
  // The packet is neither sent nor failed: it stays in the queue, and the journal keeps its four
  // entries.
  EXPECT_EQ(client->QueuedCount(), 1u);
  EXPECT_EQ(journal.size(), 4u);
}

TEST_F(ClientTest, NotificationsAfterCloseReachNobody) {
  ASSERT_TRUE(Connect(server.Url()));
  client->Close();
  EXPECT_TRUE(Logged(log, "ws close begin"));
  // The socket is still reachable after Close, so the test can follow it to its end. The close is
  // logged with its code, but the subscribers hear nothing, not even a "closed".
  ASSERT_TRUE(RunUntil([this] { return client->Socket()->State() == WebSocketState::Closed; }));
  EXPECT_EQ(journal, (Journal{"connecting", "connected"}));
  EXPECT_TRUE(Logged(log, "ws close 1000"));
}

TEST_F(ClientTest, CloseWhileConnectingAbandonsTheAttempt) {
  server.SetHoldHandshake(true);
  client->Connect(To(server.Url()));
  ASSERT_TRUE(server.WaitForConnections(1));
  client->Close();
  // Nobody updates a closed client; its own wait hands the socket's queue on,
  // and the abandoned connect routine still runs to its end, a frame or more
  // after the socket reads closed.
  ASSERT_TRUE(frames.RunUntil([this] {
    return client->Socket()->State() == WebSocketState::Closed && Logged(log, "ws connect called");
  }));
  // Letting the handshake finish after the client has closed must not bring the connection back.
  // The extra frames give a late "connected" the chance to show up.
  server.ReleaseHandshakes();
  frames.RunFor(std::chrono::milliseconds(50));
  EXPECT_EQ(journal, Journal{"connecting"});
}

TEST_F(ClientTest, UnusableUrlsFailWithInvalidDataAndTheClientStaysUnusable) {
  // One reason for refusal each: no URL at all, a scheme that is not a WebSocket one, no host,
  // plain transport to a host that is not loopback, and a port above 65535.
  const char* urls[] = {"not a url", "http://localhost/", "wss://", "ws://example.com:80/", "wss://localhost:99999/"};
  for (const char* url : urls) {
    client = NewClient();
    journal.clear();
    client->Connect(To(url));
    // Checked straight after Connect, with no frame between: these errors are reported inside the
    // call. "connecting" is missing because no attempt was started.
    EXPECT_EQ(journal, (Journal{"error", "closed InvalidData"})) << url;
    EXPECT_TRUE(Logged(log, "new WebSocket error")) << url;
    // A failed client counts as used, so a good URL does not revive it and a new client is needed.
    // It has no socket, and callers of Socket() must expect null.
    client->Connect(To(server.Url()));
    EXPECT_TRUE(Logged(log, "ws already in use"));
    EXPECT_EQ(client->Socket(), nullptr);
  }
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ClientTest, HeadersThatCouldSplitTheHandshakeAreRefused) {
  Setting setting = To(server.Url());
  // CR LF ends a header line, so the rest of this value would be read as a header of its own. The
  // client refuses the setting before it connects.
  setting.Header["X-Token"] = "abc\r\nX-Injected: 1";
  client->Connect(setting);
  EXPECT_EQ(journal, (Journal{"error", "closed InvalidData"}));
}

TEST_F(ClientTest, HandshakeHeadersAreSentInKeyOrder) {
  Setting setting = To(server.Url());
  // Given as B, A, Authorization, but sent sorted by name.
  setting.Header = {{"X-B", "2"}, {"X-A", "1"}, {"Authorization", "Bearer t"}};
  client->Connect(setting);
  ASSERT_TRUE(RunUntil([this] { return client->IsValid(); }));
  std::vector<std::string> ours;
  // The handshake carries headers of its own as well, so just the three set here are compared.
  for (const auto& [name, value] : server.HandshakeHeaders())
    if (name == "X-A" || name == "X-B" || name == "Authorization") ours.push_back(name + "=" + value);
  EXPECT_EQ(ours, (std::vector<std::string>{"Authorization=Bearer t", "X-A=1", "X-B=2"}));
}

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class RefusedServer : public ClientTest {};

TEST_F(RefusedServer, ConnectFailuresReachOnErrorThenOnClosed) {
  // A port nobody listens on: bind one, then let it go.
  std::string closedPort;
  {
    // Lives just long enough to learn a port number. When the block ends the port is free again,
    // and a connect to it is refused.
    LoopbackServer gone;
    closedPort = "wss://localhost:" + std::to_string(gone.Port()) + "/";
  }
  // Uses a newly made certificate that the client has no reason to accept, so the handshake fails
  // although the name matches.
  LoopbackServer untrusted(LoopbackServer::Transport::Tls, Certificates::Make());
  const struct {
    std::string url;
    const char* closed;
  } cases[] = {
      {closedPort, "closed Abnormal"},
      {untrusted.Url(), "closed TlsHandshakeFailure"},
      {server.Url("127.0.0.1"), "closed TlsHandshakeFailure"},  // the certificate names localhost only
  };
  for (const auto& c : cases) {
    client = NewClient();
    journal.clear();
    client->Connect(To(c.url));
    ASSERT_TRUE(RunUntil([this] { return journal.size() == 3; })) << c.url;
    // Unlike an unusable URL, these attempts do start, so "connecting" comes before the error.
    EXPECT_EQ(journal, (Journal{"connecting", "error", c.closed})) << c.url;
  }
  EXPECT_EQ(server.ReceivedCount(), 0u);
}

TEST_F(ClientTest, PlainTransportGoesToLoopbackOnly) {
  LoopbackServer plain(LoopbackServer::Transport::Plain);
  // Plain transport to the local machine needs no permission in the setting.
  ASSERT_TRUE(Connect(plain.Url("127.0.0.1")));
  Call(1);
  ASSERT_TRUE(RunUntil([&] { return plain.ReceivedCount() >= 1; }));

  client = NewClient();
  journal.clear();
  // The address lies in a range reserved for documentation, so no real server is expected there.
  // With AllowPlainTransport set, the refusal turns into a logged warning and the attempt starts;
  // the test does not wait for its outcome.
  Setting allowed = To("ws://192.0.2.1:9/");
  allowed.AllowPlainTransport = true;
  client->Connect(allowed);
  EXPECT_TRUE(Logged(log, "ws:// to 192.0.2.1 is not encrypted"));
  EXPECT_EQ(journal, Journal{"connecting"});
  client->Close();
}

// A packet that cannot be encoded is reported as failed and dropped, and the loop moves on. Ids
// are not reused: packets 2, 3 and 4 fail under their own numbers, and the fifth still goes out as
// 5/5.
TEST_F(ClientTest, AFailedSendDoesNotStopThePacketsBehindIt) {
  ASSERT_TRUE(Connect(server.Url()));
  Call(1);
  Call(2, Bytes(600000, 7));  // past the output buffer
  client->RpcCall(3, 0, Bytes{1, 2}, 5);  // DataLen past the payload
  client->RpcCall(4, 0, Bytes{1, 2}, -1);
  Call(5);
  ASSERT_TRUE(RunUntil([this] { return journal.size() == 7; }));
  EXPECT_EQ(journal, (Journal{"connecting", "connected", "sent 1/1", "failed 2/2", "failed 3/3", "failed 4/4",
                              "sent 5/5"}));
  EXPECT_EQ(CountLogged(log, "ws send error: "), 3);
  ASSERT_TRUE(RunUntil([&] { return server.ReceivedCount() >= 2; }));
  // The server has received two packets, the first and the fifth, so the fifth is at index 1.
  EXPECT_EQ(server.Received()[1].CmdId, 5u);
}

TEST_F(ClientTest, TheSendQueueRefusesPastItsBoundOnTheNextUpdate) {
  server.SetHoldHandshake(true);
  client->Connect(To(server.Url()));
  // The held handshake keeps packets from leaving, so the queue fills up to its exact bound.
  for (size_t i = 0; i < WebSocketClient::kMaxQueuedPackets; ++i) Call(1);
  EXPECT_EQ(Call(2), WebSocketClient::kMaxQueuedPackets + 1) << "the call still gets its id";
  EXPECT_EQ(journal, Journal{"connecting"}) << "nothing is reported inside RpcCall";
  client->Update();
  // The number is written out and stands for the bound plus one; changing kMaxQueuedPackets means
  // changing it here too.
  EXPECT_EQ(journal, (Journal{"connecting", "failed 4097/4097"}));
  EXPECT_TRUE(Logged(log, "ws send error: the send queue is full"));
  EXPECT_EQ(client->QueuedCount(), WebSocketClient::kMaxQueuedPackets);
}

TEST_F(ClientTest, TheSendQueueRefusesPastItsByteBoundOnTheNextUpdate) {
  server.SetHoldHandshake(true);
  client->Connect(To(server.Url()));
  const Bytes megabyte(1u << 20, 7);
  // Works as long as the byte bound is a whole number of megabytes and is reached before the
  // packet bound. The queue is then exactly full, so even the one-byte packet after it has no
  // room.
  const size_t fit = WebSocketClient::kMaxQueuedBytes / megabyte.size();
  for (size_t i = 0; i < fit; ++i) Call(1, megabyte);
  Call(2, megabyte);
  Call(3, Bytes{1});  // a small one past the bound too
  EXPECT_EQ(journal, Journal{"connecting"});
  client->Update();
  // With calls alone MsgId and SeqId stay equal, so one number serves for both halves of the
  // entry.
  const std::string first = std::to_string(fit + 1);
  const std::string second = std::to_string(fit + 2);
  EXPECT_EQ(journal, (Journal{"connecting", "failed " + first + "/" + first, "failed " + second + "/" + second}));
  EXPECT_TRUE(Logged(log, "ws send error: the send queue is full"));
  EXPECT_EQ(client->QueuedCount(), fit);
  // Equal to the bound, which shows that payload bytes are what is counted and that refused
  // packets add nothing.
  EXPECT_EQ(client->QueuedBytes(), WebSocketClient::kMaxQueuedBytes);
}

TEST_F(ClientTest, AThreadThatCannotBeMadeFailsTheConnectLikeAnyOther) {
  // 0: the socket's network thread; 1: the helper thread the name look-up
  // makes on the network thread.
  for (const int allowed : {0, 1}) {
    SCOPED_TRACE(allowed);
    client = NewClient();
    journal.clear();
    {
      // Thread creation fails from here to the end of the block, after `allowed` threads have been
      // made. The wait has to stay inside the block, because the second case fails later, on the
      // network thread.
      FailingThreads failing(allowed);
      client->Connect(To(server.Url()));
      ASSERT_TRUE(RunUntil([this] { return journal.size() == 3; }));
      EXPECT_GE(failing.Refused(), 1);
    }
    EXPECT_EQ(journal, (Journal{"connecting", "error", "closed Abnormal"}));
    // The log prefix tells the two places apart, while the subscribers see the same three events.
    EXPECT_TRUE(Logged(log, allowed == 0 ? "ws error: network thread: " : "ws error: network: "));
  }
  client = NewClient();
  journal.clear();
  ASSERT_TRUE(Connect(server.Url())) << "threads again, connections again";
}

TEST_F(ClientTest, UndecodableMessagesAndFailingSubscribersDropOnlyThatMessage) {
  ASSERT_TRUE(Connect(server.Url()));
  // A zero byte reads as a tag with field number 0, which the decoder refuses. The message is
  // logged and does not reach `received`.
  server.SendRaw(Bytes{0x00});
  failReceived = true;
  GamePkg push;
  push.CmdId = 1;
  server.Push(push);
  // The handler stores the packet before it throws, so the size also counts the failing one. The
  // flag may be cleared only after this wait, or the packet could arrive with it already off.
  ASSERT_TRUE(RunUntil([this] { return received.size() == 1; }));
  failReceived = false;
  push.CmdId = 2;
  server.Push(push);
  ASSERT_TRUE(RunUntil([this] { return received.size() == 2; }));
  EXPECT_TRUE(Logged(log, "OnWsMessage io error: GamePkg: a tag with field number 0"));
  EXPECT_TRUE(Logged(log, "OnWsMessage error: received handler failed"));
  EXPECT_EQ(received[1].CmdId, 2u);
}

TEST_F(ClientTest, FailingConnectedAndSentSubscribersAreLoggedAndTheLoopGoesOn) {
  failConnected = true;
  failSentSuccess = true;
  // Queued before there is a connection, so it leaves right after the connected handler has thrown
  // and shows that the exception does not hold up the queue.
  Call(1);
  ASSERT_TRUE(Connect(server.Url()));
  Call(2);
  ASSERT_TRUE(RunUntil([this] { return Has("sent 2/2"); }));
  // The packet had already been sent when its handler threw. An error in a subscriber must not be
  // reported as a failed send, so there is neither a "failed" entry nor a send error.
  EXPECT_FALSE(Has("failed 1/1"));
  EXPECT_TRUE(Logged(log, "ws OnSocketConnected handler error: connected handler failed"));
  EXPECT_EQ(CountLogged(log, "ws OnSocketSentSuccess handler error: sent handler failed"), 2);
  EXPECT_EQ(CountLogged(log, "ws send error"), 0);
}

TEST_F(ClientTest, OversizeMessagesCloseWithTooBig) {
  ASSERT_TRUE(Connect(server.Url()));
  // One byte more than 4 MiB. The size alone closes the connection, so it does not matter that the
  // content is no valid packet.
  server.SendRaw(Bytes((4u << 20) + 1, 0));
  ASSERT_TRUE(RunUntil([this] { return Has("closed TooBig"); }));
  EXPECT_EQ(journal, (Journal{"connecting", "connected", "error", "closed TooBig"}));
}

TEST_F(ClientTest, ReadingWaitsForDispatchPastSixteenMegabytesAndDropsNothing) {
  ASSERT_TRUE(Connect(server.Url()));
  constexpr int kMessages = 8;
  for (int i = 0; i < kMessages; ++i) {
    // Encoded by hand (the pooled output buffer is smaller): CmdId, then a
    // payload of 3 MiB.
    const Bytes head = {0x10, static_cast<std::uint8_t>(i + 1), 0x3A, 0x80, 0x80, 0xC0, 0x01};
    // Room for the head and 3 MiB of body. The body is filled with the message's index and the
    // head is then copied over the front.
    Bytes wire(head.size() + (3u << 20), static_cast<std::uint8_t>(i));
    std::copy(head.begin(), head.end(), wire.begin());
    server.SendRaw(std::move(wire));
  }
  // Without Update, the socket stops reading once more than 16 MiB wait.
  const WebSocket* socket = client->Socket();
  // No Update is called here, so nothing is taken out. Five messages are 15 MiB and do not pass
  // the mark; the sixth makes 18 MiB.
  ASSERT_TRUE(frames.RunUntil([socket] { return socket->PendingBytes() > (16u << 20); }));
  // Leaves the network thread time to read on, if it were going to. Without the pause the upper
  // limits below could pass too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // At most one message may go past the mark, 19 MiB in all, and the total must stay below the 24
  // MiB that were sent.
  EXPECT_LE(socket->PendingBytes(), (16u << 20) + (3u << 20));
  EXPECT_LT(socket->PendingBytes(), kMessages * (3u << 20) + 0u);
  // Now Update empties the queue and reading starts again. All eight arrive in order, so the pause
  // held messages back without losing one.
  ASSERT_TRUE(RunUntil([this] { return received.size() == kMessages; }));
  for (int i = 0; i < kMessages; ++i) {
    EXPECT_EQ(received[static_cast<size_t>(i)].CmdId, static_cast<std::uint32_t>(i + 1));
    EXPECT_EQ(received[static_cast<size_t>(i)].DataLen, 3 << 20);
  }
}

TEST_F(ClientTest, ServerGoneMidMessageIsAbnormal) {
  // A server of its own, so that the test can destroy it in the middle of the transfer while the
  // fixture's server lives on.
  auto doomed = std::make_unique<LoopbackServer>();
  ASSERT_TRUE(Connect(doomed->Url()));
  doomed->SendRaw(Bytes(3u << 20, 1));
  doomed.reset();
  ASSERT_TRUE(RunUntil([this] { return Has("closed Abnormal"); }));
  // A part of a message is not handed on: subscribers get whole packets or nothing.
  EXPECT_TRUE(received.empty());
}

// Everything but the server lives in the inner block, so the clients go while the other side is
// still connected. Locals are destroyed in reverse order: clients, runner, frames, engine.
TEST(ClientLifetime, EngineGoneWithAConnectASendAndMessagesPending) {
  LoopbackServer server;
  std::weak_ptr<WebSocketClient> watch;
  {
    Engine engine(std::make_unique<VirtualClock>());
    EngineFrames frames(engine);
    auto runner = std::make_shared<fw::RoutineRunner>();
    auto open = WebSocketClient::Create(runner);
    Setting setting;
    setting.Host = server.Url();
    open->Connect(setting);
    ASSERT_TRUE(frames.RunUntil([&] { return open->IsValid(); }, [&] { open->Update(); }));
    open->RpcCall(1, 0, Bytes{1}, 1);
    GamePkg push;
    push.CmdId = 3;
    server.Push(push);
    // Frames run without Update, so the server's push stays undelivered in the socket and the call
    // made above stays with the client. Both are still pending when the block ends.
    ASSERT_TRUE(frames.RunUntil([&] { return open->Socket()->PendingCount() > 0; }));
    auto connecting = WebSocketClient::Create(runner);
    connecting->Connect(setting);
    watch = open;
  }
  // A weak pointer does not keep the client alive. If it has expired, no routine or callback still
  // holds a shared pointer to it.
  EXPECT_TRUE(watch.expired()) << "the clients went with the runner";
}

}  // namespace
}  // namespace net::test
