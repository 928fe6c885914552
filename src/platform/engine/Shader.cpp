/*
 * Turns the bytes of bundle entries into shader and variant collection assets, and keeps the
 * process-wide table of property ids. Both factories take the bytes by value, check them first and
 * build the asset only from input they accept; a refusal is logged and answers null. Property ids
 * live in one map behind one mutex, while the warm-up totals are plain statics shared by all
 * collections and have no lock.
 */
#include "platform/engine/Shader.h"

#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <set>

#include "platform/engine/Debug.h"

namespace platform::engine {
namespace {

// Ids are derived from the map's size, so entries must not be erased one by one: the next new name
// would get an id still in use. The transparent comparison lets a string_view be looked up without
// building a string.
std::map<std::string, int, std::less<>>& PropertyIds() {
  static std::map<std::string, int, std::less<>> ids;
  return ids;
}

// Materials ask for ids from any thread.
std::mutex& PropertyIdsLock() {
  static std::mutex lock;
  return lock;
}

int s_warmUpCalls = 0;
std::int64_t s_warmedVariants = 0;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::shared_ptr<Shader> Shader::FromSource(std::string_view entry, std::vector<std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  constexpr std::string_view kKeyword = "Shader";
  std::size_t open = std::string::npos;
  // Only whitespace may stand before the keyword, and the match is case-sensitive; a source that
  // opens with a comment is refused. Here at is at most the text's size, so compare cannot throw,
  // even for empty text.
  if (text.compare(at, kKeyword.size(), kKeyword) == 0) {
    at += kKeyword.size();
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at < text.size() && text[at] == '"') open = at;
  }
  // The search runs only when an opening quote was found, because npos + 1 would wrap to 0 and
  // search from the start of the text.
  const std::size_t close = open == std::string::npos ? std::string::npos : text.find('"', open + 1);
  if (close == std::string::npos || close == open + 1) {
    Debug::LogError("Shader " + std::string(entry) + ": no shader name declared");
    return nullptr;
  }
  auto shader = std::make_shared<Shader>();
  shader->kind = kKind;
  // In Shader "A/B" the quotes sit at 7 and 11, so 3 characters from position 8 are taken. The
  // name has to be cut out before text is moved into source_ on the next line.
  shader->name = text.substr(open + 1, close - open - 1);
  shader->source_ = std::move(text);
  shader->bytes = std::move(bytes);
  return shader;
}

int Shader::PropertyToID(std::string_view name) {
  // Materials are also filled off the main thread (skin repacks).
  std::lock_guard lock(PropertyIdsLock());
  auto& ids = PropertyIds();
  auto found = ids.find(name);
  if (found != ids.end()) return found->second;
  // The first name gets 1, the second 2. Lookup and insertion happen under the same lock, so two
  // threads asking for a new name get the same id.
  const int id = static_cast<int>(ids.size()) + 1;
  ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::PropertyName(int id) {
  std::lock_guard lock(PropertyIdsLock());
  // The map is ordered by name, so finding an id walks the entries one after another. The name is
  // returned as a copy, made while the lock is still held.
  for (const auto& [name, known] : PropertyIds())
    if (known == id) return name;
  return {};
}

void Shader::ResetPropertyIdsForTests() {
  std::lock_guard lock(PropertyIdsLock());
  PropertyIds().clear();
}

void Shader::Destroy() {
  BundleAsset::Destroy();
  source_.clear();
}

std::shared_ptr<ShaderVariantCollection> ShaderVariantCollection::FromJson(std::string_view entry,
                                                                           std::vector<std::uint8_t> bytes) {
  // With exceptions turned off, malformed text gives a discarded value, which is tested below. The
  // json is const, so a key must be known to exist before operator[] reads it; hence the contains
  // calls.
  const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  auto refuse = [&](const std::string& why) -> std::shared_ptr<ShaderVariantCollection> {
    Debug::LogError("ShaderVariantCollection " + std::string(entry) + ": " + why);
    return nullptr;
  };
  if (json.is_discarded() || !json.is_object()) return refuse("not a JSON object");
  auto collection = std::make_shared<ShaderVariantCollection>();
  // A missing list is accepted and gives an empty collection, but one malformed variant refuses
  // the whole collection.
  if (json.contains("variants")) {
    const nlohmann::json& variants = json["variants"];
    if (!variants.is_array()) return refuse("\"variants\" is not an array");
    for (const nlohmann::json& variant : variants) {
      if (!variant.is_object() || !variant.contains("shader") || !variant["shader"].is_string())
        return refuse("a variant without a shader name");
      Variant made{variant["shader"].get<std::string>(), {}};
      if (variant.contains("keywords")) {
        if (!variant["keywords"].is_array()) return refuse("\"keywords\" is not an array");
        for (const nlohmann::json& keyword : variant["keywords"]) {
          if (!keyword.is_string()) return refuse("a keyword that is not a string");
          made.keywords.push_back(keyword.get<std::string>());
        }
      }
      collection->variants_.push_back(std::move(made));
    }
  }
  collection->kind = kKind;
  const std::size_t slash = entry.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
  // Only the last extension is dropped: "fx/ui.main.shadervariants" is named "ui.main".
  const std::size_t dot = file.find_last_of('.');
  collection->name = std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
  collection->bytes = std::move(bytes);
  return collection;
}

int ShaderVariantCollection::shaderCount() const {
  // The views point into variants_, which does not change during the call. Variants of the same
  // shader count once.
  std::set<std::string_view> shaders;
  for (const Variant& variant : variants_) shaders.insert(variant.shader);
  return static_cast<int>(shaders.size());
}

void ShaderVariantCollection::WarmUp() {
  if (destroyed) return;
  warmedUp_ = true;
  ++s_warmUpCalls;
  // Repeated calls add up: warming a collection of 3 variants twice gives 2 calls and 6 variants.
  // A destroyed collection returns earlier and counts nothing.
  s_warmedVariants += static_cast<std::int64_t>(variants_.size());
}

void ShaderVariantCollection::Destroy() {
  BundleAsset::Destroy();
  // The collection's own state is emptied, but the shared totals keep what it already added.
  variants_.clear();
  warmedUp_ = false;
}

int ShaderVariantCollection::warmUpCalls() { return s_warmUpCalls; }
std::int64_t ShaderVariantCollection::warmedVariants() { return s_warmedVariants; }
void ShaderVariantCollection::ResetCountsForTests() {
  s_warmUpCalls = 0;
  s_warmedVariants = 0;
}

}  // namespace platform::engine
