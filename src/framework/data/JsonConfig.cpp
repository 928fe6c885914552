/*
 * Stores an object as its registered class name beside its JSON text, and rebuilds it by looking
 * that name up in ClassRegistry. JsonStruct keeps such entries in parallel key and value lists,
 * matched by position. Its lookups go through index maps built on first use, which the adding
 * methods extend as they append. Bad stored content is logged, while storing an object of an
 * unregistered class throws.
 */
#include "framework/data/JsonConfig.h"

#include "framework/text/Format.h"
#include "platform/engine/Debug.h"

namespace fw {

namespace json_config_detail {

void LogError(std::string_view message) { platform::engine::Debug::LogError(message); }

std::unique_ptr<JsonSerializable> Make(std::string_view type, std::string_view content,
                                       const ClassRegistry::ClassInfo* expected) {
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(type);
  if (info == nullptr) {
    LogError(Format("JsonConfig.GetObject: no this type: {0}", type));
    return nullptr;
  }
  // A null `expected` accepts any registered class.
  if (expected != nullptr && !info->IsAssignableTo(*expected)) {
    LogError(Format("JsonConfig.GetObject: {0} is not a {1}", type, expected->fullName));
    return nullptr;
  }
  // Abstract classes have no `create` and classes without fields no `read`; calling either empty
  // function would throw.
  if (!info->create || !info->read) {
    LogError(Format("JsonConfig.GetObject: {0} cannot be created", type));
    return nullptr;
  }
  // Parse errors and wrong field kinds both derive from std::exception, so either ends here as a
  // log line and null, and a half-read object is discarded.
  try {
    const nlohmann::json parsed = nlohmann::json::parse(content);
    std::unique_ptr<JsonSerializable> obj = info->create();
    info->read(parsed, *obj, "$");
    return obj;
  } catch (const std::exception& e) {
    LogError(Format("JsonConfig.GetObject: bad content for {0}: {1}", type, e.what()));
    return nullptr;
  }
}

}  // namespace json_config_detail

JsonConfig::JsonConfig(const ClassRegistry::ClassInfo& tType) {
  if (!tType.create) throw std::logic_error(Format("JsonConfig: {0} cannot be created", tType.fullName));
  SetObject(*tType.create());
}

void JsonConfig::SetObject(const JsonSerializable& obj) {
  // The lookup uses the object's runtime type, so a derived object passed by base reference is
  // stored under its own class name.
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(typeid(obj));
  if (info == nullptr) throw std::logic_error(Format("JsonConfig: {0} is not registered", typeid(obj).name()));
  type = info->fullName;
  content = ClassRegistry::ToJson(obj).dump();
}

void JsonConfig::GetObject(JsonSerializable* obj) const {
  if (!HasContent() || obj == nullptr) return;
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(typeid(*obj));
  if (info == nullptr || !info->read) {
    json_config_detail::LogError(Format("JsonConfig.GetObject: {0} is not registered", typeid(*obj).name()));
    return;
  }
  try {
    // Fields are read in place: those the content does not name keep their values, and those read
    // before a failing one stay overwritten.
    info->read(nlohmann::json::parse(content), *obj, "$");
  } catch (const std::exception& e) {
    json_config_detail::LogError(Format("JsonConfig.GetObject: bad content for {0}: {1}", info->fullName, e.what()));
  }
}

const ClassRegistry::ClassInfo* JsonConfig::GetJsonType() const {
  if (type.empty()) return nullptr;
  return ClassRegistry::Find(type);
}

nlohmann::json JsonConfig::WriteJson() const { return {{"type", type}, {"content", content}}; }

void JsonConfig::ReadJson(const nlohmann::json& in, const JsonPath& path) {
  if (!in.is_object()) json_detail::WrongKind(path, "object");
  json_detail::Reader reader{in, path};
  reader("type", type);
  reader("content", content);
  m_cache.reset();
}

namespace {

using KeyMap = std::map<std::string, std::int32_t, std::less<>>;

// A later key wins, as a later position overwrites an earlier one.
KeyMap BuildMap(const std::vector<std::string>& keys, size_t values) {
  KeyMap map;
  const size_t count = std::min(keys.size(), values);
  for (size_t i = 0; i < count; ++i) map[keys[i]] = static_cast<std::int32_t>(i);
  return map;
}

// Appending needs equal lengths, or a new key and its value would land at different positions.
// Three keys and two values both become two long; indexes from BuildMap stay valid, as it stopped
// at the same length.
template <class Values>
void TrimToCommonLength(std::vector<std::string>& keys, Values& values, std::string_view what) {
  if (keys.size() == values.size()) return;
  const size_t common = std::min(keys.size(), values.size());
  platform::engine::Debug::LogWarning(Format("JsonStruct: {0} has {1} keys for {2} values; dropped the unmatched ones",
                                             what, keys.size(), values.size()));
  keys.resize(common);
  values.resize(common);
}

// The map must already be built; `index` is left alone when the key is absent.
bool Lookup(const std::optional<KeyMap>& map, std::string_view key, std::int32_t& index) {
  const auto it = map->find(key);
  if (it == map->end()) return false;
  index = it->second;
  return true;
}

}  // namespace

bool JsonStruct::GetFiledIndex(std::string_view fieldKey, std::int32_t& filedIndex) {
  if (!feildIndexs) feildIndexs = BuildMap(filedKeys, fileds.size());
  return Lookup(feildIndexs, fieldKey, filedIndex);
}

JsonConfig* JsonStruct::GetData(std::string_view key) {
  std::int32_t index = 0;
  // The index may come from a map built earlier, so it is checked against the list's present
  // length.
  if (!GetFiledIndex(key, index) || static_cast<size_t>(index) >= fileds.size()) return nullptr;
  return &fileds[static_cast<size_t>(index)];
}

bool JsonStruct::GetListFiledIndex(std::string_view fieldKey, std::int32_t& filedIndex) {
  if (!listFeildIndexs) listFeildIndexs = BuildMap(listfFiledKeys, listFileds.size());
  return Lookup(listFeildIndexs, fieldKey, filedIndex);
}

std::vector<JsonConfig>* JsonStruct::GetListData(std::string_view key) {
  std::int32_t index = 0;
  if (!GetListFiledIndex(key, index) || static_cast<size_t>(index) >= listFileds.size()) return nullptr;
  return &listFileds[static_cast<size_t>(index)];
}

JsonConfig& JsonStruct::AddData(const std::string& key, const JsonSerializable& value) {
  // This lookup also builds the index map, which the append below dereferences.
  if (JsonConfig* existing = GetData(key)) {
    existing->SetObject(value);
    return *existing;
  }
  TrimToCommonLength(filedKeys, fileds, "fileds");
  // Made before the map and lists gain the key, so a throw for an unregistered class adds no entry
  // to any of them.
  JsonConfig config(value);
  (*feildIndexs)[key] = static_cast<std::int32_t>(fileds.size());
  filedKeys.push_back(key);
  fileds.push_back(std::move(config));
  return fileds.back();
}

std::vector<JsonConfig>& JsonStruct::AddListData(const std::string& key, const JsonSerializable& value) {
  JsonConfig config(value);
  // A known key gains another element; a new key starts a list of one.
  if (std::vector<JsonConfig>* list = GetListData(key)) {
    list->push_back(std::move(config));
    return *list;
  }
  TrimToCommonLength(listfFiledKeys, listFileds, "listFileds");
  (*listFeildIndexs)[key] = static_cast<std::int32_t>(listFileds.size());
  listfFiledKeys.push_back(key);
  listFileds.emplace_back();
  listFileds.back().push_back(std::move(config));
  return listFileds.back();
}

nlohmann::json JsonStruct::WriteJson() const {
  return {{"fileds", json_detail::ToJson(fileds)},
          {"filedKeys", json_detail::ToJson(filedKeys)},
          {"listFileds", json_detail::ToJson(listFileds)},
          {"listfFiledKeys", json_detail::ToJson(listfFiledKeys)}};
}

void JsonStruct::ReadJson(const nlohmann::json& in, const JsonPath& path) {
  if (!in.is_object()) json_detail::WrongKind(path, "object");
  // Reading into a separate struct leaves this one unchanged if a field throws, and the final move
  // replaces the index maps together with the lists they describe.
  JsonStruct read;
  json_detail::Reader reader{in, path};
  reader("fileds", read.fileds);
  reader("filedKeys", read.filedKeys);
  reader("listFileds", read.listFileds);
  reader("listfFiledKeys", read.listfFiledKeys);
  *this = std::move(read);
}

}  // namespace fw
