// The view's hot paths, with allocations per iteration (0 once warm is the
// goal): a presented frame of 100 moving entities with their views, one tick
// each (<= 30 us; the headless frame beside it gives the view's share), a
// pooled represent-asset instance made and released (<= 1 us), the late work
// of 1,000 projected and depth-sorted nodes (<= 30 us) and 1,000 MoveProxy
// moves (<= 20 us; the same moves with turns beside them).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "presentation/EntityClient.h"
#include "presentation/Presentation.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SynRenderSort.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/ViewMotions.h"
#include "resources/GameObjectCacheManager.h"

namespace {

using platform::engine::GameObject;
using platform::engine::Vector3;

constexpr int kEntities = 100;
constexpr int kNodes = 1000;

// A world of kEntities entities walking in circles, presented or not; each
// presented entity shows a sprite that is projected and depth-sorted.
class MovingWorld {
 public:
  explicit MovingWorld(bool presented) : engine(std::make_unique<platform::engine::VirtualClock>()) {
    GameLogic::RepresentWorld::SetMaker([](const std::string&) -> GameLogic::RepresentWorld* {
      return GameObject::Create("RepresentWorld")->AddComponent<view::RepresentWorld>();
    });
    GameLogic::CreateWorldArg arg;
    arg.randomSeed = 9;
    arg.noRepresent = !presented;
    world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    for (int i = 0; i < kEntities; ++i) {
      GameLogic::GameEntity* entity = world->entityManager()->CreateEntity<GameLogic::GameEntity>("walker");
      entities.push_back(entity);
      if (!presented) continue;
      auto* client = entity->gameObject()->GetComponent<view::EntityClient>();
      GameObject* position = GameObject::Create("ViewPositionNode");
      view::Transform3DTo2D::AttachTo(position, entity->gameObject(), Vector3());
      GameObject* node = GameObject::Create("view");
      node->AddComponent<platform::engine::SpriteRenderer>();
      node->AddComponent<view::SynRenderSort>();
      client->viewPositionNode = position;
      client->viewNode = node;
      client->ResetViewParent();
    }
    Frame();
  }
  ~MovingWorld() {
    GameLogic::GameWorld::DestroyCurrentWorld();
    GameLogic::RepresentWorld::SetMaker(nullptr);
  }
  // One frame of exactly one tick, every entity a step further round.
  void Frame() {
    ++step;
    for (int i = 0; i < kEntities; ++i) {
      const float a = 0.01f * static_cast<float>(step + i * 7);
      entities[static_cast<std::size_t>(i)]->SetPosition({static_cast<float>(i % 10) + a, static_cast<float>(i / 10) - a});
      entities[static_cast<std::size_t>(i)]->SetRotation(fw::rotation2{a - 0.5f, 0.5f});
    }
    engine.RunFrame(world->gameTime().tickInterval * 1.001f);
  }

  platform::engine::Engine engine;
  GameLogic::GameWorld* world = nullptr;
  std::vector<GameLogic::GameEntity*> entities;
  int step = 0;
};

void RunFrames(benchmark::State& state, bool presented) {
  MovingWorld moving(presented);
  for (int i = 0; i < 60; ++i) moving.Frame();
  const long long before = bench::t_allocations;
  for (auto _ : state) moving.Frame();
  bench::ReportAllocations(state, before);
}

void BM_PresentedFrame(benchmark::State& state) { RunFrames(state, true); }
void BM_HeadlessFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_PresentedFrame);
BENCHMARK(BM_HeadlessFrame);

void BM_PooledCreateAndDestroy(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  view::RegisterPresentation();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "presentation-bench";
  std::filesystem::create_directories(root / "Assets");
  std::ofstream(root / "Assets/Dot.prefab")
      << R"({"objects": [{"name": "Dot", "components": [{"$type": "SpriteRenderer"}, {"$type": "SynRenderSort"}]}]})";
  std::ofstream(root / "catalog.json") << R"({"assets": [{"address": "Assets/Dot.prefab"}]})";
  platform::content::Catalog::Instance().Open(root);
  GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
  engine.RunFrame(0.03f);
  GameLogic::CreateWorldArg arg;
  arg.randomSeed = 3;
  GameLogic::GameWorld::CreateAndActiveWorld(arg);
  view::RepresentAsset asset;
  asset.objectAsset = "Assets/Dot.prefab";
  view::RepresentAssetObjects::DestroyObject(asset, view::RepresentAssetObjects::CreateGameObject(asset));
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    GameObject* made = view::RepresentAssetObjects::CreateGameObject(asset);
    view::RepresentAssetObjects::DestroyObject(asset, made);
  }
  bench::ReportAllocations(state, before);
  GameLogic::GameWorld::DestroyCurrentWorld();
  view::RepresentAssetObjects::ForgetTemplates();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_PooledCreateAndDestroy);

void BM_ProjectAndSort1000(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  std::vector<GameObject*> anchors;
  std::vector<view::Transform3DTo2D*> projections;
  for (int i = 0; i < kNodes; ++i) {
    GameObject* anchor = GameObject::Create("anchor");
    anchor->transform().SetPosition(Vector3(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)));
    GameObject* drawn = GameObject::Create("drawn");
    drawn->AddComponent<platform::engine::SpriteRenderer>();
    drawn->AddComponent<view::SynRenderSort>();
    projections.push_back(view::Transform3DTo2D::AttachTo(drawn, anchor, Vector3(0.0f, 0.0f, 0.01f)));
    anchors.push_back(anchor);
  }
  engine.RunFrame(0.03f);
  const long long before = bench::t_allocations;
  int step = 0;
  for (auto _ : state) {
    ++step;
    anchors[static_cast<std::size_t>(step % kNodes)]->transform().localPosition.z += 0.001f;
    for (view::Transform3DTo2D* projection : projections) projection->Project();
    view::SynRenderSort::SortAll();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_ProjectAndSort1000);

// 1,000 proxies each given a new move every 60 steps (the steps between are
// the usual case); with `turning` each also turns toward a new angle with
// every move, which is reported beside the goal: a turn is a spherical
// interpolation per step, bound by its trigonometry.
void RunMoveProxies(benchmark::State& state, bool turning) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  std::vector<view::MoveProxy*> proxies;
  for (int i = 0; i < kNodes; ++i) {
    auto* proxy = GameObject::Create("fx")->AddComponent<view::MoveProxy>();
    if (turning) proxy->SetAngleSpeed(0.5f);
    proxies.push_back(proxy);
  }
  const long long before = bench::t_allocations;
  int round = 0;
  for (auto _ : state) {
    if (round++ % 60 == 0) {
      for (view::MoveProxy* proxy : proxies) {
        proxy->MoveTo(Vector3(static_cast<float>(round % 7), 1.0f, 0.0f), 2.0f);
        if (turning) proxy->RotateTo(static_cast<float>(round % 360));
      }
    }
    for (view::MoveProxy* proxy : proxies) proxy->Step(1.0f / 30.0f);
  }
  bench::ReportAllocations(state, before, true);
}

void BM_MoveProxy1000(benchmark::State& state) { RunMoveProxies(state, false); }
void BM_MoveProxy1000Turning(benchmark::State& state) { RunMoveProxies(state, true); }
BENCHMARK(BM_MoveProxy1000);
BENCHMARK(BM_MoveProxy1000Turning);

}  // namespace

BENCHMARK_MAIN();
