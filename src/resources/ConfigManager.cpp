/*
 * Fills one table per record type from that type's content asset. A miss in mContents can call
 * back into LoadConfig, which asks the loader for the type's resource id; the content comes back
 * to OnLoadConfigCallback, which picks the binary or the JSON reader, and both end in Store. The
 * record type registry is static and has to be filled before the first Instance call, because the
 * constructor reads the address map and drops names it does not find there. JSON tables are cut
 * into element texts and converted to wire form in one call; records are mapped singly only when
 * that call fails.
 */
#include "resources/ConfigManager.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/type_resolver.h>
#include <google/protobuf/util/type_resolver_util.h>

#include <algorithm>
#include <cctype>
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
// Shared by the constructor and InitConfigAddresses, so an unreadable file and a text that does
// not parse are logged under the same prefix.
constexpr std::string_view kAddressFailure = "make config address  faild:";

// A function-local static, so a registration made during static initialisation finds the map
// already built. Entries are not erased and std::map nodes do not move, which keeps the pointers
// FindRecordType hands out valid as more types are added.
std::map<fw::TypeKey, ConfigManager::RecordType>& RecordTypes() {
  static std::map<fw::TypeKey, ConfigManager::RecordType> types;
  return types;
}

// Only the id's characters are lowered, so "Hero.JSON" matches. The size test comes first because
// end() - 5 would step before the start of a shorter id.
bool EndsWithJson(std::string_view id) {
  constexpr std::string_view kJson = ".json";
  if (id.size() < kJson.size()) return false;
  return std::equal(kJson.begin(), kJson.end(), id.end() - kJson.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Lets callers judge a text by its first meaningful character: with a byte order mark or leading
// blanks, a plain front() test would miss the '{' or '['.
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
  // Text that is not an object leaves `order` empty; the caller then rejects the parsed value by
  // its type.
  if (!SkipBomAndSpace(text).starts_with('{')) return nlohmann::json::parse(text);
  std::set<std::string, std::less<>> seen;
  return nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // The top object's own keys are reported at depth 1; keys of nested objects come deeper and
    // must not enter the list. For {"A":"x","B":"y","A":"z"} the order is A, B and the value of A
    // is "z".
    if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
      const std::string& name = parsed.get_ref<const std::string&>();
      if (seen.insert(name).second) order.push_back(name);
    }
    // Returning false would discard the element from the parsed document.
    return true;
  });
}

size_t SkipSpace(std::string_view text, size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at;
}

// From the opening quote to just past the closing one.
size_t SkipString(std::string_view text, size_t at) {
  // A backslash skips the character after it, so an escaped quote does not end the string: for
  // "a\"b" starting at 0 the result is 6, the length of the quoted text.
  for (++at; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at + 1;
    }
  }
  return at;
}

// Just past the value starting at `at`.
size_t SkipValue(std::string_view text, size_t at) {
  if (at >= text.size()) return at;
  if (text[at] == '"') return SkipString(text, at);
  if (text[at] != '{' && text[at] != '[') {
    // A number, true, false or null has no closing mark of its own, so it ends at the next
    // separator, bracket or blank, which is left unread for the caller.
    while (at < text.size() && text[at] != ',' && text[at] != ']' && text[at] != '}' && text[at] != ' ' &&
           text[at] != '\t' && text[at] != '\n' && text[at] != '\r')
      ++at;
    return at;
  }
  int depth = 0;
  while (at < text.size()) {
    const char c = text[at];
    // Strings are stepped over whole so that brackets inside them do not change the depth:
    // {"a":"}"} ends at its last brace, not at the quoted one.
    if (c == '"') {
      at = SkipString(text, at);
      continue;
    }
    ++at;
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && --depth == 0) break;
  }
  return at;
}

// The texts of the elements of a JSON list, or of the member values of a JSON
// object in file order (a repeated name once, where it first stands, holding
// its last value), from text already checked to be JSON. Each element's own
// text goes to the record parser as it stands: no document is built.
std::vector<std::string_view> ElementTexts(std::string_view text) {
  // The views point into `text`, which must outlive them. For
  // {"a":{"ID":1},"b":{"ID":2},"a":{"ID":3}} the result is {"ID":3}, {"ID":2}. The text must hold
  // a list or an object, since the first character is read without a bounds check.
  std::vector<std::string_view> values;
  size_t at = SkipSpace(text, 0);
  const bool object = text[at] == '{';
  std::map<std::string, size_t, std::less<>> positions;
  at = SkipSpace(text, at + 1);
  while (at < text.size() && text[at] != ']' && text[at] != '}') {
    std::string name;
    if (object) {
      const size_t end = SkipString(text, at);
      // The name is decoded by the JSON parser so that two spellings of one name, one of them with
      // escapes, count as a repeat.
      name = nlohmann::json::parse(text.substr(at, end - at)).get<std::string>();
      at = SkipSpace(text, SkipSpace(text, end) + 1);  // past the ':'
    }
    const size_t end = SkipValue(text, at);
    const std::string_view value = text.substr(at, end - at);
    // For an object, values.size() is taken before the push, so the stored position is exactly the
    // index the new value gets; a repeated name then overwrites that slot.
    if (!object) {
      values.push_back(value);
    } else if (auto [slot, added] = positions.try_emplace(std::move(name), values.size()); added) {
      values.push_back(value);
    } else {
      values[slot->second] = value;
    }
    at = SkipSpace(text, end);
    if (at < text.size() && text[at] == ',') at = SkipSpace(text, at + 1);
  }
  return values;
}

// A whole JSON table goes through the JSON parser in one call, as the list
// field of a type made for the record type: the parser's set-up for each call
// costs more than parsing a small record.
class JsonTableParser {
 public:
  // Builds the equivalent of "message Table { repeated R items = 1; }" at run time, R being the
  // record type. The private pool has the generated pool beneath it, so R resolves to the
  // compiled-in type. Each parser owns its pool, which is why every record type can use the same
  // package and message name.
  explicit JsonTableParser(const google::protobuf::Descriptor& record)
      : pool_(google::protobuf::DescriptorPool::generated_pool()) {
    using google::protobuf::FieldDescriptorProto;
    google::protobuf::FileDescriptorProto file;
    file.set_name("resources/config_table/" + record.full_name() + ".proto");
    file.set_package(std::string(kPackage));
    file.set_syntax("proto3");
    // Without this import the pool could not resolve the record type named by the field below.
    file.add_dependency(record.file()->name());
    auto* table = file.add_message_type();
    table->set_name("Table");
    auto* items = table->add_field();
    items->set_name("items");
    items->set_number(1);
    items->set_label(FieldDescriptorProto::LABEL_REPEATED);
    items->set_type(FieldDescriptorProto::TYPE_MESSAGE);
    // The leading dot marks a fully qualified name; without it the name would be looked up
    // relative to the Table's own package first.
    items->set_type_name("." + record.full_name());
    // A refused file leaves resolver_ empty, Parse then answers false, and ReadJson falls back to
    // mapping records singly.
    if (pool_.BuildFile(file) == nullptr) return;
    resolver_.reset(google::protobuf::util::NewTypeResolverForDescriptorPool(std::string(kUrlPrefix), &pool_));
  }

  // The records' wire forms in order; false when any record does not map.
  bool Parse(const std::vector<std::string_view>& records, std::vector<std::string_view>& out, std::string& binary) {
    if (!resolver_) return false;
    std::string json = "{\"items\":[";
    for (size_t i = 0; i < records.size(); ++i) {
      if (i > 0) json += ',';
      json += records[i];
    }
    json += "]}";
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    const std::string url = std::string(kUrlPrefix) + "/" + std::string(kPackage) + ".Table";
    if (!google::protobuf::util::JsonToBinaryString(resolver_.get(), url, json, &binary, options).ok()) return false;
    return Split(binary, out);
  }

 private:
  static constexpr std::string_view kPackage = "resources.config_table";
  static constexpr std::string_view kUrlPrefix = "type.googleapis.com";

  // Every element of field 1 of the list type.
  static bool Split(std::string_view binary, std::vector<std::string_view>& out) {
    size_t at = 0;
    const auto varint = [&](std::uint64_t& value) {
      value = 0;
      // Seven bits per byte, lowest group first, with the high bit meaning that more follow: AC 02
      // gives 0x2C + (2 << 7) = 300. The shift limit stops a run of continuation bytes from
      // shifting past 64 bits.
      for (int shift = 0; at < binary.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(binary[at++]);
        value |= std::uint64_t(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) return true;
      }
      return false;
    };
    while (at < binary.size()) {
      std::uint64_t tag = 0, length = 0;
      // Tag 10 is field 1 with wire type 2 (1 << 3 | 2), the only tag the Table type can produce.
      // The length is compared with the bytes left rather than added to `at`, so a huge value
      // cannot wrap around.
      if (!varint(tag) || tag != 10 || !varint(length) || length > binary.size() - at) return false;
      out.push_back(binary.substr(at, length));
      at += length;
    }
    return true;
  }

  // Declared before resolver_, which works on this pool, so that the resolver is destroyed first.
  google::protobuf::DescriptorPool pool_;
  std::unique_ptr<google::protobuf::util::TypeResolver> resolver_;
};

// One parser per record type, built at the type's first JSON table and kept for the life of the
// process, so a reload does not pay for the set-up again.
JsonTableParser& TableParserOf(const ConfigManager::RecordType& type) {
  static std::map<fw::TypeKey, std::unique_ptr<JsonTableParser>> parsers;
  auto& parser = parsers[type.key];
  if (!parser) parser = std::make_unique<JsonTableParser>(*type.descriptor);
  return *parser;
}

// Throws when the file cannot be opened or read; the constructor catches and logs it. Binary mode
// keeps the bytes as they are on disk.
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
  // try_emplace keeps the first entry, so registering a type again leaves its descriptor and
  // factory as they were.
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

// Both callbacks capture `this`, which holds because the class cannot be copied or moved.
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
  // A missing address file is logged and leaves the address map empty, so GetResourceId works from
  // its fallback names.
  try {
    InitConfigAddresses(ReadAddressFile(path));
  } catch (const std::exception& error) {
    Debug::LogError(std::string(kAddressFailure) + error.what());
  }
}

void ConfigManager::InitConfigAddresses(std::string_view json) {
  std::vector<std::string> order;
  nlohmann::json map;
  try {
    map = ParseKeepingMemberOrder(json, order);
    if (!map.is_object()) throw std::runtime_error("the address map is not a JSON object");
  } catch (const std::exception& error) {
    Debug::LogError(std::string(kAddressFailure) + error.what());
    return;
  }
  // Goes through `order` because the parsed object sorts its members by name. A bad entry is
  // logged and skipped alone; the ones after it are still registered.
  for (const std::string& name : order) {
    const nlohmann::json& value = map.at(name);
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

// Adds to the same map as InitConfigAddresses without clearing it: an entry for a type that
// already has an address replaces that address, and the last of several entries for one type wins.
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
  const IndexableConfig* record = mContents.Find(configType, key);
  return record != nullptr ? *record : IndexableConfig();
}

void ConfigManager::LoadConfig(fw::TypeKey configType) {
  if (FindRecordType(configType) == nullptr) {
    Debug::LogError(fw::Format("ConfigManager: \"{0}\" is not a registered record type", configType.Name()));
    return;
  }
  // The key travels as the user data and comes back to OnLoadConfigCallback, which expects exactly
  // an fw::TypeKey. Nothing here asks whether the table is already stored, so a direct call
  // fetches the asset again.
  mContentLoader.Load(GetResourceId(configType), configType);
}

// The pointer leads into the address map and is dead after Clear.
const std::string* ConfigManager::AddressOf(fw::TypeKey type) const {
  const auto found = m_ConfigAddresesConfig.find(type);
  return found == m_ConfigAddresesConfig.end() ? nullptr : &found->second;
}

std::string ConfigManager::GetResourceId(fw::TypeKey type) const {
  if (const std::string* address = AddressOf(type)) return PathManager::GetConfigPath(*address);
  const RecordType* record = FindRecordType(type);
  // The short name carries no package: "sample.tables.HeroConfig" falls back to "WQB_HeroConfig",
  // so types with equal short names in different packages share a fallback address.
  const std::string name = record != nullptr ? record->descriptor->name() : std::string(type.ShortName());
  Debug::LogWarning("找不到配置的资源地址，请检查Assets/Config/config_address.asset:" + name);
  return PathManager::GetConfigPath(fw::Format("WQB_{0}", name));
}

void ConfigManager::OnLoadConfigCallback(const std::string& content, ContentLoader::ContentType contentType,
                                         const std::string& logicalResourceId, const std::any& configType) {
  // The pointer form of any_cast gives null for user data of another type, where the reference
  // form would throw.
  const fw::TypeKey* key = std::any_cast<fw::TypeKey>(&configType);
  const RecordType* type = key != nullptr ? FindRecordType(*key) : nullptr;
  if (type == nullptr) return;
  // Tested before any decoding, since records without this field have no key to be stored under.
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
    // A failed load arrives here without bytes; nothing is stored.
    case ContentLoader::ContentType::None:
      break;
  }
}

// The table is a run of records, each a 4-byte little-endian length followed by that many message
// bytes. With a first length of 05 00 00 00 the message takes bytes 4 to 8 and the next length
// starts at byte 9. The first bad record ends the reading.
void ConfigManager::ReadProto(const RecordType& type, const std::string& content) {
  const auto refuse = [&](size_t at, std::string_view why) {
    Debug::LogError(fw::Format("ConfigManager: {0} table: {1} at byte {2}; the records before it are kept",
                               type.descriptor->full_name(), why, at));
  };
  size_t at = 0;
  while (at < content.size()) {
    if (content.size() - at < 4) return refuse(at, "the content ends inside a record length");
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data() + at);
    // Put together byte by byte, so the result depends neither on the host's byte order nor on the
    // alignment of the content.
    const std::uint32_t raw = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                              std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    const auto length = static_cast<std::int32_t>(raw);
    if (length < 0) return refuse(at, fw::Format("negative record length {0}", length));
    at += 4;
    // `at` is already past the length, so the report steps back 4 to name the start of the record.
    // In a 10-byte content with a first length of 8 only 6 bytes remain, and the record is refused
    // at byte 0.
    if (static_cast<size_t>(length) > content.size() - at)
      return refuse(at - 4, fw::Format("record length {0} runs past the end", length));
    std::shared_ptr<google::protobuf::Message> message = type.make();
    if (!message->ParseFromArray(content.data() + at, length)) return refuse(at - 4, "a record that does not decode");
    at += static_cast<size_t>(length);
    Store(type, std::move(message));
  }
}

void ConfigManager::ReadJson(const RecordType& type, const std::string& content) {
  const std::string_view text = SkipBomAndSpace(content);
  // ElementTexts scans without checking the syntax, so the whole text has to be proven JSON first.
  if (!nlohmann::json::accept(text)) {
    std::string why = "not JSON";
    try {
      // Parsed again only for the exception, whose message says where and why; accept gives a bare
      // yes or no.
      const nlohmann::json parsed = nlohmann::json::parse(text);
    } catch (const std::exception& error) {
      why = error.what();
    }
    Debug::LogError(fw::Format("ConfigManager: {0} table is not JSON: {1}", type.descriptor->full_name(), why));
    return;
  }
  // An accepted text is never empty, so front() is valid. A lone number or string is JSON too, but
  // holds no records.
  if (text.front() != '[' && text.front() != '{') {
    Debug::LogError(fw::Format("ConfigManager: {0} table is neither a list nor an object", type.descriptor->full_name()));
    return;
  }
  std::vector<std::string_view> records;
  for (const std::string_view element : ElementTexts(text)) {
    // Elements that are not objects, such as null, are left out without a log.
    if (!element.empty() && element.front() == '{') records.push_back(element);
  }
  std::string binary;
  std::vector<std::string_view> wire;
  // Nothing is stored until the whole conversion has succeeded, so the fallback below never stores
  // a record twice. `wire` points into `binary`, and both live to the end of the loop.
  if (TableParserOf(type).Parse(records, wire, binary)) {
    for (const std::string_view bytes : wire) {
      std::shared_ptr<google::protobuf::Message> message = type.make();
      if (!message->ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) continue;
      Store(type, std::move(message));
    }
    return;
  }
  // Some record does not map: one by one, so that the others are stored.
  google::protobuf::util::JsonParseOptions options;
  // Has to match the option in JsonTableParser::Parse, or a record with an extra field would be
  // treated differently on the two paths.
  options.ignore_unknown_fields = true;
  for (const std::string_view element : records) {
    std::shared_ptr<google::protobuf::Message> message = type.make();
    const auto status = google::protobuf::util::JsonStringToMessage(
        google::protobuf::StringPiece(element.data(), element.size()), message.get(), options);
    if (!status.ok()) {
      Debug::LogError(fw::Format("ConfigManager: {0} table: a record does not map: {1}", type.descriptor->full_name(),
                                 std::string(status.message())));
      continue;
    }
    Store(type, std::move(message));
  }
}

void ConfigManager::Store(const RecordType& type, std::shared_ptr<google::protobuf::Message> message) {
  IndexableConfig record(std::move(message));
  if (!record) return;
  // The ID is read before the record is moved into the cache in the next call.
  const std::int32_t id = record.ID();
  mContents.SetCache(type.key, id, std::move(record));
}

// The constructor reads the address file only once, so after this the addresses have to be
// registered again or lookups use the fallback names. A load still under way is not cancelled and
// stores its records when it completes.
void ConfigManager::Clear() {
  mContents.ClearAll();
  m_ConfigAddresesConfig.clear();
}

}  // namespace res
