// The table manager's hot paths: storing a whole table of 100,000
// length-prefixed records of a five-field type (goal: at most 40 ms), a
// lookup by type and ID once the table is stored (goal: at most 50 ns, no
// allocation) and storing 10,000 JSON records (goal: at most 60 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocationCounter.h"
#include "SampleTables.pb.h"
#include "platform/engine/Debug.h"
#include "resources/ConfigManager.h"

namespace {

using sample::tables::HeroConfig;
using Type = res::ContentLoader::ContentType;

// Times the storing and finding of records of one protobuf type, using tables built in memory. A
// record's fields follow from its ID alone, and both table builders draw on the same generator, so
// the binary and the JSON form describe the same heroes. A shared one-time setup registers the
// type and yields the key that the storing and lookup runs hand to the manager, so it has to run
// before the first store.
HeroConfig MakeHero(std::int32_t id) {
  HeroConfig hero;
  hero.set_id(id);
  hero.set_name("Hero " + std::to_string(id));
  hero.set_hp(1000 + id % 97);
  hero.set_speed(1.25f + static_cast<float>(id % 7));
  hero.add_skills(id % 11);
  hero.add_skills(id % 13 + 100);
  return hero;
}

// The length goes out as four bytes, lowest first, whatever the machine's byte order: a 300-byte
// message (0x012c) is preceded by 2c 01 00 00. IDs run from 1 to count, so count is also the last
// record's ID.
std::string ProtoTable(std::int32_t count) {
  std::string out;
  for (std::int32_t id = 1; id <= count; ++id) {
    const std::string message = MakeHero(id).SerializeAsString();
    const auto n = static_cast<std::uint32_t>(message.size());
    out += {char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff), char(n >> 24 & 0xff)};
    out += message;
  }
  return out;
}

std::string JsonTable(std::int32_t count) {
  std::string out = "[";
  for (std::int32_t id = 1; id <= count; ++id) {
    // ID 100, for example, gives Hp 1003, Speed 3.250000 (std::to_string prints six decimals) and
    // Skills [1,109]. Names hold just letters, a space and digits, so they need no JSON escaping.
    const HeroConfig hero = MakeHero(id);
    out += (id == 1 ? "" : ",");
    out += "{\"ID\":" + std::to_string(id) + ",\"Name\":\"" + hero.name() + "\",\"Hp\":" + std::to_string(hero.hp()) +
           ",\"Speed\":" + std::to_string(hero.speed()) + ",\"Skills\":[" + std::to_string(hero.skills(0)) + "," +
           std::to_string(hero.skills(1)) + "]}";
  }
  return out + "]";
}

struct Setup {
  Setup() {
    // An empty sink keeps the cost of printing log lines out of the timings.
    platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    hero = res::ConfigManager::RegisterRecordType<HeroConfig>();
  }
  fw::TypeKey hero;
};

const Setup& TheSetup() {
  // Being a function-local static, it registers the type at the first call and not again when the
  // library reruns a benchmark with more iterations.
  static const Setup setup;
  return setup;
}

void StoreTable(benchmark::State& state, const std::string& content, Type type, const char* id,
                std::int32_t records) {
  const fw::TypeKey hero = TheSetup().hero;
  res::ConfigManager manager;
  for (auto _ : state) {
    manager.OnLoadConfigCallback(content, type, id, hero);
    // Checking and emptying stay off the clock. IDs start at 1, so finding the ID equal to the
    // record count shows that the last record arrived; Clear lets the next pass start from an
    // emptied manager.
    state.PauseTiming();
    if (!manager.GetConfigById(hero, records)) state.SkipWithError("the last record was not stored");
    manager.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * records);
}

void BM_StoreProtoTable100k(benchmark::State& state) {
  static const std::string content = ProtoTable(100000);
  StoreTable(state, content, Type::Proto, "Config/Heroes.bytes", 100000);
}
BENCHMARK(BM_StoreProtoTable100k)->Unit(benchmark::kMillisecond);

void BM_StoreJsonTable10k(benchmark::State& state) {
  static const std::string content = JsonTable(10000);
  StoreTable(state, content, Type::Json, "Config/Heroes.json", 10000);
}
BENCHMARK(BM_StoreJsonTable10k)->Unit(benchmark::kMillisecond);

void BM_LookupById(benchmark::State& state) {
  const fw::TypeKey hero = TheSetup().hero;
  res::ConfigManager manager;
  manager.OnLoadConfigCallback(ProtoTable(100000), Type::Proto, "Config/Heroes.bytes", hero);
  std::int32_t id = 0;
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // Cycles through the stored IDs: 0 gives 1, 99999 gives 100000, and 100000 wraps to 1, so the
    // lookup never asks for an ID outside the table.
    id = id % 100000 + 1;
    auto found = manager.GetConfigById<HeroConfig>(id);
    benchmark::DoNotOptimize(found);
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_LookupById);

}  // namespace

BENCHMARK_MAIN();
