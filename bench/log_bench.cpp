// What a log line costs: a switched-off level must cost one pointer test and
// no formatting; an enabled two-argument line is composed in a reused builder.
#include <benchmark/benchmark.h>

#include "framework/text/Log.h"

namespace {

// Times a call at a disabled level and two enabled lines that end in a target which only adds up
// line sizes, so no console or file output is measured.
struct CountingTarget : fw::BaseTarget {
  size_t bytes = 0;
  void OutputLog(fw::LogType, std::string_view line) override { bytes += line.size(); }
};

struct Expensive {
  std::string ToString() const {
    benchmark::DoNotOptimize(this);
    return std::string(64, 'x');
  }
};

void SwitchedOffLevel(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16);
  Expensive e;
  for (auto _ : state) {
    // The arguments are handed over only behind the pointer test, so a null logger means ToString
    // and its 64-character string are never reached.
    if (auto* log = fw::Log::Debug()) log->Put("value {0} and {1}", e, 3.25);
  }
  // The level is shared by the whole process, so it is raised again before other benchmarks run.
  fw::Log::SetGlobalLevel(127);
}
BENCHMARK(SwitchedOffLevel);

void TwoArgumentLineToSink(benchmark::State& state) {
  auto logger = std::make_shared<fw::Logger>("Bench", fw::LogType::All, false);
  auto target = std::make_unique<CountingTarget>();
  // Taken before the move empties the unique_ptr; it stays usable only while the logger keeps the
  // target.
  CountingTarget* sink = target.get();
  logger->AddTarget(std::move(target));
  logger->Enable = true;
  int i = 0;
  for (auto _ : state) logger->Info("hit {0} for {1:F2}", ++i, 12.5f);
  benchmark::DoNotOptimize(sink->bytes);
}
BENCHMARK(TwoArgumentLineToSink);

void TwoArgumentLineTimed(benchmark::State& state) {
  auto logger = std::make_shared<fw::Logger>("Bench", fw::LogType::All, true);
  auto target = std::make_unique<CountingTarget>();
  CountingTarget* sink = target.get();
  logger->AddTarget(std::move(target));
  int i = 0;
  for (auto _ : state) logger->Info("hit {0} for {1:F2}", ++i, 12.5f);
  benchmark::DoNotOptimize(sink->bytes);
}
BENCHMARK(TwoArgumentLineTimed);

}  // namespace

BENCHMARK_MAIN();
