// Settings hot paths: a settings-store write with 30 keys held (each change
// rewrites the whole file), and 1,000 typed reads of the default settings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/settings/DefaultConfig.h"
#include "app/settings/Plist.h"
#include "app/settings/PlayerSave.h"
#include "platform/content/Catalog.h"

namespace {

// Each benchmark sets up its inputs before its timed loop, so only the call being measured is
// counted. The two that need files get a randomly named folder from MakeFolder and remove it after
// the loop. The plist benchmark holds the same 30 keys as FillStore in memory, so comparing it
// with the store write shows what the disk adds.
std::filesystem::path MakeFolder() {
  std::random_device rd;
  auto path = std::filesystem::temp_directory_path() / ("client-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(path);
  return path;
}

void FillStore() {
  for (int i = 0; i < 10; ++i) app::PlayerSave::SetInt("int_" + std::to_string(i), i);
  for (int i = 0; i < 10; ++i) app::PlayerSave::SetFloat("float_" + std::to_string(i), 0.1f * static_cast<float>(i));
  for (int i = 0; i < 10; ++i) app::PlayerSave::SetString("text_" + std::to_string(i), "value " + std::to_string(i));
}

void BM_PlayerSaveWrite30Keys(benchmark::State& state) {
  const auto folder = MakeFolder();
  // Set before FillStore, so that the fill and the timed writes both use the temporary folder.
  app::PlayerSaveInAndroid::SetPersistentDataPath(folder);
  FillStore();
  std::int32_t n = 0;
  // FillStore left int_0 at 0 and the increment comes first, so the writes store 1, 2, 3 and on,
  // each differing from the value held.
  for (auto _ : state) app::PlayerSave::SetInt("int_0", ++n);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerSaveWrite30Keys);

// The same document built without touching the disk.
void BM_WritePlist30Keys(benchmark::State& state) {
  app::PlistDict dict;
  for (int i = 0; i < 10; ++i) dict.push_back({"int_" + std::to_string(i), {std::int32_t{i}}});
  for (int i = 0; i < 10; ++i) dict.push_back({"float_" + std::to_string(i), {0.1f * static_cast<float>(i)}});
  for (int i = 0; i < 10; ++i) dict.push_back({"text_" + std::to_string(i), {"value " + std::to_string(i)}});
  for (auto _ : state) benchmark::DoNotOptimize(app::WritePlist(dict));
}
BENCHMARK(BM_WritePlist30Keys);

void BM_DefaultConfig1000TypedReads(benchmark::State& state) {
  const auto folder = MakeFolder();
  std::filesystem::create_directories(folder / "Assets/Config");
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // catalog opens the folder.
  std::ofstream(folder / "catalog.json") << R"({"assets": [{"address": "Assets/Config/DefaultConfig.json"}]})";
  std::ofstream(folder / "Assets/Config/DefaultConfig.json")
      << R"({"Orientation": 1, "LogLevel": "127", "PreloadProcess": {"Crasheye": 1, "TimerManager": 5, "LuaManager": 35}})";
  platform::content::Catalog catalog;
  catalog.Open(folder);
  app::DefaultConfig config(catalog);
  // One untimed read, so that work done only on a first read stays out of the loop.
  config.GetValue({});
  for (auto _ : state) {
    std::int64_t sum = 0;
    // 250 rounds of four reads make the 1,000 items per iteration reported below. LogLevel is
    // stored as text and read as an integer.
    for (int i = 0; i < 250; ++i) {
      sum += config.GetInt(1, {"PreloadProcess", "Crasheye"});
      sum += config.GetInt(35, {"PreloadProcess", "LuaManager"});
      sum += config.GetInt(127, {"LogLevel"});
      sum += static_cast<std::int64_t>(config.GetFloat(1, {"Orientation"}));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DefaultConfig1000TypedReads);

}  // namespace

BENCHMARK_MAIN();
