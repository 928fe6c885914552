#include "app/settings/DefaultConfig.h"

#include <limits>

#include "app/settings/NumberText.h"
#include "app/settings/PlayerSave.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"

namespace app {
namespace {

using platform::engine::Debug;
using Json = nlohmann::json;

// The reader's kinds of value; the getters depend on telling them apart.
enum class Kind { Text, Boolean, Int, Long, Double, Object, Array, Null };

Kind KindOf(const Json& node) {
  switch (node.type()) {
    case Json::value_t::string: return Kind::Text;
    case Json::value_t::boolean: return Kind::Boolean;
    case Json::value_t::number_integer: {
      auto v = node.get<std::int64_t>();
      bool fits = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
      return fits ? Kind::Int : Kind::Long;
    }
    case Json::value_t::number_unsigned: {
      auto v = node.get<std::uint64_t>();
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return Kind::Int;
      if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Kind::Long;
      return Kind::Double;
    }
    case Json::value_t::number_float: return Kind::Double;
    case Json::value_t::object: return Kind::Object;
    case Json::value_t::array: return Kind::Array;
    default: return Kind::Null;
  }
}

std::string PathText(DefaultConfig::Keys keys) {
  std::string out;
  for (auto key : keys) {
    if (!out.empty()) out += '/';
    out += key;
  }
  return out.empty() ? "(root)" : out;
}

// `expected` names what the getter reads, for the message.
const std::string& Text(const Json& node, DefaultConfig::Keys keys, std::string_view expected = "text") {
  if (!node.is_string()) {
    throw JsonError(
        fw::Format("the default setting {0} is a JSON {1}, not {2}", PathText(keys), node.type_name(), expected));
  }
  return node.get_ref<const std::string&>();
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

}  // namespace

DefaultConfig& DefaultConfig::instance() {
  static DefaultConfig config(platform::content::Catalog::Instance());
  return config;
}

DefaultConfig::DefaultConfig(platform::content::Catalog& catalog) {
  Debug::Log("xxxxxx LoadFile 1");
  m_asyncOP = catalog.LoadAssetAsync(kAddress);
  Debug::Log("xxxxxx LoadFile 3");
}

void DefaultConfig::CheckFileInit(Keys keys) {
  if (m_rootNode) return;
  if (m_asyncOP.WaitForCompletion() == platform::content::AsyncOperationStatus::Failed) {
    Debug::LogError(m_asyncOP.OperationException());
    return;
  }
  std::string_view text = WithoutByteOrderMark(m_asyncOP.Result().text);
  std::optional<Json> root;
  if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
    try {
      root = Json::parse(text);
    } catch (const Json::parse_error& e) {
      throw JsonError(fw::Format("the default setting {0} cannot be read: {1}: {2}", PathText(keys), kAddress,
                                 e.what()));
    }
    if (root->is_null()) root.reset();
  }
  if (!root) Debug::LogError("fail to Parse Default config json. ");
  m_rootNode = std::move(root);
  Debug::Log("xxxxxx LoadFile 2");
}

const nlohmann::json* DefaultConfig::GetValue(Keys keys) {
  CheckFileInit(keys);
  if (!m_rootNode) {
    Debug::LogError("m_rootNode is null");
    return nullptr;
  }
  const Json* node = &*m_rootNode;
  for (auto key : keys) {
    if (!node->is_object()) {
      throw JsonError(fw::Format("the default setting {0} runs through a JSON {1}, not an object", PathText(keys),
                                 node->type_name()));
    }
    auto it = node->find(key);
    if (it == node->end() || it->is_null()) return nullptr;
    node = &*it;
  }
  return node;
}

std::string DefaultConfig::GetString(std::string_view defaultValue, Keys keys) {
  const Json* node = GetValue(keys);
  if (node == nullptr) return std::string(defaultValue);
  return Text(*node, keys);
}

bool DefaultConfig::GetBool(Keys keys) {
  const Json* node = GetValue(keys);
  if (node == nullptr) return false;
  if (KindOf(*node) == Kind::Boolean) return node->get<bool>();
  return ParseBool(Text(*node, keys, "a boolean or text")).value_or(false);
}

std::int32_t DefaultConfig::GetInt(std::int32_t defaultValue, Keys keys) {
  const Json* node = GetValue(keys);
  if (node == nullptr) return defaultValue;
  if (KindOf(*node) == Kind::Int) return node->get<std::int32_t>();
  return ParseInt32(Text(*node, keys, "a 32-bit integer or text")).value_or(0);
}

std::int64_t DefaultConfig::GetLong(std::int64_t defaultValue, Keys keys) {
  const Json* node = GetValue(keys);
  if (node == nullptr) return defaultValue;
  Kind kind = KindOf(*node);
  if (kind == Kind::Int || kind == Kind::Long) return node->get<std::int64_t>();
  return ParseInt64(Text(*node, keys, "an integer or text")).value_or(0);
}

float DefaultConfig::GetFloat(float defaultValue, Keys keys) {
  const Json* node = GetValue(keys);
  if (node == nullptr) return defaultValue;
  switch (KindOf(*node)) {
    case Kind::Int:
    case Kind::Long: return static_cast<float>(node->get<std::int64_t>());
    case Kind::Double: return static_cast<float>(node->get<double>());
    default: return static_cast<float>(ParseDouble(Text(*node, keys, "a number or text"), true).value_or(0.0));
  }
}

std::string DefaultConfig::GetDefaultLanName() {
  auto stored = PlayerSave::GetString("Language", "");
  if (stored && !stored->empty()) return *stored;
  return GetString("en", {"Localization", "Default"});
}

std::string DefaultConfig::GetLanString(std::string_view key, std::string_view defaultValue) {
  const std::string language = GetDefaultLanName();
  return GetString(defaultValue, {"language", language, key});
}

std::string DefaultConfig::GetLogReporterAddress() { return GetString("", {"url", "logReporter"}); }

std::int32_t DefaultConfig::GetAnaltyicsSupportInfo() {
  const Keys keys = {"analytics", "sdks"};
  const Json* node = GetValue(keys);
  if (node == nullptr) return 1;
  return ParseInt32(Text(*node, keys)).value_or(0);
}

std::string DefaultConfig::GetCrasheyeDevKey() { return GetString("", {"devkey", "crasheye"}); }

void CheckInstallation::SetInstalled() { PlayerSave::SetInt(installInfoKey, 1); }

bool CheckInstallation::CheckInstalled() {
  if (installInfo == 0) installInfo = PlayerSave::GetInt(installInfoKey, 0);
  return installInfo != 0;
}

}  // namespace app
