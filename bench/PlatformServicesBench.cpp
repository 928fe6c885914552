// The platform services' hot paths: an analytics event fanned out to four
// recording adapters with its statistics record (goal at most 1 us, no
// allocation once warm), an analytics event of three properties with the five
// common ones (goal at most 4 us), the crash-report hook passing an Info entry
// (goal at most 10 ns, no allocation) and an error entry made into a recorded
// report on the main thread (goal at most 5 us).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "framework/text/Log.h"
#include "net/AppServices.h"
#include "net/CrasheyeHelper.h"
#include "net/GameAnalyticsManager.h"
#include "net/LogReporter.h"
#include "net/VIVereziviv.h"
#include "platform/analytics/Analytics.h"
#include "platform/crasheye/Crasheye.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;

// Counts what it is handed, as a real adapter would forward it.
template <int N>
class CountingAnalyzer : public Analytics::IAnalyzer {
 public:
  static inline std::size_t seen = 0;
  bool Initialized() const override { return true; }
  void InitComplete(std::function<void()>) override {}
  void Init() override {}
  void Uninit() override {}
  void SetUserID(std::string_view) override {}
  void SetLoginMethod(std::string_view) override {}
  void TrackLogin() override {}
  void TrackInitProgress(std::string_view, std::string_view) override {}
  void TrackTutorialProgress(std::uint32_t, std::string_view, std::string_view) override {}
  void TrackLevel(bool, std::string_view, std::uint32_t) override {}
  void TrackLevelUp(std::int32_t, std::string_view) override {}
  void TrackResources(bool, std::string_view, std::string_view, double) override {}
  void TrackEvent(std::string_view e, std::string_view p, std::string_view v) override {
    seen += e.size() + p.size() + v.size();
  }
  void TrackEventInt(std::string_view, std::string_view, std::int32_t) override {}
  void TrackEventInt(std::string_view, std::string_view, std::string_view, std::int32_t) override {}
  void TrackEventDouble(std::string_view, std::string_view, double) override {}
  void TrackEvent(std::string_view, std::optional<std::string_view>) override {}
};

void BM_GameAnalyticsTrackEvent(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  Analytics::RegisterAnalyticsClasses();
  using Analytics::GameAnalyticsManager;
  fw::ClassRegistry::Scoped<CountingAnalyzer<1>, Analytics::IAnalyzer> a(std::string(GameAnalyticsManager::kFirebase));
  fw::ClassRegistry::Scoped<CountingAnalyzer<2>, Analytics::IAnalyzer> b(std::string(GameAnalyticsManager::kAppsFlyer));
  fw::ClassRegistry::Scoped<CountingAnalyzer<3>, Analytics::IAnalyzer> c(std::string(GameAnalyticsManager::kFacebook));
  GameAnalyticsManager::Init();  // with our own Umeng adapter: four
  GameAnalyticsManager::TrackEvent("battle_end", "result", "win");  // warm the record's texts
  const long long before = bench::t_allocations;
  for (auto _ : state) GameAnalyticsManager::TrackEvent("battle_end", "result", "win");
  bench::ReportAllocations(state, before, true);
  benchmark::DoNotOptimize(Network::Util::LogReporter::Instance()->statisticalDataTaken());
  GameAnalyticsManager::Reset();
}
BENCHMARK(BM_GameAnalyticsTrackEvent);

void BM_VIVerezivivTrack(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  VTG::VIVereziviv::Reset();
  VTG::VIVereziviv::Init("bench-app");
  platform::analytics::Analytics::Default().Calls().Clear();
  std::size_t sent = 0;
  for (auto _ : state) {
    VTG::VIVereziviv::Track("level_end", VTG::Properties{{"level", 12}, {"stars", 3}, {"mode", "story"}});
    // The stand-in keeps every record: let go of them now and then.
    if (++sent % 4096 == 0) platform::analytics::Analytics::Default().Calls().Clear();
  }
  VTG::VIVereziviv::Reset();
}
BENCHMARK(BM_VIVerezivivTrack);

void BM_CrashHookPassesAnInfoEntry(benchmark::State& state) {
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    net::CrasheyeHelper::CrasheyeLogCallback("[Game] [Info] >a plain line", "", 3);
    benchmark::ClobberMemory();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CrashHookPassesAnInfoEntry);

void BM_CrashHookReportsAnErrorEntry(benchmark::State& state) {
  platform::crasheye::Crasheye::Reset();
  const int level = fw::Log::Level();
  fw::Log::SetGlobalLevel(static_cast<std::int32_t>(fw::LogType::Error));  // the report's info lines off
  std::size_t made = 0;
  for (auto _ : state) {
    net::CrasheyeHelper::CrasheyeLogCallback("<color=#FF3939FF>[12:00:00]</color>it broke\\nStack:\\nat a()",
                                             "at a()\nat b()", 0);
    // The stand-in keeps every report: let go of them now and then.
    if (++made % 4096 == 0) platform::crasheye::Crasheye::Reset();
  }
  fw::Log::SetGlobalLevel(level);
}
BENCHMARK(BM_CrashHookReportsAnErrorEntry);

}  // namespace

BENCHMARK_MAIN();
