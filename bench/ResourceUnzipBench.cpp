// The first-run copy's costs: 2,000 files of 4 KiB copied into a fresh
// persistent folder (with `cp -r` of the same tree timed beside it), a start
// whose version is unchanged, and a version change that keeps all 2,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/web/WebRequest.h"
#include "resources/ResourceEvents.h"
#include "resources/ResourceUnzipManager.h"

namespace {

namespace fs = std::filesystem;
using platform::engine::Application;

constexpr int kFiles = 2000;

// The source tree the benchmarks here share: a list file and kFiles small files under a temporary
// folder of its own. The constructor writes it and the destructor removes it, along with the
// persistent folders the benchmarks make below the same root.
struct Tree {
  fs::path root;
  Tree() {
    std::random_device rd;
    root = fs::temp_directory_path() / ("unzip-bench-" + std::to_string(rd()));
    const std::string bytes(4096, 'b');
    fs::create_directories(root / "builtin" / "Android" / "Lua");
    // The list stays open for the whole loop and is closed when the constructor returns, so it is
    // complete before a benchmark can read it.
    std::ofstream list(root / "builtin" / "filelist.txt", std::ios::binary);
    for (int i = 0; i < kFiles; ++i) {
      // Files are spread over 20 folders of 100 each: file 45 becomes Lua/m5/f45.lua, since 45 %
      // 20 = 5.
      const std::string path = "Lua/m" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".lua";
      fs::create_directories((root / "builtin" / "Android" / path).parent_path());
      std::ofstream(root / "builtin" / "Android" / path, std::ios::binary) << bytes;
      // The 4096 here repeats the length of the bytes written above, so the two have to change
      // together.
      list << path << " md5-" << i << " 4096 0\n";
    }
  }
  ~Tree() { fs::remove_all(root); }
  // Sets the paths for the whole process, not for one engine, so each benchmark calls it with its
  // own persistent folder before it starts the copier.
  void Use(const fs::path& persistent) const {
    Application::Paths paths;
    paths.dataPath = (root / "builtin").string();
    paths.streamingAssetsPath = paths.dataPath;
    paths.persistentDataPath = persistent.string();
    paths.temporaryCachePath = (root / "cache").string();
    Application::SetPaths(paths);
  }
};

const Tree& SharedTree() {
  // Built on the first call and kept until the process exits. Each caller asks for it ahead of its
  // timed loop, so writing the 2,000 files is not measured.
  static Tree tree;
  return tree;
}

// One start of the copier, to its completion.
void RunOnce(platform::engine::Engine& engine) {
  auto* manager = res::ResourceUnzipManager::Instance();
  bool done = false;
  // The callback writes to a local by reference, which is sound because the loop below does not
  // leave this function until done is set.
  manager->Init({}, [&done] { done = true; });
  while (!done) {
    // Transfers and frames are driven by hand here: each turn advances the web transfers first,
    // then runs a frame in which the components can act on them.
    platform::web::WebTransfers::Tick();
    engine.RunFrame(0.016f);
  }
  // The manager is destroyed and one more frame is run, so that the next call of Instance starts
  // from a new one. Callers time this teardown as part of the start.
  platform::engine::Object::Destroy(manager->gameObject());
  engine.RunFrame(0.016f);
}

void BM_FirstRunCopy2000(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  const Tree& tree = SharedTree();
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every iteration gets a folder of its own, p0, p1 and so on, so each copy meets an empty one.
    // Making and deleting it happens while the timer is paused.
    const fs::path persistent = tree.root / ("p" + std::to_string(run++));
    fs::create_directories(persistent);
    tree.Use(persistent);
    state.ResumeTiming();
    RunOnce(engine);
    state.PauseTiming();
    fs::remove_all(persistent);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstRunCopy2000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CpRecursive2000(benchmark::State& state) {
  const Tree& tree = SharedTree();
  const std::string command = "cp -r '" + (tree.root / "builtin" / "Android").string() + "' '" +
                              (tree.root / "cp-copy").string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.PauseTiming();
    // The copy has to go before the next iteration: cp -r into a folder that already exists would
    // put the tree inside it, as cp-copy/Android, instead of creating cp-copy afresh.
    fs::remove_all(tree.root / "cp-copy");
    state.ResumeTiming();
  }
}
// Real time matters here because the copying is done by a child process, whose work the CPU time
// of this one would not show.
BENCHMARK(BM_CpRecursive2000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_UnchangedVersionStart(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  const Tree& tree = SharedTree();
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  const fs::path persistent = tree.root / "unchanged";
  fs::create_directories(persistent);
  // Storing the running version beforehand is what makes every start below an unchanged one.
  std::ofstream(persistent / "appver.txt") << Application::version();
  tree.Use(persistent);
  for (auto _ : state) {
    auto* manager = res::ResourceUnzipManager::Instance();
    bool done = false;
    // Unlike RunOnce, nothing loops until done is set: the timed part is Instance and Init alone,
    // and the teardown falls in the pause.
    manager->Init({}, [&done] { done = true; });
    benchmark::DoNotOptimize(done);
    state.PauseTiming();
    platform::engine::Object::Destroy(manager->gameObject());
    engine.RunFrame(0.016f);
    // Each start registers the statistics' handlers once, as a process does.
    res::ResourceEvents<std::string>::Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UnchangedVersionStart)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The copier's own check, without the manager's load statistics (which read
// their two lists and register their handlers on every start).
void BM_UnchangedVersionCopierCheck(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  const Tree& tree = SharedTree();
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  const fs::path persistent = tree.root / "unchanged-copier";
  fs::create_directories(persistent);
  std::ofstream(persistent / "appver.txt") << Application::version();
  tree.Use(persistent);
  for (auto _ : state) {
    state.PauseTiming();
    // The component is created while the timer is paused, so that Init alone is measured.
    auto* unzip = platform::engine::GameObject::Create("ResourceUnzip")->AddComponent<res::ResourceUnzip>();
    state.ResumeTiming();
    bool done = false;
    unzip->Init([&done] { done = true; });
    benchmark::DoNotOptimize(done);
    state.PauseTiming();
    engine.RunFrame(0.016f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UnchangedVersionCopierCheck)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_VersionChangeKeepingAll2000(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);
  const Tree& tree = SharedTree();
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  const fs::path persistent = tree.root / "keep";
  fs::create_directories(persistent);
  tree.Use(persistent);
  // This untimed run fills the folder with all 2,000 files, which then stay in place for every
  // iteration.
  RunOnce(engine);
  for (auto _ : state) {
    state.PauseTiming();
    // Opening the stream truncates the file, so the stored version is replaced before each start.
    // Without this, later iterations could find the version an earlier run had recorded and
    // measure an unchanged start.
    std::ofstream(persistent / "appver.txt") << "0.0.1";
    state.ResumeTiming();
    RunOnce(engine);
  }
}
BENCHMARK(BM_VersionChangeKeepingAll2000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
