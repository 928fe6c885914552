// The network services' hot paths: a script log line into the report batch
// (goal: at most 200 ns, no allocation while the batch has room); gzip at
// zlib's default level plus Base64 of 8 KiB (goal: at most 120 us); and 1,000
// sequential GETs of 1 KiB over one kept-alive TLS loopback connection, frames
// flat out, through the web request (goal: at most 150 ms, one connection,
// within 25 % of the bare libcurl easy-handle loop beside it) and through
// HttpAccessor.Get jobs (goal: at most 300 ms).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "framework/text/Log.h"
#include "net/HttpAccessor.h"
#include "net/LogReporter.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;
using platform::web::WebTransfers;
using test::HttpFileServer;

// At 1,000 GETs per iteration, an iteration's milliseconds read directly as microseconds per GET.
constexpr int kGets = 1000;

void BM_PushLuaLogLine(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  Engine engine(std::make_unique<VirtualClock>());
  auto* reporter = Network::Util::LogReporter::Instance();
  if (!reporter) {
    state.SkipWithError("no reporter");
    return;
  }
  // Both strings are built before the count is taken, so their own allocations stay out of the
  // result.
  const std::string title(24, 't');
  const std::string message(120, 'm');
  // Warm: the batch and the rollover's copy have their room.
  for (int i = 0; i < 200; ++i) reporter->PushLuaLogToReporter(title, message);
  const long long before = bench::t_allocations;
  for (auto _ : state) reporter->PushLuaLogToReporter(title, message);
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_PushLuaLogLine);

void BM_GzipBase64_8KiB(benchmark::State& state) {
  // Report-like text: records of a few keys with changing numbers.
  std::string text;
  // Stops at the first record that reaches 8,192 bytes, and the resize below cuts the overshoot,
  // usually within a record. The first records carry uid 100000, frame 0, 0 ms, then uid 100007,
  // frame 13, 1 ms.
  for (int i = 0; text.size() < 8192; ++i)
    text += "{\"type\":1,\"uid\":" + std::to_string(100000 + i * 7) + ",\"title\":\"battle\",\"msg\":\"frame " +
            std::to_string(i * 13) + " took " + std::to_string(i % 17) + " ms\"}#@#";
  text.resize(8192);
  std::size_t out = 0;
  for (auto _ : state) {
    const std::string encoded = Network::Util::GzipBase64(text);
    out = encoded.size();
    benchmark::DoNotOptimize(encoded.data());
  }
  state.counters["encodedBytes"] = static_cast<double>(out);
  state.SetBytesProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_GzipBase64_8KiB)->Unit(benchmark::kMicrosecond);

// Built on first use and shared by the three TLS benchmarks until the program exits. Its
// connection count therefore runs on across them, which is why each caller takes differences.
HttpFileServer& TlsServer() {
  static HttpFileServer server({.transport = HttpFileServer::Transport::Tls});
  return server;
}

// libcurl may deliver one body in several pieces, so this appends, and the caller clears the
// string before each GET. Returning any other number than the bytes received would make libcurl
// abort the transfer.
size_t Keep(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  body->append(data, size * count);
  return size * count;
}

void BM_ThousandTlsGetsBareCurl(benchmark::State& state) {
  const std::string url = TlsServer().Url("/bytes/1024");
  // One easy handle serves all iterations, because libcurl keeps the open connection with the
  // handle. A new handle per GET would pay for a TLS handshake each time.
  CURL* easy = curl_easy_init();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Keep);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  // Without the variable, libcurl's built-in choice of CA certificates stands.
  if (const char* ca = std::getenv("SSL_CERT_FILE")) curl_easy_setopt(easy, CURLOPT_CAINFO, ca);
  int connections = 0;
  for (auto _ : state) {
    const int before = TlsServer().Connections();
    for (int i = 0; i < kGets; ++i) {
      body.clear();
      // An HTTP error status still yields CURLE_OK here, since CURLOPT_FAILONERROR is not set; the
      // size check catches an error page of another length.
      if (curl_easy_perform(easy) != CURLE_OK || body.size() != 1024) {
        state.SkipWithError("a GET failed");
        break;
      }
    }
    connections += TlsServer().Connections() - before;
  }
  curl_easy_cleanup(easy);
  state.counters["connections"] = connections;
}
// Wall time is used because much of a GET is spent waiting on the socket, which CPU time would
// leave out.
BENCHMARK(BM_ThousandTlsGetsBareCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Requests run strictly one after another: each is driven to its end by ticking the transfers and
// running a frame, so the time includes the frame's own cost.
void BM_ThousandTlsGetsWebRequest(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  const std::string url = TlsServer().Url("/bytes/1024");
  Engine engine(std::make_unique<VirtualClock>());
  int connections = 0;
  for (auto _ : state) {
    const int before = TlsServer().Connections();
    for (int i = 0; i < kGets; ++i) {
      auto request = platform::web::WebRequest::Get(url);
      request->SendWebRequest();
      while (!request->isDone()) {
        WebTransfers::Tick();
        engine.RunFrame(0.001f);
      }
      // A finished request may still have failed, so both error kinds and the exact size are
      // checked before the next GET.
      if (request->isNetworkError() || request->isHttpError() || request->downloadedBytes() != 1024) {
        state.SkipWithError("a GET failed");
        break;
      }
    }
    connections += TlsServer().Connections() - before;
  }
  state.counters["connections"] = connections;
}
BENCHMARK(BM_ThousandTlsGetsWebRequest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ThousandTlsGetsHttpAccessorJobs(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  using Vantor::Common::Utils::HttpAccessor;
  const std::string url = TlsServer().Url("/bytes/1024");
  Engine engine(std::make_unique<VirtualClock>());
  int connections = 0;
  for (auto _ : state) {
    const int before = TlsServer().Connections();
    int answered = 0;
    bool failed = false;
    // Each answer starts the next GET from its own callback, so one job is in flight at a time.
    // The lambda calls itself through the named std::function, which it captures by reference.
    std::function<void()> next = [&] {
      HttpAccessor::Get(
          url,
          [&](const std::string& body) {
            failed |= body.size() != 1024;
            // The 1,000th answer brings the count to kGets and starts nothing more; a body of the
            // wrong size also ends the chain.
            if (++answered < kGets && !failed) next();
          },
          [&] { failed = true; });
    };
    next();
    // The limit is in real time, since the engine runs on a virtual clock. It covers one
    // iteration's 1,000 GETs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (answered < kGets && !failed && std::chrono::steady_clock::now() < deadline) {
      WebTransfers::Tick();
      engine.RunFrame(0.001f);
    }
    if (answered < kGets) state.SkipWithError("GETs missing");
    connections += TlsServer().Connections() - before;
  }
  state.counters["connections"] = connections;
}
BENCHMARK(BM_ThousandTlsGetsHttpAccessorJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
