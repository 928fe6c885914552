// The resource layer's hot paths: parking and popping in an object cache of
// ten keys, spawning and handing back through a spawn pool, and a lookup in a
// text store of 1,000 preloaded assets. None may allocate once warm.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Engine.h"
#include "resources/GameObjectCacheManager.h"
#include "resources/ResourceLoader.h"
#include "resources/SpawnPool.h"

namespace {

using platform::engine::GameObject;

void BM_CacheParkAndPop(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  auto* cache = GameObject::Create("Cache")->AddComponent<res::GameObjectStringCache>();
  std::vector<std::string> keys;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 10; ++i) {
    keys.push_back("Assets/ResourcesAb/Prefabs/Hero" + std::to_string(i) + ".prefab");
    objects.push_back(GameObject::Create("Hero" + std::to_string(i)));
  }
  // Warm: every key has its list and its place in the recency order.
  for (int i = 0; i < 10; ++i) {
    // Trash is followed at once by Pop on the same key, so all ten objects are out of the cache
    // again when the timed loop begins, and the same holds after each of its iterations.
    cache->Trash(keys[i], objects[i]);
    cache->Pop(keys[i]);
  }
  size_t i = 0;
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // The keys are taken in turn, 0 to 9 and then 0 again, so each iteration uses the key that has
    // gone unused the longest. The key strings were built beforehand, so the loop makes none of
    // its own.
    const size_t k = i++ % 10;
    cache->Trash(keys[k], objects[k]);
    benchmark::DoNotOptimize(cache->Pop(keys[k]));
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CacheParkAndPop);

void BM_SpawnAndHandBack(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  GameObject* prefab = GameObject::CreateTemplate("Bullet");
  auto* pool = GameObject::Create("Pool")->AddComponent<res::SpawnPool>();
  pool->Init(prefab, 8, 4);
  // Warm: the copy has been handed back under the pool once.
  for (int i = 0; i < 4; ++i) pool->UnSpawn(pool->Spawn());
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // Only one copy is out at a time: it is handed back before the next Spawn, just as in the
    // warming loop, so the pool is never asked for a second one.
    GameObject* bullet = pool->Spawn();
    benchmark::DoNotOptimize(bullet);
    pool->UnSpawn(bullet);
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_SpawnAndHandBack);

void BM_TextLookupAmongAThousand(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::random_device rd;
  // The random suffix keeps runs that share a temporary folder from writing into, or removing,
  // each other's files.
  const fs::path root = fs::temp_directory_path() / ("resource-bench-" + std::to_string(rd()));
  fs::create_directories(root / "Assets/Config");
  std::vector<std::string> addresses;
  std::string catalog = R"({"assets": [)";
  for (int i = 0; i < 1000; ++i) {
    const std::string address = "Assets/Config/Table" + std::to_string(i) + ".json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // well before the preload reads it.
    std::ofstream(root / address) << "{\"row\": " << i << "}";
    // The comma goes before every entry but the first, because JSON allows none after the last.
    catalog += std::string(i ? "," : "") + "{\"address\": \"" + address + "\"}";
    addresses.push_back(address);
  }
  std::ofstream(root / "catalog.json") << catalog << "]}";
  {
    // This block ends the engine's life before the folder under it is removed.
    platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
    platform::content::Catalog::Instance().Open(root);
    res::ResourceLoader::PreloadTextAssets(addresses);
    // Preloading is waited for here, so the loop measures lookups in a filled store and not the
    // loading of files.
    res::ResourceLoader::WaitingAllLoadingTextAssetComplete();
    // Built once outside the loop, so the string's own allocation is not counted.
    const std::string lookup = "Config/Table500.json";
    benchmark::DoNotOptimize(res::ResourceLoader::LoadTextAsset(lookup));
    const long long before = bench::t_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(res::ResourceLoader::LoadTextAsset(lookup).size());
    bench::ReportAllocations(state, before, true);
    // The text store is reached through static functions and is not owned by the engine. It is
    // emptied because the library may call this function several times while it settles on an
    // iteration count, and each call preloads anew.
    res::ResourceLoader::ResetTextStore();
  }
  fs::remove_all(root);
}
BENCHMARK(BM_TextLookupAmongAThousand);

}  // namespace

BENCHMARK_MAIN();
