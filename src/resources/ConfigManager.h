// The table manager: configuration tables of records keyed by ID, one table
// per record type, each loaded whole from its content asset on the first
// lookup of one of its records. Record types are generated messages that the
// content's owners register by full name (RegisterRecordType); an address map
// ("Config/cfg/ConfigAddress.json" below the content folder) names the asset
// of each type. A lookup answers only from records already stored: the first
// one of a type always misses and starts the load. Records are shared with
// their callers (IndexableConfig.h). Logs go to the engine's debug log. Not
// the battle config registry (GameLogic::ConfigManager). Main thread only.
#pragma once

#include <google/protobuf/message.h>

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "framework/data/TypeKey.h"
#include "resources/ContentLoader.h"
#include "resources/IndexableCache.h"
#include "resources/IndexableConfig.h"

namespace res {

class ConfigManager {
 public:
  using Contents = IndexableCache<fw::TypeKey, std::int32_t, IndexableConfig>;

  struct RecordType {
    fw::TypeKey key;
    const google::protobuf::Descriptor* descriptor = nullptr;
    std::shared_ptr<google::protobuf::Message> (*make)() = nullptr;
  };

  // Makes M known by its full name ("sample.tables.HeroConfig"); again for a
  // registered M is the same key. Call at start-up, before any lookup.
  template <class M>
  static fw::TypeKey RegisterRecordType() {
    static_assert(std::is_base_of_v<google::protobuf::Message, M>);
    if (!RecordKey<M>::key.IsValid()) {
      RecordKey<M>::key = AddRecordType(*M::descriptor(), typeid(M), [] {
        return std::static_pointer_cast<google::protobuf::Message>(std::make_shared<M>());
      });
    }
    return RecordKey<M>::key;
  }
  // The record type of a key or a full name; none when not registered.
  static const RecordType* FindRecordType(fw::TypeKey type);
  static const RecordType* FindRecordType(std::string_view fullName);
  // M's key; the invalid key while M is not registered.
  template <class M>
  static fw::TypeKey KeyOf() {
    return RecordKey<M>::key;
  }

  // The process-wide manager, made on first use.
  static ConfigManager& Instance();

  // Reads the address map; its problems are logged and never stop construction.
  ConfigManager();
  ConfigManager(const ConfigManager&) = delete;
  ConfigManager& operator=(const ConfigManager&) = delete;

  // None on a miss; a miss on a type not loaded yet starts its load.
  IndexableConfig GetConfigById(fw::TypeKey configType, std::int32_t key);
  // None on a miss, for an unregistered M, and for a record of another type.
  template <class M>
  std::shared_ptr<const M> GetConfigById(std::int32_t key) {
    const fw::TypeKey type = KeyOf<M>();
    if (!type.IsValid()) return nullptr;
    const IndexableConfig* record = mContents.Find(type, key);
    if (record == nullptr) return nullptr;
    // M's table holds only records made by M's registration.
    return std::shared_ptr<const M>(record->shared(), static_cast<const M*>(record->message()));
  }

  void LoadConfig(fw::TypeKey configType);
  // "Config/" + the type's address; a type without one gets "Config/WQB_<name>"
  // and a warning.
  std::string GetResourceId(fw::TypeKey type) const;

  // Registers the entries of an authored address list,
  // {"configs": [{"LogicId": ..., "Address": ...}]}; text that does not read
  // is logged and registers nothing.
  void InitWithAsset(const std::string& contents);
  void InitWithJson() {}
  // Registers the members of an address map text, {"<full type name>": "<address>"};
  // a failure is logged with what was registered before it kept.
  void InitConfigAddresses(std::string_view json);

  // Stores the records of a loaded table. `configType` holds the record type's
  // fw::TypeKey. Content whose id ends in ".json" (any case) is read as JSON
  // whatever type the loader reports; content that stops decoding keeps the
  // records stored before the fault.
  void OnLoadConfigCallback(const std::string& content, ContentLoader::ContentType contentType,
                            const std::string& logicalResourceId, const std::any& configType);

  // Drops every table, every loaded mark and the address map.
  void Clear();

  const Contents& contents() const { return mContents; }
  // The address of a type; none when the map has no entry.
  const std::string* AddressOf(fw::TypeKey type) const;

 private:
  template <class M>
  struct RecordKey {
    static inline fw::TypeKey key;
  };
  static fw::TypeKey AddRecordType(const google::protobuf::Descriptor& descriptor, const std::type_info& type,
                                   std::shared_ptr<google::protobuf::Message> (*make)());

  void ReadProto(const RecordType& type, const std::string& content);
  void ReadJson(const RecordType& type, const std::string& content);
  void Store(const RecordType& type, std::shared_ptr<google::protobuf::Message> message);

  Contents mContents;
  ContentLoader mContentLoader;
  std::map<fw::TypeKey, std::string> m_ConfigAddresesConfig;
};

}  // namespace res
