// The downloads' throughput against the loopback content server, each beside
// the curl command line fetching the same URLs from the same server in the
// same run: 512 MiB to disk through FileDownloader and through the file
// request, frames pumped flat out (goal: each at least 0.9 x curl's rate, no
// main-thread allocation per chunk after the first); 1,000 files of 4 KiB
// through DownloadManager, 16 at once (goal: at most 200 ms, within 1.5 x
// `curl --parallel --parallel-max 16`, at most 16 connections); and a URL-cache
// hit of a 64 KiB PNG (goal: at most 1.5 ms).
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/tasks/JobManager.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture2D.h"
#include "platform/web/WebRequest.h"
#include "resources/FileDownloadManager.h"
#include "resources/patch/DownloadManager.h"
#include "resources/qorHttpDownload.h"
#include "support/HttpFileServer.h"

namespace {

namespace fs = std::filesystem;
using platform::engine::Engine;
using platform::engine::VirtualClock;
using platform::web::WebTransfers;
using test::HttpFileServer;

// 512 MiB, or 536,870,912 bytes. It is used as the size in the URL, as the expected file size and
// for the rates.
constexpr std::uint64_t kBigFile = 512ull << 20;

// The stage that the benchmarks in this process share: engine, content server and a scratch
// folder. The constructor prepares logging, singletons and paths before a transfer can start, and
// the destructor deletes the folder.
struct Setup {
  Setup() : engine(std::make_unique<VirtualClock>()) {
    fw::Log::SetGlobalLevel(16 | 32);
    // Asking for both singletons here keeps the cost of their first use out of the measured loops.
    fw::CoroutinePoolAlloc::Instance();
    fw::coroutine::JobManager::Instance();
    // The process id in the name keeps simultaneous runs from deleting each other's files.
    folder = fs::temp_directory_path() / ("http-download-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string data = folder.string();
    // The four paths lie inside the scratch folder, so what is written below them disappears with
    // it.
    platform::engine::Application::SetPaths({data, data, data, data + "/cache"});
  }
  ~Setup() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the process.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Frames flat out until `done` (60 s at most).
  template <class F>
  bool Pump(F done) {
    // The limit is measured in real time on a monotonic clock, not in the engine's virtual time,
    // which advances by 0.001 s per frame however long the frame takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The condition is tested before the deadline, so false means that the time ran out with the
    // work still unfinished.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Transfers are advanced before the frame, so code run by the frame can see their progress
      // in the same pass. There is no sleep between passes.
      WebTransfers::Tick();
      engine.RunFrame(0.001f);
    }
    return true;
  }

  // Declared before the server, so the engine is constructed first and destroyed last.
  Engine engine;
  HttpFileServer server{{}};
  fs::path folder;
};

// Built on first use and kept until the process exits. The benchmarks call it before their loops,
// so starting the server is not timed.
Setup& S() {
  static Setup setup;
  return setup;
}

// A file that doesn't exist is no error here, so this serves both before the first download and
// for cleaning up.
void Remove(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Takes the bytes of one iteration and reports the total; the library divides it by the measured
// time. Three iterations of the big file are 1,610,612,736 bytes.
void RateCounters(benchmark::State& state, std::uint64_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_BigFileCurl(benchmark::State& state) {
  const std::string url = S().server.Url("/bytes/" + std::to_string(kBigFile));
  const fs::path file = S().folder / "curl.bin";
  const std::string command = "curl -s -o '" + file.string() + "' '" + url + "'";
  for (auto _ : state) {
    Remove(file);
    const auto start = std::chrono::steady_clock::now();
    // The size is looked up only if curl succeeded, since fs::file_size throws for a missing file.
    if (std::system(command.c_str()) != 0 || fs::file_size(file) != kBigFile) state.SkipWithError("curl failed");
    state.SetIterationTime(Seconds(start));
  }
  Remove(file);
  RateCounters(state, kBigFile);
}
// The work happens in a child process, which this process's CPU time would not include, so wall
// time is set by hand. Three iterations are enough at 512 MiB apiece.
BENCHMARK(BM_BigFileCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BigFileFileDownloader(benchmark::State& state) {
  const std::string url = S().server.Url("/bytes/" + std::to_string(kBigFile));
  const fs::path file = S().folder / "downloader.bin";
  long long allocations = 0;
  for (auto _ : state) {
    Remove(file);
    // A new downloader per iteration, so no state carries over from the previous download.
    res::patch::FileDownloader downloader;
    downloader.Url = url;
    downloader.SavePath = file.string();
    const auto start = std::chrono::steady_clock::now();
    // Read right before Start and compared right after the pump, so the count covers the transfer
    // but not the preparation or the checks.
    const long long before = bench::t_allocations;
    downloader.Start();
    // Both end states stop the pump; waiting for Downloaded alone would turn a failure into a wait
    // of 60 s.
    const bool done = S().Pump([&] {
      return downloader.State == res::patch::DownloadState::Downloaded ||
             downloader.State == res::patch::DownloadState::DownloadErr;
    });
    allocations += bench::t_allocations - before;
    state.SetIterationTime(Seconds(start));
    // The order matters: the file size is read only after the download is known to have succeeded,
    // because the file may not exist otherwise.
    if (!done || downloader.State != res::patch::DownloadState::Downloaded || fs::file_size(file) != kBigFile)
      state.SkipWithError("the download failed");
  }
  Remove(file);
  RateCounters(state, kBigFile);
  // Per MiB: a figure near 0 means none per chunk.
  state.counters["mainAllocs/MiB"] = static_cast<double>(allocations) / state.iterations() / (kBigFile >> 20);
}
BENCHMARK(BM_BigFileFileDownloader)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BigFileFileRequest(benchmark::State& state) {
  const std::string url = S().server.Url("/bytes/" + std::to_string(kBigFile));
  const fs::path file = S().folder / "request.bin";
  long long allocations = 0;
  for (auto _ : state) {
    Remove(file);
    // Two flags tell the outcomes apart: success sets both, failure only finished. The pump waits
    // for finished, so either callback ends it.
    bool finished = false;
    bool succeeded = false;
    auto download = qor::qorHttpDownload::Create();
    const auto start = std::chrono::steady_clock::now();
    const long long before = bench::t_allocations;
    // The coroutine is only started here; it goes on while Pump runs frames, and the callbacks
    // write to the locals above by reference.
    fw::CoroutinePoolAlloc::Instance()->Get(0)->StartOne(download->downloadFileSync(
        url, nullptr, file.string(), [&](const std::string&, void*) { finished = succeeded = true; }, nullptr,
        [&](const std::string&, void*, std::int64_t) { finished = true; }));
    const bool done = S().Pump([&] { return finished; });
    allocations += bench::t_allocations - before;
    state.SetIterationTime(Seconds(start));
    if (!done || !succeeded || fs::file_size(file) != kBigFile) state.SkipWithError("the request failed");
  }
  Remove(file);
  RateCounters(state, kBigFile);
  // Averaged over iterations and MiB: 1536 allocations in 3 iterations would be 1536 / 3 / 512 = 1
  // per MiB.
  state.counters["mainAllocs/MiB"] = static_cast<double>(allocations) / state.iterations() / (kBigFile >> 20);
}
BENCHMARK(BM_BigFileFileRequest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

constexpr int kSmallFiles = 1000;

// The query makes the 1,000 URLs distinct while the path asks for the same 4096 bytes, so the
// downloads can't be taken for one and the same.
std::string SmallUrl(int i) { return S().server.Url("/bytes/4096?f=" + std::to_string(i)); }

void BM_ThousandSmallFilesCurlParallel(benchmark::State& state) {
  const fs::path dir = S().folder / "curl-small";
  const fs::path config = S().folder / "curl-small.cfg";
  {
    // The inner scope closes the stream, so the config is flushed to disk before curl reads it.
    std::ofstream out(config);
    for (int i = 0; i < kSmallFiles; ++i)
      out << "url = \"" << SmallUrl(i) << "\"\noutput = \"" << (dir / std::to_string(i)).string() << "\"\n";
  }
  // Passing the URLs in a config file keeps 1,000 of them off the command line; 16 parallel
  // transfers match the manager's limit below.
  const std::string command = "curl -s --parallel --parallel-max 16 -K '" + config.string() + "'";
  for (auto _ : state) {
    // The folder is emptied before the clock starts, so curl creates new files in every iteration.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    state.SetIterationTime(Seconds(start));
  }
  fs::remove_all(dir);
  Remove(config);
}
BENCHMARK(BM_ThousandSmallFilesCurlParallel)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ThousandSmallFilesDownloadManager(benchmark::State& state) {
  using res::patch::DownloadManager;
  const fs::path dir = S().folder / "manager-small";
  // Lives outside the loop because the manager's callback refers to it; the callback is removed
  // again before this function returns.
  int finished = 0;
  int connections = 0;
  for (auto _ : state) {
    // Emptying the folder and configuring the manager are not part of the download time.
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Clear also takes the slots and the callback away.
    DownloadManager::Clear();
    DownloadManager::SetMaxSyncDownloadCount(16);
    DownloadManager::onDownlaodFileFinished() = [&](const std::string&) { ++finished; };
    finished = 0;
    // The server is shared with the other benchmarks, so only the difference from here on belongs
    // to this iteration.
    const int before = S().server.Connections();
    state.ResumeTiming();
    // Hands over the 1,000 files at once; the manager keeps to the 16 slots set above while the
    // pump drives them.
    for (int i = 0; i < kSmallFiles; ++i) DownloadManager::StartDownload(SmallUrl(i), (dir / std::to_string(i)).string());
    if (!S().Pump([&] { return finished == kSmallFiles; })) {
      // Leaving the loop still reaches the cleanup below, and the message tells how many files did
      // arrive.
      state.SkipWithError(("downloads missing: " + std::to_string(finished) + " finished").c_str());
      break;
    }
    state.PauseTiming();
    // A sum over the iterations, not an average: 16 connections in each of the 5 would be reported
    // as 80.
    connections += S().server.Connections() - before;
    state.ResumeTiming();
  }
  state.counters["connections"] = connections;
  DownloadManager::Clear();
  // The callback holds a reference to the local counter, so it must not outlive this function.
  DownloadManager::onDownlaodFileFinished() = nullptr;
  fs::remove_all(dir);
}
BENCHMARK(BM_ThousandSmallFilesDownloadManager)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A 128 x 128 picture of noise: about 64 KiB as PNG.
std::vector<std::uint8_t> NoisePng() {
  constexpr int kSide = 128;
  // The standard fixes this generator's output for a given seed, so the picture is the same in
  // every run. Noise hardly compresses, so the PNG stays near the 128 * 128 * 4 = 65,536 bytes of
  // its pixels.
  std::mt19937 random(7);
  std::vector<png_byte> pixels(kSide * kSide * 4);
  for (auto& p : pixels) p = static_cast<png_byte>(random());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer, libpng only computes the size needed; the second call then encodes into a
  // vector of that size.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> png(size);
  // A failed encoding yields an empty vector, which the caller reports as an error.
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  // The second call sets size to the bytes really written, so a surplus at the end is cut off.
  png.resize(size);
  return png;
}

void BM_UrlCacheHit64KiBPng(benchmark::State& state) {
  using res::FileDownloadManager;
  const std::string url = S().server.Url("/cached/noise.png");
  const auto png = NoisePng();
  // The file has to lie exactly where the manager looks for this URL, so the manager's own mapping
  // supplies the name.
  const auto name = FileDownloadManager::ParseUrlToSavePath(url);
  if (png.empty() || !name) {
    state.SkipWithError("no picture");
    return;
  }
  const fs::path file = fs::path(FileDownloadManager::SavePathRoot()) / *name;
  // The mapped name may contain folders, so the parent of the full path is created, not just the
  // root.
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of this statement, so the picture is complete on
  // disk before the first lookup.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  int width = 0;
  for (auto _ : state) {
    // Starts out empty in each iteration, so a texture from the previous one can't pass for a hit.
    res::Texture texture;
    FileDownloadManager::StartDownload(url, [&](const std::string&, const res::Texture& t, const res::ByteData&) { texture = t; },
                                       false);
    // Nothing pumps transfers or frames here, so a texture is present only if the callback ran
    // inside StartDownload.
    if (!texture) {
      state.SkipWithError("no synchronous hit");
      break;
    }
    width = texture->width();
  }
  state.counters["pngBytes"] = static_cast<double>(png.size());
  state.counters["width"] = width;
  // Removes the planted picture, so a later run of this benchmark writes its own again.
  Remove(file);
}
BENCHMARK(BM_UrlCacheHit64KiBPng)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
