// The utility layer's checksums and background copies. Goals: calcCRC of
// 64 MiB at 2 GB/s or more and within 5 % of a bare zlib crc32 over the same
// buffer (run beside it); the file form within 15 % of the buffer form once
// the file is in the page cache; 256 files of 64 KiB through copyFileAsync,
// from the first queued copy to the counter at 0, in 60 ms or less.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "resources/qorUtil.h"

namespace {

namespace fs = std::filesystem;
using qor::qorUtil;

constexpr std::int64_t kCrcBytes = 64ll * 1024 * 1024;
constexpr int kCopyFiles = 256;
constexpr std::int64_t kCopyBytes = 64 * 1024;

const qorUtil::Bytes& Buffer() {
  static const qorUtil::Bytes buffer = [] {
    qorUtil::Bytes b(static_cast<size_t>(kCrcBytes));
    std::uint32_t x = 2463534242u;
    for (auto& byte : b) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      byte = static_cast<std::uint8_t>(x);
    }
    return b;
  }();
  return buffer;
}

fs::path Scratch(const std::string& name) {
  const fs::path root = fs::temp_directory_path() / ("client-bench-qorutil-" + std::to_string(::getpid())) / name;
  fs::remove_all(root);
  fs::create_directories(root);
  return root;
}

void BM_calcCRC64MiB(benchmark::State& state) {
  const auto& buffer = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(qorUtil::calcCRC(&buffer, kCrcBytes));
  state.SetBytesProcessed(state.iterations() * kCrcBytes);
}
BENCHMARK(BM_calcCRC64MiB)->Unit(benchmark::kMillisecond);

void BM_BareZlibCrc32_64MiB(benchmark::State& state) {
  const auto& buffer = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(::crc32(0, buffer.data(), static_cast<uInt>(kCrcBytes)));
  }
  state.SetBytesProcessed(state.iterations() * kCrcBytes);
}
BENCHMARK(BM_BareZlibCrc32_64MiB)->Unit(benchmark::kMillisecond);

void BM_calcCRCByFile64MiBWarm(benchmark::State& state) {
  const fs::path folder = Scratch("crc");
  const std::string file = (folder / "data.bin").string();
  qorUtil::saveFile(file, &Buffer(), kCrcBytes);
  qorUtil::calcCRCByFile(file);  // into the page cache
  for (auto _ : state) benchmark::DoNotOptimize(qorUtil::calcCRCByFile(file));
  state.SetBytesProcessed(state.iterations() * kCrcBytes);
  fs::remove_all(folder);
}
BENCHMARK(BM_calcCRCByFile64MiBWarm)->Unit(benchmark::kMillisecond);

void BM_copyFileAsync256x64KiB(benchmark::State& state) {
  const fs::path folder = Scratch("copies");
  qorUtil::Bytes data(Buffer().begin(), Buffer().begin() + kCopyBytes);
  std::vector<std::string> sources, targets;
  for (int i = 0; i < kCopyFiles; ++i) {
    sources.push_back((folder / "in" / (std::to_string(i) + ".bin")).string());
    targets.push_back((folder / "out" / (std::to_string(i) + ".bin")).string());
    qorUtil::saveFile(sources.back(), &data, kCopyBytes);
  }
  qorUtil::ResetCopyData();
  for (auto _ : state) {
    for (int i = 0; i < kCopyFiles; ++i) qorUtil::copyFileAsync(sources[i], targets[i]);
    while (qorUtil::getCopyNum() != 0) std::this_thread::yield();
    state.PauseTiming();
    if (qorUtil::hasCopyError() || qorUtil::getCopyFinishedNum() != kCopyFiles) state.SkipWithError("a copy failed");
    qorUtil::ResetCopyData();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kCopyFiles * kCopyBytes);
  fs::remove_all(folder);
}
BENCHMARK(BM_copyFileAsync256x64KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
