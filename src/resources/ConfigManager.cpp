#include "resources/ConfigManager.h"

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/data/AssetReader.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "resources/ConfigAddress.h"
#include "resources/LinuxPath.h"
#include "resources/PathManager.h"
#include "resources/ResourceConfig.h"

namespace res {

namespace {

using platform::engine::Debug;

constexpr std::string_view kAddressFolder = "cfg";
constexpr std::string_view kAddressFile = "ConfigAddress.json";

std::map<fw::TypeKey, ConfigManager::RecordType>& RecordTypes() {
  static std::map<fw::TypeKey, ConfigManager::RecordType> types;
  return types;
}

bool EndsWithJson(std::string_view id) {
  constexpr std::string_view kJson = ".json";
  if (id.size() < kJson.size()) return false;
  return std::equal(kJson.begin(), kJson.end(), id.end() - kJson.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string_view SkipBomAndSpace(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
    text.remove_prefix(1);
  return text;
}

// Parses `text`; for an object, also gives its member names in file order
// (a repeated name once, where it first stands, holding its last value), which
// the object form itself does not keep.
nlohmann::json ParseKeepingMemberOrder(std::string_view text, std::vector<std::string>& order) {
  order.clear();
  if (!SkipBomAndSpace(text).starts_with('{')) return nlohmann::json::parse(text);
  std::set<std::string, std::less<>> seen;
  return nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
      const std::string& name = parsed.get_ref<const std::string&>();
      if (seen.insert(name).second) order.push_back(name);
    }
    return true;
  });
}

std::string ReadAddressFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fw::Format("Could not find file \"{0}\"", path));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(fw::Format("Could not read file \"{0}\"", path));
  return text;
}

}  // namespace

fw::TypeKey ConfigManager::AddRecordType(const google::protobuf::Descriptor& descriptor, const std::type_info& type,
                                         std::shared_ptr<google::protobuf::Message> (*make)()) {
  const fw::TypeKey key = fw::TypeKey::Register(descriptor.full_name(), type);
  RecordTypes().try_emplace(key, RecordType{key, &descriptor, make});
  return key;
}

const ConfigManager::RecordType* ConfigManager::FindRecordType(fw::TypeKey type) {
  const auto& types = RecordTypes();
  const auto found = types.find(type);
  return found == types.end() ? nullptr : &found->second;
}

const ConfigManager::RecordType* ConfigManager::FindRecordType(std::string_view fullName) {
  const fw::TypeKey key = fw::TypeKey::FromName(fullName);
  return key.IsValid() ? FindRecordType(key) : nullptr;
}

ConfigManager& ConfigManager::Instance() {
  static ConfigManager s_instance;
  return s_instance;
}

ConfigManager::ConfigManager()
    : mContentLoader([this](const std::string& content, ContentLoader::ContentType contentType,
                            const std::string& logicalResourceId, const std::any& userData) {
        OnLoadConfigCallback(content, contentType, logicalResourceId, userData);
      }) {
  // The table arrives later, record by record, so the load answers none.
  mContents.OnLoadNewModeCallback = [this](const fw::TypeKey& type) -> std::shared_ptr<Contents::Table> {
    LoadConfig(type);
    return nullptr;
  };
  // Below the content folder, not the working one: the client starts from any folder.
  const std::string path = ResourceConfig::StreamingAssetsPath() +
                           LinuxPath::Combine(PathManager::GetConfigPath(std::string(kAddressFolder)),
                                              std::string(kAddressFile));
  try {
    InitConfigAddresses(ReadAddressFile(path));
  } catch (const std::exception& error) {
    Debug::LogError(std::string("make config address  faild:") + error.what());
  }
}

void ConfigManager::InitConfigAddresses(std::string_view json) {
  std::vector<std::string> order;
  nlohmann::json map;
  try {
    map = ParseKeepingMemberOrder(json, order);
    if (!map.is_object()) throw std::runtime_error("the address map is not a JSON object");
  } catch (const std::exception& error) {
    Debug::LogError(std::string("make config address  faild:") + error.what());
    return;
  }
  for (const std::string& name : order) {
    const nlohmann::json& value = map[name];
    if (!value.is_string()) {
      Debug::LogError("InitConfigAddresses: addres is not string:" + name);
      continue;
    }
    const RecordType* type = FindRecordType(name);
    if (type == nullptr) {
      Debug::LogError("InitConfigAddresses:No this type of config:" + name);
      continue;
    }
    m_ConfigAddresesConfig[type->key] = value.get<std::string>();
  }
}

void ConfigManager::InitWithAsset(const std::string& contents) {
  ConfigAddresses addresses;
  if (!fw::AssetReader::ReadRecord("ConfigAddresses", contents, addresses)) return;
  for (const ConfigAddress& entry : addresses.configs) {
    const RecordType* type = FindRecordType(entry.LogicId);
    if (type == nullptr) {
      Debug::LogError("InitConfigAddresses:No this type of config:" + entry.LogicId);
      continue;
    }
    m_ConfigAddresesConfig[type->key] = entry.Address;
  }
}

IndexableConfig ConfigManager::GetConfigById(fw::TypeKey configType, std::int32_t key) {
  IndexableConfig record;
  mContents.Get(configType, key, record);
  return record;
}

void ConfigManager::LoadConfig(fw::TypeKey configType) {
  if (FindRecordType(configType) == nullptr) {
    Debug::LogError(fw::Format("ConfigManager: \"{0}\" is not a registered record type", configType.Name()));
    return;
  }
  mContentLoader.Load(GetResourceId(configType), configType);
}

const std::string* ConfigManager::AddressOf(fw::TypeKey type) const {
  const auto found = m_ConfigAddresesConfig.find(type);
  return found == m_ConfigAddresesConfig.end() ? nullptr : &found->second;
}

std::string ConfigManager::GetResourceId(fw::TypeKey type) const {
  if (const std::string* address = AddressOf(type)) return PathManager::GetConfigPath(*address);
  const RecordType* record = FindRecordType(type);
  const std::string name = record != nullptr ? record->descriptor->name() : std::string(type.ShortName());
  Debug::LogWarning("找不到配置的资源地址，请检查Assets/Config/config_address.asset:" + name);
  return PathManager::GetConfigPath(fw::Format("WQB_{0}", name));
}

void ConfigManager::OnLoadConfigCallback(const std::string& content, ContentLoader::ContentType contentType,
                                         const std::string& logicalResourceId, const std::any& configType) {
  const fw::TypeKey* key = std::any_cast<fw::TypeKey>(&configType);
  const RecordType* type = key != nullptr ? FindRecordType(*key) : nullptr;
  if (type == nullptr) return;
  if (IndexableConfig::KeyField(*type->descriptor) == nullptr) {
    Debug::LogError(fw::Format("ConfigManager: {0} has no int32 field \"ID\"; its records are not stored",
                               type->descriptor->full_name()));
    return;
  }
  // The loader reports every asset as Proto; the address says which form it is.
  if (contentType == ContentLoader::ContentType::Proto && EndsWithJson(logicalResourceId))
    contentType = ContentLoader::ContentType::Json;
  switch (contentType) {
    case ContentLoader::ContentType::Proto:
      ReadProto(*type, content);
      break;
    case ContentLoader::ContentType::Json:
      ReadJson(*type, content);
      break;
    case ContentLoader::ContentType::None:
      break;
  }
}

void ConfigManager::ReadProto(const RecordType& type, const std::string& content) {
  const auto refuse = [&](size_t at, std::string_view why) {
    Debug::LogError(fw::Format("ConfigManager: {0} table: {1} at byte {2}; the records before it are kept",
                               type.descriptor->full_name(), why, at));
  };
  size_t at = 0;
  while (at < content.size()) {
    if (content.size() - at < 4) return refuse(at, "the content ends inside a record length");
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data() + at);
    const std::uint32_t raw = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                              std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    const auto length = static_cast<std::int32_t>(raw);
    if (length < 0) return refuse(at, fw::Format("negative record length {0}", length));
    at += 4;
    if (static_cast<size_t>(length) > content.size() - at)
      return refuse(at - 4, fw::Format("record length {0} runs past the end", length));
    std::shared_ptr<google::protobuf::Message> message = type.make();
    if (!message->ParseFromArray(content.data() + at, length)) return refuse(at - 4, "a record that does not decode");
    at += static_cast<size_t>(length);
    Store(type, std::move(message));
  }
}

void ConfigManager::ReadJson(const RecordType& type, const std::string& content) {
  std::vector<std::string> order;
  nlohmann::json parsed;
  try {
    parsed = ParseKeepingMemberOrder(content, order);
  } catch (const std::exception& error) {
    Debug::LogError(fw::Format("ConfigManager: {0} table is not JSON: {1}", type.descriptor->full_name(), error.what()));
    return;
  }
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = true;
  const auto read = [&](const nlohmann::json& element) {
    if (!element.is_object()) return;
    std::shared_ptr<google::protobuf::Message> message = type.make();
    // Replaced, not refused: the parse has checked the text already.
    const std::string text = element.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto status = google::protobuf::util::JsonStringToMessage(text, message.get(), options);
    if (!status.ok()) {
      Debug::LogError(fw::Format("ConfigManager: {0} table: a record does not map: {1}", type.descriptor->full_name(),
                                 std::string(status.message())));
      return;
    }
    Store(type, std::move(message));
  };
  if (parsed.is_array()) {
    for (const nlohmann::json& element : parsed) read(element);
  } else if (parsed.is_object()) {
    for (const std::string& name : order) read(parsed[name]);
  } else {
    Debug::LogError(fw::Format("ConfigManager: {0} table is neither a list nor an object", type.descriptor->full_name()));
  }
}

void ConfigManager::Store(const RecordType& type, std::shared_ptr<google::protobuf::Message> message) {
  IndexableConfig record(std::move(message));
  if (!record) return;
  const std::int32_t id = record.ID();
  mContents.SetCache(type.key, id, std::move(record));
}

void ConfigManager::Clear() {
  mContents.ClearAll();
  m_ConfigAddresesConfig.clear();
}

}  // namespace res
