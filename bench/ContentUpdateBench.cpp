// The content update's hot paths: a remote catalog of 10,000 entries
// hash-checked and read (goal: under 20 ms); 200 files (8 MB) downloaded from
// the loopback content server, each admitted by CRC (goal: under 150 ms); a
// byte size formatted with "{0:A1}" (goal: under 150 ns, no allocation).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AllocationCounter.h"
#include "framework/text/Format.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"

namespace {

namespace fs = std::filesystem;
using platform::content::Catalog;

// Times three separate pieces of a content update: verifying and parsing catalog text, fetching
// files over HTTP, and formatting a size. One helper writes the catalog entries for the first two,
// taking size and CRC from the actual bytes. The download run lays out a site and a built-in
// catalog in a temporary directory, serves the site, updates the catalog once before timing
// starts, and then downloads repeatedly into an emptied cache. It drives the asynchronous work
// itself, ticking transfers and catalog until a handle is done.
std::string Entry(int i, const std::string& bytes) {
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  return R"({"address": "Assets/Data/File)" + std::to_string(i) + R"(.bin", "file": "data/File)" +
         std::to_string(i) + R"(.bin", "labels": ["data"], "size": )" + std::to_string(bytes.size()) +
         ", \"crc\": " + std::to_string(crc) + "}";
}

void BM_RemoteCatalogCheckAndRead10k(benchmark::State& state) {
  std::string text = "{\"assets\": [";
  // Each entry describes its own number as content, so sizes are 1 to 4 bytes and the entries
  // differ in CRC as well as in name.
  for (int i = 0; i < 10000; ++i) text += (i ? ",\n" : "\n") + Entry(i, std::to_string(i));
  text += "]}";
  // The expected hash is taken once, outside the loop; each pass hashes the whole text again
  // before parsing it.
  const std::string hash = Catalog::Sha256Hex(text);
  for (auto _ : state) {
    if (Catalog::Sha256Hex(text) != hash) state.SkipWithError("hash differs");
    benchmark::DoNotOptimize(Catalog::CheckRemoteCatalog(text));
  }
}
BENCHMARK(BM_RemoteCatalogCheckAndRead10k)->Unit(benchmark::kMillisecond);

void BM_Download200FilesAdmittedByCrc(benchmark::State& state) {
  // The process ID in the name keeps benchmark processes that run at the same time out of each
  // other's files.
  const fs::path root = fs::temp_directory_path() / ("client-bench-update-" + std::to_string(::getpid()));
  fs::remove_all(root);
  std::string assets;
  for (int i = 0; i < 200; ++i) {
    std::string bytes(40 * 1024, '\0');
    // The first byte of file i is i itself, as i stays below 251, so no two of the 200 files have
    // the same content.
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>((k * 31 + i) % 251);
    fs::create_directories(root / "site/content/files/data");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the server starts.
    std::ofstream(root / "site/content/files/data" / ("File" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
    assets += (i ? "," : "") + Entry(i, bytes);
  }
  const std::string text = "{\"assets\": [" + assets + "]}";
  std::ofstream(root / "site/content/catalog.json", std::ios::binary) << text;
  std::ofstream(root / "site/content/catalog.hash") << Catalog::Sha256Hex(text);
  fs::create_directories(root / "builtin");
  // The names in braces match the runtime properties set below, and the asset list is empty, so
  // the files to download come from the remote catalog.
  std::ofstream(root / "builtin/catalog.json")
      << R"({"remote": {"catalog": "{Bench.Catalog}", "files": "{Bench.Files}"}, "assets": []})";
  test::HttpFileServer server({.root = root / "site"});
  // The lambdas hold the server by reference and ask it for the URL when called, so they may be
  // called only while it is alive.
  Catalog::SetRuntimeProperty("Bench.Catalog", [&] { return server.Url("/content"); });
  Catalog::SetRuntimeProperty("Bench.Files", [&] { return server.Url("/content/files"); });
  platform::engine::Application::SetPaths({root.string(), (root / "persistent").string(), "", ""});
  Catalog catalog;
  catalog.Open(root / "builtin");
  // Nothing else in this function advances the operations, so waiting means ticking. The loop does
  // not sleep, which keeps idle waits out of the measured time.
  const auto run = [&](auto& handle) {
    while (!handle.IsDone()) {
      platform::web::WebTransfers::Tick();
      catalog.Tick();
    }
  };
  auto update = catalog.UpdateCatalogs({"content"});
  run(update);
  if (update.Status() != platform::content::AsyncOperationStatus::Succeeded) {
    state.SkipWithError(update.OperationException().c_str());
    return;
  }
  update.Release();
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, files kept from the previous pass could be served from the cache and the pass
    // would not measure a download.
    fs::remove_all(root / "persistent/ContentCache");
    state.ResumeTiming();
    auto download = catalog.DownloadDependenciesAsync({"data"});
    run(download);
    if (download.Status() != platform::content::AsyncOperationStatus::Succeeded) {
      state.SkipWithError(download.OperationException().c_str());
    }
    download.Release();
  }
  // One pass moves 200 * 40 * 1024 = 8,192,000 bytes, so 263 passes already exceed a signed 32-bit
  // integer; hence the 64-bit product.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 200 * 40 * 1024);
  Catalog::ClearRuntimeProperties();
  fs::remove_all(root);
}
BENCHMARK(BM_Download200FilesAdmittedByCrc)->Unit(benchmark::kMillisecond);

void BM_FormatSize(benchmark::State& state) {
  std::string out;
  out.reserve(64);
  const fw::FormatArg args[] = {std::int64_t{1500000}};
  // The first formatting happens before the allocation count is read, and clear() in the loop
  // keeps the reserved buffer for reuse.
  fw::FormatTo(out, "{0:A1}", args);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    out.clear();
    fw::FormatTo(out, "{0:A1}", args);
    benchmark::DoNotOptimize(out.data());
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_FormatSize);

}  // namespace

BENCHMARK_MAIN();
