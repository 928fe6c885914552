// Opening a content catalog of 100,000 entries, each file present below the
// folder (goal: under 100 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/Catalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kPerFolder = 1000;

// The process id in the name keeps two runs at once from sharing a folder, and the removal clears
// what an earlier process with the same id left behind.
fs::path MakeContent() {
  const fs::path root = fs::temp_directory_path() / ("client-bench-catalog-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  std::ofstream catalog(root / "catalog.json");
  catalog << "{\"assets\": [";
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = "Assets/Lua/Module" + std::to_string(f);
    fs::create_directories(root / folder);
    for (int i = 0; i < kPerFolder; ++i) {
      const std::string address = folder + "/Script" + std::to_string(i) + ".lua";
      std::ofstream(root / address) << "return 1\n";
      // Only the very first entry (folder 0, script 0) has a sum of 0 and so no comma before it,
      // which keeps the array valid JSON.
      catalog << (f + i > 0 ? ",\n" : "\n") << R"({"address": ")" << address << R"(", "labels": ["lua"]})";
    }
  }
  // The stream is flushed and closed as the function returns, so the catalog is complete on disk
  // before it is opened.
  catalog << "]}\n";
  return root;
}

void BM_CatalogOpen100k(benchmark::State& state) {
  const fs::path root = MakeContent();
  // A new catalog for every iteration, so none is opened twice; its destruction is timed too.
  for (auto _ : state) {
    platform::content::Catalog catalog;
    catalog.Open(root);
    benchmark::DoNotOptimize(&catalog);
  }
  fs::remove_all(root);
}
BENCHMARK(BM_CatalogOpen100k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
