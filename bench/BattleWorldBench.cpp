// Hot paths of the battle loop: the timer under a large schedule, the timer with
// nothing due, and one world tick with no entities besides the world's own.
// Timer runs after the first count their allocations: the goal is none.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"

#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/Timer.h"
#include "platform/engine/Engine.h"

namespace {

using GameLogic::GameTime;
using GameLogic::Timer;

// 100,000 tasks with spread due times, then every one of them fired, on one
// timer whose clock starts again at 0 for each round.
void BM_TimerInsertAndFire100k(benchmark::State& state) {
  constexpr int kTasks = 100000;
  std::int64_t fired = 0;
  auto clock = std::make_shared<GameTime>(30);
  Timer timer(clock);
  const auto round = [&] {
    clock->SetTick(0);
    for (int i = 0; i < kTasks; ++i) {
      timer.AddDelayAction(static_cast<float>((i * 7919) % 3000) * 0.01f, 0.0f, [&fired] { ++fired; });
    }
    while (timer.Count() > 0) {
      clock->AddTick();
      timer.Update();
    }
  };
  round();
  const long long before = bench::t_allocations;
  for (auto _ : state) round();
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TimerInsertAndFire100k)->Unit(benchmark::kMillisecond);

// An update with a schedule whose first task is far in the future.
void BM_TimerIdleUpdate(benchmark::State& state) {
  auto clock = std::make_shared<GameTime>(30);
  Timer timer(clock);
  for (int i = 0; i < 1000; ++i) timer.AddDelayAction(1000.0f + static_cast<float>(i), 0.0f, [] {});
  const long long before = bench::t_allocations;
  for (auto _ : state) timer.Update();
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_TimerIdleUpdate);

// A repeating task and a one-shot task it schedules, every tick: the records
// of ended tasks are reused.
void BM_TimerRepeatingAndOneShotPerTick(benchmark::State& state) {
  auto clock = std::make_shared<GameTime>(30);
  Timer timer(clock);
  std::int64_t fired = 0;
  timer.AddDelayAction(0.0f, 0.03333f, [&] { timer.AddDelayAction(0.0f, 0.0f, [&fired] { ++fired; }); });
  for (int i = 0; i < 4; ++i) {
    clock->AddTick();
    timer.Update();
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    clock->AddTick();
    timer.Update();
  }
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_TimerRepeatingAndOneShotPerTick);

struct NoScene : GameLogic::GameScene {
  void StartSceneEffect(GameLogic::GameWorld&) override {}
};

// One fixed tick of a started world: each frame of exactly one tick interval
// runs one tick once the accumulator is primed.
void BM_WorldTickNoEntities(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  NoScene scene;
  GameLogic::GameScene::activedScene = &scene;
  GameLogic::CreateWorldArg arg;
  arg.randomSeed = 1;
  arg.noRepresent = true;
  GameLogic::GameWorld* world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
  world->StartWorld();
  const float dt = world->gameTime().tickInterval;
  world->OnFrame(dt);
  for (auto _ : state) world->OnFrame(dt);
  state.counters["ticks"] = static_cast<double>(world->worldTick);
  GameLogic::GameWorld::DestroyCurrentWorld();
  GameLogic::GameScene::activedScene = nullptr;
}
BENCHMARK(BM_WorldTickNoEntities);

}  // namespace

BENCHMARK_MAIN();
