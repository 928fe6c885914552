// Hot paths of the battle's entities and events: one tick of 1,000 entities with
// six idle components each, and a dispatch with no listener, with one immediate
// listener, and a queued one with its flush; none allocates once warm.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "battle/world/AgentEvent.h"
#include "battle/world/EntityManager.h"
#include "battle/world/EventDispatcher.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Engine.h"

namespace {

using namespace GameLogic;

struct Idle : EntityBehavior, ISelfUpdate, ISelfLateUpdate {
  void OnUpdate() override { benchmark::ClobberMemory(); }
  void OnLateUpdate() override {}
};
template <int N>
struct IdleN : Idle {};

struct NoScene : GameScene {
  void StartSceneEffect(GameWorld&) override {}
};

void BM_Tick1000EntitiesSixIdleComponents(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  NoScene scene;
  GameScene::activedScene = &scene;
  CreateWorldArg arg;
  arg.randomSeed = 1;
  arg.noRepresent = true;
  GameWorld* world = GameWorld::CreateAndActiveWorld(arg);
  world->StartWorld();
  for (int i = 0; i < 1000; ++i) {
    GameEntity* e = world->entityManager()->CreateEntity("e");
    e->AddBehavior<IdleN<0>>();
    e->AddBehavior<IdleN<1>>();
    e->AddBehavior<IdleN<2>>();
    e->AddBehavior<IdleN<3>>();
    e->AddBehavior<IdleN<4>>();
    e->AddBehavior<IdleN<5>>();
  }
  const float dt = world->gameTime().tickInterval;
  // Warm: the entities join, then two full ticks bring every scratch list to its size.
  for (int i = 0; i < 4; ++i) world->OnFrame(dt);
  const long long before = bench::t_allocations;
  for (auto _ : state) world->OnFrame(dt);
  bench::ReportAllocations(state, before, true);
  state.SetItemsProcessed(state.iterations() * 1000);
  GameWorld::DestroyCurrentWorld();
  GameScene::activedScene = nullptr;
}
BENCHMARK(BM_Tick1000EntitiesSixIdleComponents)->Unit(benchmark::kMicrosecond);

struct Sink {
  void On(const HpChangeEvent& e) { benchmark::DoNotOptimize(e.newValue); }
};

void BM_DispatchNoListener(benchmark::State& state) {
  EventDispatcher<AgentEvent> dispatcher;
  const long long before = bench::t_allocations;
  for (auto _ : state) dispatcher.DispatchEvent(AgentEvent::HpChagne, HpChangeEvent{1, 2});
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_DispatchNoListener);

void BM_DispatchOneSynListener(benchmark::State& state) {
  EventDispatcher<AgentEvent> dispatcher;
  Sink sink;
  dispatcher.RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, {&sink, &Sink::On}, EventDispatcheType::Syn);
  const long long before = bench::t_allocations;
  for (auto _ : state) dispatcher.DispatchEvent(AgentEvent::HpChagne, HpChangeEvent{1, 2});
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_DispatchOneSynListener);

// A queued delivery and its flush, once the first few have made the pooled
// delivery and grown the three queues, whose buffers take turns.
void BM_DispatchAsynListenerAndFlush(benchmark::State& state) {
  EventDispatcher<AgentEvent> dispatcher;
  Sink sink;
  dispatcher.RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, {&sink, &Sink::On});
  for (int i = 0; i < 3; ++i) {
    dispatcher.DispatchEvent(AgentEvent::HpChagne, HpChangeEvent{1, 2});
    dispatcher.UpdateEvent();
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    dispatcher.DispatchEvent(AgentEvent::HpChagne, HpChangeEvent{1, 2});
    dispatcher.UpdateEvent();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_DispatchAsynListenerAndFlush);

}  // namespace
BENCHMARK_MAIN();
