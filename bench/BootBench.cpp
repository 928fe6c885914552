// The boot's hot paths: reading every script of the content into memory, one
// frame's script tick, and a whole headless boot of the battle host.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/script/BattleServer.h"
#include "app/script/LuaManager.h"
#include "app/script/LuaManagerInitStep.h"
#include "app/boot/Preload.h"
#include "app/boot/Preload4Server.h"
#include "app/boot/ProcedureManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/native/CommonLibrary.h"

namespace {

namespace fs = std::filesystem;

// A content folder of `count` small scripts under the label "lua", plus a
// trivial "BattleServer.Main"; made once per process.
fs::path ScriptContent(int count) {
  // The count is part of the folder's name, so content of different sizes does not share a folder.
  fs::path root = fs::temp_directory_path() / ("client-bench-content-" + std::to_string(count));
  // catalog.json marks the folder as made. The folder is left on disk, so a later process finds it
  // too, and a change to the scripts written below takes effect after the folder is deleted.
  if (fs::exists(root / "catalog.json")) return root;
  fs::create_directories(root / "Assets/Lua/Bench");
  fs::create_directories(root / "Assets/Lua/BattleServer");
  std::ofstream catalog(root / "catalog.json");
  catalog << "{\"assets\": [";
  for (int i = 0; i < count; ++i) {
    std::string address = "Assets/Lua/Bench/Module" + std::to_string(i) + ".lua";
    // The catalog address doubles as the path below root. The temporary stream closes its file at
    // the end of the statement, so the scripts do not pile up as open files.
    std::ofstream(root / address) << "local M = {}\nfunction M.Value() return " << i << " end\nreturn M\n";
    catalog << "{\"address\": \"" << address << "\", \"labels\": [\"lua\"]},";
  }
  std::ofstream(root / "Assets/Lua/BattleServer/Main.lua")
      << "GameMain = { Start = function() end }\nGameMainInitFinish = true\n";
  // Entries in the loop end in a comma because this one follows them and closes the list; with a
  // count of 0 the list is still valid JSON.
  catalog << "{\"address\": \"Assets/Lua/BattleServer/Main.lua\", \"labels\": [\"lua\"]}]}";
  return root;
}

void BM_LoadTwoThousandScriptsIntoMemory(benchmark::State& state) {
  platform::content::Catalog::Instance().Open(ScriptContent(2000));
  for (auto _ : state) {
    bool done = false;
    std::size_t loaded = 0;
    // The callback writes to locals of this iteration, so the iteration must keep ticking the
    // catalog until the callback reports that it has finished. The map should hold 2,001 files:
    // the 2,000 modules and Main.lua.
    app::LuaManagerInitStep::LoadAllLuaFiles(
        [&](bool finished, const std::string&, app::LuaManagerInitStep::FileMap files) {
          done = finished;
          loaded = files.size();
        });
    while (!done) platform::content::Catalog::Instance().Tick();
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadTwoThousandScriptsIntoMemory)->Unit(benchmark::kMillisecond);

void BM_FrameScriptTickWithThreeTrivialCalls(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  auto* host = app::LuaManager::Instance();
  // The script is given in memory, before Init, so this benchmark needs no content folder. The
  // three functions share one local counter, which keeps their own work close to nothing and
  // leaves the cost of the calls.
  host->luaAddressableFileMap = {{"Assets/Lua/Framework/Main.lua", R"(
    GameMain = { Start = function() end }
    local n = 0
    function Update(dt, unscaled) n = n + 1 end
    function LateUpdate() n = n + 1 end
    function FixedUpdate(dt) n = n + 1 end
  )"}};
  host->Init(app::LuaManagerInitStep::HostLoader(host), nullptr);
  engine.SetTargetFrameRate(0);
  for (auto _ : state) engine.RunFrame(0.02f);  // one fixed step per frame at the default 0.02 s
}
BENCHMARK(BM_FrameScriptTickWithThreeTrivialCalls);

void BM_HeadlessBootToInitIsOver(benchmark::State& state) {
  fs::path content = ScriptContent(2000);
  platform::native::SetFileRoot(content);
  platform::content::Catalog::Instance().Open(content);
  for (auto _ : state) {
    // The boot status is static and outlives the engine. Without the reset, the second iteration
    // would find the first one's result and leave the wait loop at once.
    app::BootStatus::Reset();
    platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
    engine.RegisterScene("Preload4Server", [](platform::engine::Scene&) {
      auto* host = platform::engine::GameObject::Create("BattleServer");
      host->AddComponent<app::Preload4Server>();
      host->AddComponent<app::BattleServer>();
    });
    engine.LoadScene("Preload4Server");
    while (!app::BootStatus::finished() && !app::BootStatus::failed()) {
      platform::content::Catalog::Instance().Tick();
      engine.RunFrame(1.0f / 30.0f);
    }
    if (app::BootStatus::failed()) state.SkipWithError(app::BootStatus::failure().c_str());
    // Runs while this iteration's engine still exists, since the engine is destroyed at the
    // closing brace. The manager is a singleton, so without this its state would be carried into
    // the next boot.
    app::ProcedureManager::Instance().Clear();
  }
}
BENCHMARK(BM_HeadlessBootToInitIsOver)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
