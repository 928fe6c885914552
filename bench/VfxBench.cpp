// The effects' hot paths, none of which may allocate once warm: a pooled
// skeletal effect without sound taken and given back (PlayEffectAsset plus
// RemoveVfx, <= 1.5 us), 1,000 timed effects spawned and expired ten a frame
// (<= 2 ms), a pooled ShowVfx given back (<= 2 us) and 10 icons from a warm
// pool handed out and back (<= 5 us).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "battle/world/GameWorld.h"
#include "framework/events/TimerManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/Presentation.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/VfxManager.h"
#include "presentation/VfxPlayer.h"
#include "presentation/VfxResourceIconsFly.h"
#include "resources/GameObjectCacheManager.h"

namespace {

using platform::engine::GameObject;

// An engine with the effect templates on disk, the object caches started and
// the effect player made.
class EffectStage {
 public:
  EffectStage() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    view::RegisterPresentation();
    // The pools' debug lines are not what is measured.
    platform::engine::Debug::SetFilterLogType(platform::engine::LogType::Warning);
    std::filesystem::create_directories(root / "Assets");
    std::ofstream(root / "Assets/fx.json") << R"({"bones": [{"name": "root"}],
        "animations": [{"name": "born", "duration": 0.5}, {"name": "loop", "duration": 1}]})";
    // Born and loop, no destroy animation: given back, it is parked at once.
    std::ofstream(root / "Assets/Spark.prefab") << R"({"objects": [{"name": "Spark", "components": [
        {"$type": "SkeletonAnimationObject", "bronAnimation": "born", "activeAnimation": "loop", "renderer": "Body"}],
      "children": [{"name": "Body", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/fx.json"}]}]}]})";
    std::ofstream(root / "Assets/Dot.prefab") << R"({"objects": [{"name": "Dot"}]})";
    std::ofstream(root / "catalog.json") << R"({"assets": [{"address": "Assets/fx.json"},
        {"address": "Assets/Spark.prefab"}, {"address": "Assets/Dot.prefab"}]})";
    platform::content::Catalog::Instance().Open(root);
    GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
    player = view::VfxPlayer::Instance();
    engine.RunFrame(0.03f);
  }
  ~EffectStage() {
    platform::engine::Debug::SetFilterLogType(platform::engine::LogType::Exception);
    view::RepresentAssetObjects::ForgetTemplates();
    std::filesystem::remove_all(root);
  }

  static view::RepresentAsset Asset(const char* name) {
    view::RepresentAsset asset;
    asset.objectAsset = std::string("Assets/") + name + ".prefab";
    return asset;
  }

  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vfx-bench";
  platform::engine::Engine engine;
  view::VfxPlayer* player = nullptr;
};

void BM_TakeAndGiveBack(benchmark::State& state) {
  EffectStage stage;
  const view::RepresentAsset asset = EffectStage::Asset("Spark");
  GameObject* prefab = view::RepresentAssetObjects::Template(asset.objectAsset);
  stage.player->RemoveVfx(prefab, stage.player->PlayEffectAsset(asset, {}));
  stage.player->RemoveVfx(prefab, stage.player->PlayEffectAsset(asset, {}));
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    GameObject* shown = stage.player->PlayEffectAsset(asset, {});
    stage.player->RemoveVfx(prefab, shown);
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_TakeAndGiveBack);

void BM_ThousandTimedEffects(benchmark::State& state) {
  EffectStage stage;
  const view::RepresentAsset asset = EffectStage::Asset("Dot");
  view::VfxPlayer::Arg timed;
  timed.duration = 0.05f;
  // Ten at a time, each ten expired by the next frame: the pool's ten per key
  // serve them all.
  auto thousand = [&] {
    for (int wave = 0; wave < 100; ++wave) {
      for (int i = 0; i < 10; ++i) stage.player->PlayEffectAsset(asset, timed);
      stage.engine.RunFrame(0.06f);
    }
  };
  thousand();
  const long long before = bench::t_allocations;
  for (auto _ : state) thousand();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_ThousandTimedEffects)->Unit(benchmark::kMicrosecond);

void BM_PooledShowVfx(benchmark::State& state) {
  EffectStage stage;
  fw::TimerManager::Instance()->Init(8);
  GameObject* holder = GameObject::Create("Vfx");
  auto* manager = holder->AddComponent<view::VfxManager>();
  GameObject* prefab = GameObject::Create("Burst");
  prefab->SetActive(false);
  view::vfxPool::VfxInfo info;
  info.templateObject = prefab;
  manager->m_vfxDictionary["Burst"] = info;
  GameObject* parent = GameObject::Create("Panel");
  GameObject* shown = nullptr;
  const view::VfxManager::ObjectCallback keep = [&shown](GameObject* o) { shown = o; };
  manager->ShowVfx(parent, "Burst", false, keep);
  manager->RemoveVfx(shown);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    manager->ShowVfx(parent, "Burst", false, keep);
    manager->RemoveVfx(shown);
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_PooledShowVfx);

void BM_TenIconsFromAWarmPool(benchmark::State& state) {
  EffectStage stage;
  GameObject* wrapper = GameObject::Create("IconWrapper");
  GameObject::Create("node")->transform().SetParent(&wrapper->transform(), false);
  wrapper->SetActive(false);
  auto* fly = GameObject::Create("Fly")->AddComponent<view::VfxResourceIconsFly>();
  fly->m_template = wrapper;
  std::vector<GameObject*> items;
  items.reserve(10);
  const view::VfxResourceIconsFly::ItemsCallback take = [&items](const std::vector<GameObject*>& got, bool) {
    items.assign(got.begin(), got.end());
  };
  auto handBack = [&] {
    for (GameObject* item : items) fly->Remove(item);
  };
  const std::string address = "Assets/Dot.prefab";
  fly->GetItemsByTemplatePath(address, 10, take);
  // The master copy's content arrives through the catalog on a later frame.
  for (int i = 0; i < 5 && items.empty(); ++i) {
    platform::content::Catalog::Instance().Tick();
    stage.engine.RunFrame(0.03f);
  }
  if (items.size() != 10) state.SkipWithError("the master copy never loaded");
  handBack();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    fly->GetItemsByTemplatePath(address, 10, take);
    handBack();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_TenIconsFromAWarmPool);

}  // namespace

BENCHMARK_MAIN();
