// The bundle layer's costs: reading a 50,000-entry manifest with its map
// built, decoding records into one reused message, loading a key with two
// dependencies from files not yet opened, a cache hit of a loaded asset and
// of a live bundle operation (neither may allocate), the per-frame update
// over completed operations, and a loader's completion pass over 1,000
// waiting ids (no allocation).
#include <benchmark/benchmark.h>

#include <minizip/zip.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "resources/BundleManager.h"
#include "resources/BundleManifest.h"
#include "resources/PathManager.h"
#include "resources/ResLoader.h"
#include "resources/ResourceManager.h"

namespace {

using platform::engine::Application;

std::string AssetPath(int i) {
  // The number at the end makes the path unique, while the modulo spreads the paths over 97
  // folders: 4242 gives Module71/View_4242.prefab.
  return "Assets/ResourcesAb/UI/Prefabs/Module" + std::to_string(i % 97) + "/View_" + std::to_string(i) + ".prefab";
}

// About 100 bytes an entry: a key, a bundle file name and two dependencies.
res::BundleManifest BigManifest(int entries) {
  res::BundleManifest manifest(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // The same modulo as in AssetPath puts the keys of one module folder into one bundle file, so
    // 50,000 entries name 97 files with 515 or 516 keys apiece. The two dependencies are the same
    // for all entries.
    manifest.Add(AssetPath(i), {"ui_module" + std::to_string(i % 97) + ".ab",
                                {"ui_common", "Assets/ResourcesAb/Shader"}});
  }
  return manifest;
}

void BM_ReadManifest50k(benchmark::State& state) {
  const std::string bytes = *res::BundleManifest::Serialize(BigManifest(50000));
  // The span points into bytes and owns nothing, so bytes has to stay unchanged for the whole
  // loop.
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const std::string probe = AssetPath(4242);
  for (auto _ : state) {
    // Held by pointer so that the map's destruction can be placed inside the paused section below.
    // A plain local would be destroyed at the end of the iteration, with the timer running.
    auto manifest = std::make_unique<res::BundleManifest>(res::BundleManifest::Parse(view));
    benchmark::DoNotOptimize(manifest->Get(probe));
    // Freeing the map is not part of reading it.
    state.PauseTiming();
    manifest.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_ReadManifest50k)->Unit(benchmark::kMillisecond);

// The records alone, decoded into one message that keeps its capacity.
void BM_DecodeRecordsReused(benchmark::State& state) {
  std::vector<std::string> records;
  std::size_t total = 0;
  const res::BundleManifest manifest = BigManifest(50000);
  // Records are encoded ahead of the loop, so the timing covers decoding alone. The total of their
  // sizes is what one iteration reads, and gives the bytes per second.
  for (const auto& [key, info] : manifest.entries()) {
    std::string encoded;
    info.Encode(encoded);
    total += encoded.size();
    records.push_back(std::move(encoded));
  }
  res::BundleInfo info;
  for (auto _ : state) {
    for (const std::string& record : records) {
      // The message is shared by all records, so both fields are emptied by hand: a record without
      // a path must not show the one before it, and the dependencies must not add up from record
      // to record.
      info.path.reset();
      info.deps.clear();
      info.Decode(record);
      benchmark::DoNotOptimize(info.deps.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(total));
}
BENCHMARK(BM_DecodeRecordsReused)->Unit(benchmark::kMillisecond);

// Three small bundles in a persistent root: a key on two dependencies.
class BundleFolder {
 public:
  BundleFolder() {
    // The process id keeps two runs at the same time out of each other's folder, which the
    // destructor deletes.
    root_ = std::filesystem::temp_directory_path() / ("bundle-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "persistent" / "Android");
    // Platform and paths come first and the resets after them, so that nothing worked out from
    // earlier paths is still in use when the benchmark starts. The Android folder made above
    // matches the platform set here.
    Application::SetPlatform(platform::engine::RuntimePlatform::Android);
    Application::SetPaths({root_.string(), (root_ / "persistent").string(), (root_ / "streaming").string(),
                           (root_ / "cache").string()});
    res::PathManager::ResetResSearchPaths();
    res::BundleManager::ResetForTests();
  }
  ~BundleFolder() {
    // The bundle manager lets go of its state before the files are removed. The error_code form of
    // remove_all reports a failure through ec, where the other form would throw out of a
    // destructor.
    res::BundleManager::ResetForTests();
    Application::SetPaths({});
    res::PathManager::ResetResSearchPaths();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Bundle(const std::string& file, const std::vector<std::string>& entries) {
    const std::string path = (root_ / "persistent" / "Android" / file).string();
    // The create mode replaces a file of the same name instead of adding to it.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const std::string& entry : entries) {
      zip_fileinfo info{};
      zipOpenNewFileInZip64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
      // An entry's content is its own name, so x.txt holds the 24 bytes of
      // "assets/resourcesab/x.txt".
      zipWriteInFileInZip(zip, entry.data(), static_cast<unsigned>(entry.size()));
      zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
  }
  void Manifest(const res::BundleManifest& manifest) {
    // Writes the name that the benchmarks later pass to Init or Initialize, so it has to be called
    // before them.
    res::BundleManifest::WriteMainfest(root_ / "persistent" / "Android" / "manifest.bin", manifest);
  }

 private:
  std::filesystem::path root_;
};

void BM_LoadKeyWithTwoDependenciesUncached(benchmark::State& state) {
  BundleFolder folder;
  folder.Bundle("x.ab", {"assets/resourcesab/x.txt"});
  folder.Bundle("l.ab", {"assets/resourcesab/l.txt"});
  folder.Bundle("r.ab", {"assets/resourcesab/r.txt"});
  res::BundleManifest manifest;
  // The dependencies are manifest keys, not file names: "l" leads to l.ab through its own entry
  // below. Keys keep the authored case, while the entries inside the bundles are in lower case.
  manifest.Add("Assets/ResourcesAb/x.txt", {"x.ab", {"l", "r"}});
  manifest.Add("l", {"l.ab", {}});
  manifest.Add("r", {"r.ab", {}});
  folder.Manifest(manifest);
  res::BundleManager::Init("manifest.bin");
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  const std::string key = "Assets/ResourcesAb/x.txt";
  for (auto _ : state) {
    auto operation = res::BundleManager::LoadBundle(key);
    // Both calls are needed in a turn: UpdateBundles moves the manager on, and RunFrame moves the
    // engine on. Their cost is part of the measured time, as is the unloading below.
    while (!operation->isCompleted) {
      res::BundleManager::UpdateBundles();
      engine.RunFrame(0.02f);
    }
    // Completion does not mean success: a finished operation may hold no bundle.
    if (operation->assetBundle() == nullptr) state.SkipWithError("the bundle did not load");
    // The operation is handed back while the pointer is still held, and the pointer is dropped
    // before Clear, so the benchmark keeps no operation across iterations.
    res::BundleManager::UnloadBundle(*operation);
    operation.reset();
    // Closes the three files, so that the next load opens them again.
    res::BundleManager::Clear();
  }
}
BENCHMARK(BM_LoadKeyWithTwoDependenciesUncached)->Unit(benchmark::kMicrosecond);

// A loaded asset asked for again and handed back, and a live bundle
// operation asked for again and handed back.
void BM_CacheHits(benchmark::State& state) {
  BundleFolder folder;
  folder.Bundle("x.ab", {"assets/resourcesab/x.txt"});
  res::BundleManifest manifest;
  manifest.Add("Assets/ResourcesAb/x.txt", {"x.ab", {}});
  folder.Manifest(manifest);
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  res::ResourceManager& manager = *res::ResourceManager::Instance();
  manager.Initialize("manifest.bin", nullptr);
  const std::string path = "Assets/ResourcesAb/x.txt";
  const std::string type = "TextAsset";
  // Held for the whole benchmark. It keeps the asset and its bundle operation in use, so the load
  // and unload pairs in the loop find them live and do not bring about a real load or release.
  auto held = manager.LoadAssetAsync(path, type);
  for (int i = 0; i < 6 && !held->isCompleted; ++i) engine.RunFrame(0.02f);
  // Argument 0 measures the asset path and 1 the bundle path; the label set at the end tells the
  // two results apart.
  const bool assets = state.range(0) == 0;
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    if (assets) {
      auto again = manager.LoadAssetAsync(path, type);
      manager.UnloadAsset(again);
      benchmark::DoNotOptimize(again.get());
    } else {
      auto bundle = res::BundleManager::LoadBundle(path);
      res::BundleManager::UnloadBundle(*bundle);
      benchmark::DoNotOptimize(bundle.get());
    }
  }
  bench::ReportAllocations(state, before, true);
  state.SetLabel(assets ? "LoadAssetAsync+UnloadAsset" : "LoadBundle+UnloadBundle");
  manager.Clear();
}
BENCHMARK(BM_CacheHits)->Arg(0)->Arg(1);

// The manager's frame over 2,000 completed asset operations (and their
// 2,000 bundle operations), all held.
void BM_UpdateOverCompletedOperations(benchmark::State& state) {
  BundleFolder folder;
  std::vector<std::string> entries;
  res::BundleManifest manifest;
  for (int i = 0; i < 2000; ++i) {
    // All 2,000 assets lie in one bundle file, but each has its own manifest key.
    entries.push_back("assets/resourcesab/t" + std::to_string(i) + ".txt");
    manifest.Add("Assets/ResourcesAb/t" + std::to_string(i) + ".txt", {"t.ab", {}});
  }
  folder.Bundle("t.ab", entries);
  folder.Manifest(manifest);
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  res::ResourceManager& manager = *res::ResourceManager::Instance();
  manager.Initialize("manifest.bin", nullptr);
  std::vector<std::shared_ptr<res::AssetOperation>> held;
  for (int i = 0; i < 2000; ++i) held.push_back(manager.LoadAssetAsync("Assets/ResourcesAb/t" + std::to_string(i) + ".txt", ""));
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  // An operation still loading would make the timed update do other work than the pass over
  // finished ones, so the run is marked as failed.
  for (const auto& operation : held) {
    if (!operation->isCompleted) state.SkipWithError("an operation did not complete");
  }
  const long long before = bench::t_allocations;
  // Update is called directly, without RunFrame, to leave the rest of the engine's frame out of
  // the figure.
  for (auto _ : state) manager.Update();
  bench::ReportAllocations(state, before);
  state.counters["bundleOps"] = static_cast<double>(res::BundleManager::BundleRequests().size());
  manager.Clear();
}
BENCHMARK(BM_UpdateOverCompletedOperations)->Unit(benchmark::kMicrosecond);

// A loader's completion pass over 1,000 requests whose loads still run.
void BM_CompletionPassOverWaitingIds(benchmark::State& state) {
  BundleFolder folder;
  res::BundleManifest manifest;
  std::vector<std::string> entries;
  for (int i = 0; i < 100; ++i) {
    manifest.Add("Assets/ResourcesAb/w" + std::to_string(i) + ".txt", {"w.ab", {}});
    entries.push_back("assets/resourcesab/w" + std::to_string(i) + ".txt");
  }
  folder.Bundle("w.ab", entries);
  folder.Manifest(manifest);
  // The file load never ends while the pass is timed: every request waits.
  platform::engine::AssetBundle::SetLoadFrames(1 << 30);
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  res::ResourceManager& manager = *res::ResourceManager::Instance();
  manager.Initialize("manifest.bin", nullptr);
  res::BundleManager::k_MaxBundleLoadPerframe = 0;
  auto loader = std::make_unique<res::ResLoader<platform::engine::BundleAsset>>("bench", 1024);
  for (int i = 0; i < 1000; ++i) {
    // The 1,000 requests share 100 paths, ten to a path: requests 7, 107 and so on up to 907 ask
    // for w7.txt.
    loader->LoadResAsync("Assets/ResourcesAb/w" + std::to_string(i % 100) + ".txt",
                         [](std::uint32_t, std::shared_ptr<platform::engine::BundleAsset>) {});
  }
  const long long before = bench::t_allocations;
  // No engine frame is run in this benchmark, so nothing can complete between passes and each pass
  // meets the same waiting requests.
  for (auto _ : state) loader->UpdateRes();
  bench::ReportAllocations(state, before, true);
  // One load per distinct path is expected, not one per request. Another count would mean that the
  // timed pass went over a different amount of work.
  if (loader->queueDealCount() != 100) state.SkipWithError("the loads did not all start");
  // The loader goes before the manager is cleared, so its requests are given up while the manager
  // still has its state.
  loader.reset();
  manager.Clear();
  // Both settings are static and would otherwise reach benchmarks that run later in this process,
  // where loads would hardly ever end.
  res::BundleManager::k_MaxBundleLoadPerframe = 64;
  platform::engine::AssetBundle::SetLoadFrames(1);
}
BENCHMARK(BM_CompletionPassOverWaitingIds)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
