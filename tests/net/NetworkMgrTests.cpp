/*
 * Tests NetworkMgr against a loopback WebSocket server, first from Lua, where callbacks record
 * what they get in `events`, then from C++ without callbacks, where the log is the evidence. A
 * test connects, sends calls or pushes, and runs frames until the recorded events, the log or the
 * server's counts show the outcome. The network works on its own thread in real time, so tests
 * wait for conditions and not for a number of frames. The later tests take away the interpreter,
 * the manager or the engine while work is pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/NetTestSupport.h"
#include "net/NetLua.h"
#include "net/NetworkMgr.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaEnv.h"

namespace net::test {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::VirtualClock;
using platform::lua::LuaEnv;
using namespace std::string_literals;

// The scripts' side: a NetworkMgr made and driven from Lua, whose callbacks
// write what they get into the global list `events`.
constexpr const char* kScript = R"(
  events = {}
  function rec(...)
    local parts = {}
    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
    events[#events + 1] = table.concat(parts, ' ')
  end
  function count(prefix)
    local n = 0
    for _, e in ipairs(events) do if e:sub(1, #prefix) == prefix then n = n + 1 end end
    return n
  end
  mgr = net.NetworkMgr.New()
  setting = net.Setting.New()
  setting.Host = URL
  setting.Header = { ["X-B"] = "2", ["X-A"] = 1 }
  cb = net.NetworkLuaCallBack.New()
  cb.OnConnecting = function() rec('connecting') end
  cb.OnConnected = function() rec('connected') end
  cb.OnClosed = function(name) rec('closed', name) end
  cb.OnError = function() rec('error') end
  cb.OnSentSuccess = function(msgId, seqId) rec('sent', msgId, seqId) end
  cb.OnSentFail = function(msgId, seqId) rec('failed', msgId, seqId) end
  cb.OnReceived = function(msgId, cmdId, ret, flag, data) rec('received', msgId, cmdId, ret, flag, data) end
)";

class ScriptedNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    env = LuaEnv::Create();
    ASSERT_TRUE(env);
    RegisterNetLua(*env);
    // URL has to be set before the script runs, because kScript copies it into setting.Host.
    ASSERT_TRUE(env->SetGlobal("URL", server.Url()).ok());
    ASSERT_TRUE(Run(kScript));
  }
  ::testing::AssertionResult Run(std::string_view chunk) {
    auto result = env->DoString(chunk);
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().message;
  }
  std::vector<std::string> Events() { return env->GetGlobal<std::vector<std::string>>("events").value(); }
  // Matches by prefix, so "connected" does not count "connecting", and "received 1" picks out
  // events by their first recorded value.
  int Count(const std::string& prefix) { return env->Call<int>("count", prefix).value(); }
  bool RunUntil(const std::function<bool()>& done) { return frames.RunUntil(done); }
  // Holds as soon as one connect has been recorded. After a reconnect a test must compare the
  // count itself.
  bool Connected() { return RunUntil([this] { return Count("connected") > 0; }); }

  // Members go in reverse order: the interpreter first, then the server, then the engine, with the
  // log capturing until the end.
  LogCapture log;
  Engine engine{std::make_unique<VirtualClock>()};
  EngineFrames frames{engine};
  LoopbackServer server;
  std::unique_ptr<LuaEnv> env;
};

// The call gets id 1 and its answer repeats it: command 7, ret -5 and flag 18, which is Pb (2)
// plus Snappy (16). The push expects no answer, so its id is 0, but it still takes sequence number
// 2.
TEST_F(ScriptedNetwork, ScriptsCallAndReceiveThroughTheirCallbacks) {
  server.SetAnswerRet(-5);
  ASSERT_TRUE(Run("mgr:Connect(setting, cb)"));
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(Run(R"(
    assert(mgr:IsValid())
    first = mgr:RpcCall(7, net.MsgFlagHelper.Build(net.MsgFlag.Pb, net.MsgFlag.Snappy), "hi\0there")
    mgr:RpcPush(8, 0, "")
  )"));
  // Waiting for both sends and the answer before the server pushes makes sure that the push is
  // recorded last.
  ASSERT_TRUE(RunUntil([this] { return Count("received") == 1 && Count("sent") == 2; }));
  GamePkg bare;
  bare.CmdId = 9;
  server.Push(bare);
  ASSERT_TRUE(RunUntil([this] { return Count("received") == 2; }));
  // A send's completion and the answer may reach the scripts in the same
  // frame, in either order.
  std::vector<std::string> events = Events();
  ASSERT_EQ(events.size(), 6u);
  // Only the middle three events are sorted. The two connection events and the final push have a
  // fixed place, so their order is still checked.
  std::sort(events.begin() + 2, events.end() - 1);
  // The s suffix keeps the zero byte inside the text; a plain literal would end the string at
  // "hi". An empty payload reaches the scripts as nil.
  EXPECT_EQ(events, (std::vector<std::string>{"connecting", "connected", "received 1 7 -5 18 hi\0there"s,
                                              "sent 0 2", "sent 1 1", "received 0 9 0 0 nil"}));
  // Header values were strings in key order.
  std::vector<std::string> ours;
  // The handshake carries the protocol's own headers as well, so only the X- ones are compared.
  // The number 1 was sent as "1", and X-A comes first although the script listed X-B first.
  for (const auto& [name, value] : server.HandshakeHeaders())
    if (name.rfind("X-", 0) == 0) ours.push_back(name + value);
  EXPECT_EQ(ours, (std::vector<std::string>{"X-A1", "X-B2"}));
  EXPECT_TRUE(Run("local h = setting.Header; assert(h['X-A'] == '1' and h['X-B'] == '2')"));
}

// Zero can stand for "not sent" because real ids start at 1. Close and Update must also be
// harmless before the first Connect.
TEST_F(ScriptedNetwork, WithoutAClientCallsAreZeroAndNothingIsQueued) {
  ASSERT_TRUE(Run(R"(
    assert(mgr:RpcCall(1, 0, "x") == 0)
    mgr:RpcPush(1, 0, "x")
    assert(mgr:IsValid() == false)
    mgr:Close()
    mgr:Update()
  )"));
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ScriptedNetwork, EveryConnectStartsTheNumberingAgain) {
  ASSERT_TRUE(Run("mgr:Connect(setting, cb)"));
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(Run("assert(mgr:RpcCall(1, 0, 'a') == 1); assert(mgr:RpcCall(1, 0, 'b') == 2)"));
  ASSERT_TRUE(RunUntil([this] { return server.ReceivedCount() == 2; }));
  // The call is made right after Connect, before any frame has run, so it has to wait in the new
  // client until the connection is up. It gets id 1 again, where the old numbering would have
  // given 3.
  ASSERT_TRUE(Run("mgr:Close(); mgr:Connect(setting, cb); assert(mgr:RpcCall(1, 0, 'c') == 1)"));
  ASSERT_TRUE(RunUntil([this] { return server.ReceivedCount() == 3; }));
  EXPECT_EQ(server.Received()[2].SeqId, 1u);
  // The acknowledged number starts again at 0 as well; nothing from the old connection is carried
  // over.
  EXPECT_EQ(server.Received()[2].AckId, 0u);
}

// Both callbacks replace the client that is calling them. The answer to the call leads to the
// second connection and the server's close with 4001 to the third. Exactly three connections means
// that the scripts' own Close calls set off no further reconnect through OnClosed.
TEST_F(ScriptedNetwork, ScriptsCloseAndConnectFromInsideTheirCallbacks) {
  ASSERT_TRUE(Run(R"(
    cb.OnReceived = function(msgId) rec('received', msgId); mgr:Close(); mgr:Connect(setting, cb) end
    cb.OnClosed = function(name) rec('closed', name); mgr:Close(); mgr:Connect(setting, cb) end
    mgr:Connect(setting, cb)
  )"));
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(Run("mgr:RpcCall(1, 0, 'x')"));
  ASSERT_TRUE(RunUntil([this] { return Count("connected") == 2; }));
  server.CloseWith(4001);
  ASSERT_TRUE(RunUntil([this] { return Count("connected") == 3; }));
  EXPECT_EQ(Count("closed 4001"), 1);
  EXPECT_EQ(Count("received 1"), 1);
  EXPECT_EQ(server.Connections(), 3);
}

// The first call comes before Connect, so it is never sent; "early" waits for the connection and
// "y" follows, which makes two sends. The answer to command 1 raises an error, yet the answer to
// command 2 must still arrive.
TEST_F(ScriptedNetwork, FailingScriptCallbacksAreLoggedAndDeliveryGoesOn) {
  ASSERT_TRUE(Run(R"(
    cb.OnConnected = function() rec('connected'); error('connected broke') end
    cb.OnSentSuccess = function(m) rec('sent', m); error('sent broke') end
    cb.OnReceived = function(m, c) rec('received', c); if c == 1 then error('received broke') end end
    mgr:RpcCall(1, 0, 'x')
    mgr:Connect(setting, cb)
    mgr:RpcCall(1, 0, 'early')
  )"));
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(Run("mgr:RpcCall(2, 0, 'y')"));
  ASSERT_TRUE(RunUntil([this] { return Count("received 2") == 1; }));
  EXPECT_EQ(Count("sent"), 2) << "the loop started although OnConnected failed";
  EXPECT_EQ(Count("failed"), 0) << "a failing OnSentSuccess is no failed send";
  EXPECT_TRUE(Logged(log, "OnWsMessage error: ") && Logged(log, "received broke"));
  EXPECT_TRUE(Logged(log, "connected broke"));
  EXPECT_TRUE(Logged(log, "sent broke"));
}

TEST_F(ScriptedNetwork, BadSettingsAreScriptErrorsNotCrashes) {
  // An entry without a name gets the integer key 1, and header names must be strings. The next
  // line fails because a table cannot become a header value.
  EXPECT_FALSE(Run("setting.Header = { 'no name' }"));
  EXPECT_FALSE(Run("setting.Header = { X = {} }"));
  EXPECT_FALSE(Run("mgr:RpcCall(1, 0)")) << "the payload is required";
  EXPECT_FALSE(Run("mgr:RpcCall(-1, 0, '')"));
  EXPECT_TRUE(Run(R"(
    local H = net.MsgFlagHelper
    assert(H.Build() == 0 and H.Build(net.MsgFlag.Pb, net.MsgFlag.Snappy) == 18)
    assert(H.IsMatch(18, net.MsgFlag.Snappy) and H.Remove(18, net.MsgFlag.Snappy) == 2 and H.Append(2, 16) == 18)
    assert(net.MsgFlag.DropAble == 32768 and net.MsgFlag.Trans == 8192)
  )"));
}

TEST_F(ScriptedNetwork, TheInterpreterMayGoWhileCallbacksAreHeld) {
  ASSERT_TRUE(Run("mgr:Connect(setting, cb)"));
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(Run("mgr:RpcCall(1, 0, 'x')"));
  // The manager still holds the Lua callbacks after this. Both the answer to the call and the
  // server's push then try to run one, which gives the two logged errors waited for below.
  // `events` went with the interpreter, so only the log can show them.
  env.reset();
  GamePkg push;
  push.CmdId = 3;
  server.Push(push);
  ASSERT_TRUE(RunUntil([this] { return CountLogged(log, "OnWsMessage error: ") >= 2; }));
  EXPECT_TRUE(Logged(log, "disposed"));
}

TEST_F(ScriptedNetwork, TheScriptsMayDestroyTheManagerWhileItIsConnected) {
  ASSERT_TRUE(Run("mgr:Connect(setting, cb)"));
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(Run("mgr:RpcCall(1, 0, 'x'); mgr:OnDestroy(); assert(not mgr:IsValid())"));
  auto* object = GameObject::Find("NetworkMgr");
  ASSERT_NE(object, nullptr);
  platform::engine::Object::Destroy(object);
  // Runs some frames with the answer to the call possibly still on its way, so that it meets a
  // manager that is gone.
  frames.RunFor(std::chrono::milliseconds(50));
  // Lua still holds its handle to the manager, so using it must raise a script error and not touch
  // a dead object.
  EXPECT_FALSE(Run("mgr:IsValid()")) << "the handle of a destroyed manager raises an error";
}

// A manager without script callbacks, connected; null when it cannot connect.
NetworkMgr* ConnectedManager(const LoopbackServer& server, EngineFrames& frames) {
  // The caller does not own the pointer: the manager belongs to its GameObject and must not be
  // used once the engine has gone.
  auto* mgr = GameObject::Create("NetworkMgr")->AddComponent<NetworkMgr>();
  Setting setting;
  setting.Host = server.Url();
  mgr->Connect(setting, NetworkLuaCallBack{});
  return frames.RunUntil([&] { return mgr->IsValid(); }) ? mgr : nullptr;
}

TEST(NetworkMgrLog, EveryEventIsLoggedWithoutCallbacks) {
  LogCapture log;
  LoopbackServer server;
  Engine engine(std::make_unique<VirtualClock>());
  EngineFrames frames(engine);
  NetworkMgr* mgr = ConnectedManager(server, frames);
  ASSERT_NE(mgr, nullptr);
  // The one-byte payload gives the success and received lines, while the 600000-byte one is too
  // large to send and gives the failure line.
  const std::vector<std::uint8_t> small{1}, oversize(600000, 1);
  mgr->RpcCall(1, 0, small);
  mgr->RpcCall(2, 0, oversize);
  ASSERT_TRUE(frames.RunUntil([&] { return Logged(log, "OnSocketReceived") && Logged(log, "OnSocketSentFail"); }));
  // Losing the connection this way logs an error as well as a close, which is how the
  // OnSocketError line below comes about.
  server.DropTcp();
  ASSERT_TRUE(frames.RunUntil([&] { return Logged(log, "OnSocketClose"); }));
  for (const char* line : {"[Info] >OnSocketConnecting", "[Info] >OnSocketConnected", "[Info] >OnSocketClose",
                           "[Warn] >OnSocketError ", "[Trace] >OnSocketSentSuccess", "[Warn] >OnSocketSentFail",
                           "[Trace] >OnSocketReceived"})
    EXPECT_TRUE(Logged(log, line)) << line;
}

// When the inner scope ends, the first client has been replaced while connected and the second has
// just been told to connect, with a call waiting. Both must be freed: a pending send, message or
// routine that still held one would keep its weak_ptr from expiring.
TEST(NetworkMgrLifetime, ManagerAndEngineGoWithAConnectASendAndMessagesPending) {
  LoopbackServer server;
  std::weak_ptr<WebSocketClient> first, second;
  {
    Engine engine(std::make_unique<VirtualClock>());
    EngineFrames frames(engine);
    NetworkMgr* mgr = ConnectedManager(server, frames);
    ASSERT_NE(mgr, nullptr);
    // Only a weak_ptr is kept, since a shared one would itself keep the client alive.
    first = mgr->Socket();
    const std::vector<std::uint8_t> payload{1, 2};
    mgr->RpcCall(1, 0, payload);
    GamePkg push;
    server.Push(push);
    ASSERT_TRUE(frames.RunUntil([&] { return server.ReceivedCount() == 1; }));
    // Replaced without Close: the old client is still connected and sending.
    Setting setting;
    setting.Host = server.Url();
    mgr->Connect(setting, NetworkLuaCallBack{});
    second = mgr->Socket();
    mgr->RpcCall(2, 0, payload);
  }
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
}

}  // namespace
}  // namespace net::test
