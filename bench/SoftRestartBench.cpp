// The soft restart of the whole client over the sample content: from the
// restart scene's load to the end of the boot that follows it, in CPU time of
// every thread of the process (the content's readers and workers included).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "app/ClientStartup.h"
#include "app/UpdateClear.h"
#include "app/boot/Preload.h"
#include "framework/text/Log.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/web/WebRequest.h"

namespace {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames as the client runs them, until the boot ends; false when it failed
// or took too long.
bool RunBoot(platform::engine::Engine& engine) {
  for (int frame = 0; frame < 2000; ++frame) {
    platform::content::Catalog::Instance().Tick();
    platform::web::WebTransfers::Tick();
    engine.RunFrame(1.0f / 30.0f);
    if (app::BootStatus::failed()) return false;
    if (app::BootStatus::finished()) return true;
  }
  return false;
}

void BM_SoftRestartToTheEndOfTheSecondBoot(benchmark::State& state) {
  fw::Log::SetGlobalLevel(16 | 32);  // errors only: the sample flow talks a lot
  const auto data = std::filesystem::temp_directory_path() / "client-bench-soft-restart";
  std::filesystem::remove_all(data);
  app::SetUpFolders(CLIENT_CONTENT_DIR, data.string());
  app::InstallAppServices("");
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  app::RegisterScenes(engine);
  engine.RegisterScene("SoftRestart", [](platform::engine::Scene&) {
    platform::engine::GameObject::Create("SoftRestart")->AddComponent<app::UpdateClear>();
  });
  app::BootStatus::Reset();
  engine.LoadScene("Preload");
  if (!RunBoot(engine)) {
    state.SkipWithError(("the first boot did not end: " + app::BootStatus::failure()).c_str());
    return;
  }
  for (auto _ : state) {
    app::BootStatus::Reset();
    const double start = ProcessCpuSeconds();
    engine.LoadScene("SoftRestart");
    if (!RunBoot(engine)) {
      state.SkipWithError(("the boot after the restart did not end: " + app::BootStatus::failure()).c_str());
      break;
    }
    state.SetIterationTime(ProcessCpuSeconds() - start);
  }
}
BENCHMARK(BM_SoftRestartToTheEndOfTheSecondBoot)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
