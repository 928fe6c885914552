// The input-command record: 10,000 frames of two commands each (a release with
// its float argument and a gold addition) written as JSON and read back into a
// replay (goal 20 ms for both). Also reported apart: the writing alone.
#include <benchmark/benchmark.h>

#include <string>

#include "HeadlessBattle.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/WorldManagers.h"

namespace {

using namespace GameLogic;

constexpr int kFrames = 10000;

// A battle whose record holds kFrames frames, one per tick.
struct RecordedBattle {
  RecordedBattle() {
    InputCommanInterface& input = *battle.world->inputCommanInterface();
    for (int i = 0; i < kFrames; ++i) {
      ReleaseAbilityArg arg;
      arg.target = static_cast<std::uint32_t>(i);
      arg.position = {static_cast<float>(i) * 0.37f, -static_cast<float>(i) / 7.0f};
      arg.direction = {0.6f, -0.8f};
      arg.radis = 1.0f / static_cast<float>(i + 3);
      input.ReleaseAbilityWithArg(static_cast<std::uint32_t>(i + 100), ReleasableAbilityType::Ultimate, 1, arg);
      input.AddGold(i % 3, i);
      battle.Tick();
    }
  }
  bench::HeadlessBattle battle;
};

void BM_Record10000FramesWrittenAndRead(benchmark::State& state) {
  RecordedBattle recorded;
  InputCmdProcessor& processor = *recorded.battle.world->inputCmdProcessor();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = processor.GetCommandRecordsJson();
    bytes = text.size();
    if (!processor.SetInputCommandsJson(text) || processor.inputCommands()->size() != kFrames) {
      state.SkipWithError("the record did not read back whole");
      break;
    }
  }
  state.counters["record bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Record10000FramesWrittenAndRead)->Unit(benchmark::kMillisecond);

void BM_Record10000FramesWritten(benchmark::State& state) {
  RecordedBattle recorded;
  InputCmdProcessor& processor = *recorded.battle.world->inputCmdProcessor();
  for (auto _ : state) benchmark::DoNotOptimize(processor.GetCommandRecordsJson());
}
BENCHMARK(BM_Record10000FramesWritten)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
