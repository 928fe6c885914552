// Fuzz target of the table manager's readers. The first byte picks the reader
// of the rest: 0 a length-prefixed table, 1 a JSON table, 2 an address map,
// 3 an authored address list. A length-prefixed table must keep exactly the
// records of its well-formed prefix, the last of each ID winning; every
// stored record must answer to its own ID. Built as the libFuzzer target with
// clang, and run over the seed corpus by the regression driver with any
// compiler.
#include <google/protobuf/util/message_differencer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "SampleTables.pb.h"
#include "platform/engine/Debug.h"
#include "resources/ConfigManager.h"

namespace {

using sample::tables::HeroConfig;

[[noreturn]] void Fail(const char* what) {
  std::fputs(what, stderr);
  std::abort();
}

// The records of the prefix that frames and decodes, by ID.
std::map<std::int32_t, HeroConfig> WellFormedPrefix(const std::string& content) {
  std::map<std::int32_t, HeroConfig> records;
  size_t at = 0;
  while (content.size() - at >= 4) {
    const auto* b = reinterpret_cast<const unsigned char*>(content.data() + at);
    const auto length =
        static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                  std::uint32_t(b[3]) << 24);
    if (length < 0 || static_cast<size_t>(length) > content.size() - at - 4) break;
    HeroConfig hero;
    if (!hero.ParseFromArray(content.data() + at + 4, length)) break;
    records[hero.id()] = hero;
    at += 4 + static_cast<size_t>(length);
  }
  return records;
}

void CheckProto(res::ConfigManager& manager, fw::TypeKey type, const std::string& content) {
  manager.OnLoadConfigCallback(content, res::ContentLoader::ContentType::Proto, "Config/Heroes.bytes", type);
  const auto expected = WellFormedPrefix(content);
  if (expected.empty() != !manager.contents().HasLoadedMode(type)) Fail("a table was marked against its records\n");
  for (const auto& [id, hero] : expected) {
    const auto stored = manager.GetConfigById<HeroConfig>(id);
    if (!stored || !google::protobuf::util::MessageDifferencer::Equals(*stored, hero))
      Fail("a well-formed record was not kept as it reads\n");
  }
}

void CheckJson(res::ConfigManager& manager, fw::TypeKey type, const std::string& content) {
  manager.OnLoadConfigCallback(content, res::ContentLoader::ContentType::Json, "Config/Heroes.json", type);
  if (!manager.contents().HasLoadedMode(type)) return;
  for (std::int32_t id : {0, 1, 2, 3, -1}) {
    const res::IndexableConfig record = manager.GetConfigById(type, id);
    if (record && record.ID() != id) Fail("a record answered to another ID\n");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fw::TypeKey hero = [] {
    platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    res::ConfigManager::RegisterRecordType<sample::tables::ItemConfig>();
    return res::ConfigManager::RegisterRecordType<HeroConfig>();
  }();
  if (size == 0) return 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  res::ConfigManager manager;
  switch (data[0] % 4) {
    case 0:
      CheckProto(manager, hero, content);
      break;
    case 1:
      CheckJson(manager, hero, content);
      break;
    case 2:
      manager.InitConfigAddresses(content);
      if (manager.AddressOf(hero) != nullptr) manager.GetResourceId(hero);
      break;
    case 3:
      manager.InitWithAsset(content);
      break;
  }
  return 0;
}
