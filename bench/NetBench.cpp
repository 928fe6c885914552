// The game-server client's hot paths: a 1 KiB packet through the codec (goal
// at most 150 ns, allocating nothing once warm), 10,000 calls answered
// over wss:// loopback (goal at most 1 s), and a received message handed to
// its Lua callback (goal at most 2 us of the main thread per message).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "AllocationCounter.h"
#include "LoopbackServer.h"
#include "framework/text/Log.h"
#include "net/GamePkg.h"
#include "net/NetLua.h"
#include "net/NetworkMgr.h"
#include "net/WebSocketClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaEnv.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;

net::GamePkg Sample() {
  net::GamePkg pkg;
  pkg.MsgFlag = 2;
  pkg.CmdId = 1001;
  pkg.MsgId = 17;
  pkg.SeqId = 17;
  pkg.AckId = 16;
  pkg.Data = std::vector<std::uint8_t>(1024, 0x5A);
  pkg.DataLen = 1024;
  return pkg;
}

// The codec alone, over one output and one input stream re-initialised per
// packet as the pools do when they hand a stream out.
void BM_EncodeDecode1KiB(benchmark::State& state) {
  const net::GamePkg pkg = Sample();
  net::GamePkg decoded;
  auto out = net::PbPool::GetOutputStream();
  auto in = net::PbPool::GetBuffedInputStream({}, 0, 0);
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = bench::t_allocations;
    out->Reinitialize();
    pkg.EncodePb(*out);
    in->Reset(out->Written());
    decoded.Reset();
    decoded.DecodePb(*in);
    allocations += bench::t_allocations - before;
    benchmark::DoNotOptimize(decoded.Data->data());
  }
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  net::PbPool::PutBackBuffedInputStram(std::move(in));
  net::PbPool::PutBackOutputStream(std::move(out));
}
BENCHMARK(BM_EncodeDecode1KiB);

// The same with each stream taken from and returned to its locked pool, as
// the send loop and the receive path do, into a packet reset between uses as
// the packet pool's are. The first round makes the streams and the payload's
// room; after it nothing may allocate.
void BM_EncodeDecode1KiBThroughPools(benchmark::State& state) {
  const net::GamePkg pkg = Sample();
  net::GamePkg decoded;
  long long allocations = 0;
  bool warm = false;
  const auto round = [&] {
    const long long before = bench::t_allocations;
    auto out = net::PbPool::GetOutputStream();
    pkg.EncodePb(*out);
    const auto written = out->Written();
    auto in = net::PbPool::GetBuffedInputStream(written, 0, static_cast<int>(written.size()));
    decoded.Reset();
    decoded.DecodePb(*in);
    net::PbPool::PutBackBuffedInputStram(std::move(in));
    net::PbPool::PutBackOutputStream(std::move(out));
    if (warm) allocations += bench::t_allocations - before;
    benchmark::DoNotOptimize(decoded.Data->data());
  };
  round();
  warm = true;
  for (auto _ : state) round();
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  if (allocations != 0) state.SkipWithError("the steady path allocated");
}
BENCHMARK(BM_EncodeDecode1KiBThroughPools);

bool RunFrames(Engine& engine, const std::function<bool()>& done, const std::function<void()>& each = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (each) each();
    engine.RunFrame(0.001f);
  }
  return true;
}

// Calls are topped up as the queue drains, since the queue holds 4,096.
void BM_TenThousandCallsOverWss(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  net::test::LoopbackServer server;
  Engine engine(std::make_unique<VirtualClock>());
  auto runner = std::make_shared<fw::RoutineRunner>();
  auto client = net::WebSocketClient::Create(runner);
  long long answers = 0;
  client->OnSocketReceived.Add(fw::Delegate<void(const net::GamePkg&)>::Keyed({&answers, 1}, [&](const net::GamePkg&) { ++answers; }));
  net::Setting setting;
  setting.Host = server.Url();
  client->Connect(setting);
  if (!RunFrames(engine, [&] { return client->IsValid(); }, [&] { client->Update(); })) {
    state.SkipWithError("no connection");
    return;
  }
  const std::vector<std::uint8_t> payload(64, 1);
  constexpr long long kCalls = 10000;
  for (auto _ : state) {
    const long long target = answers + kCalls;
    long long issued = 0;
    const bool done = RunFrames(engine, [&] { return answers >= target; }, [&] {
      while (issued < kCalls && client->QueuedCount() < net::WebSocketClient::kMaxQueuedPackets) {
        client->RpcCall(1, 0, payload, static_cast<std::int32_t>(payload.size()));
        ++issued;
      }
      client->Update();
    });
    if (!done) state.SkipWithError("answers missing");
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  client->Close();
}
BENCHMARK(BM_TenThousandCallsOverWss)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ReceivedMessageToLuaCallback(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  net::test::LoopbackServer server;
  Engine engine(std::make_unique<VirtualClock>());
  auto env = platform::lua::LuaEnv::Create();
  net::RegisterNetLua(*env);
  env->SetGlobal("URL", server.Url()).Check();
  env->DoString(R"(
    received = 0
    mgr = net.NetworkMgr.New()
    local setting = net.Setting.New()
    setting.Host = URL
    local cb = net.NetworkLuaCallBack.New()
    cb.OnReceived = function(msgId, cmdId, ret, flag, data) received = received + #data end
    mgr:Connect(setting, cb)
  )").Check();
  auto* mgr = platform::engine::GameObject::Find("NetworkMgr")->GetComponent<net::NetworkMgr>();
  if (!RunFrames(engine, [&] { return mgr->IsValid(); })) {
    state.SkipWithError("no connection");
    return;
  }
  constexpr int kBatch = 1000;
  net::GamePkg push = Sample();
  push.MsgId = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) server.Push(push);
    // Only the dispatch is timed, not the network.
    while (mgr->Socket()->Socket()->PendingCount() < kBatch) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    mgr->Update();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count() / kBatch);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReceivedMessageToLuaCallback)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
