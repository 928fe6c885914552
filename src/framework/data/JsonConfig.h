// Polymorphic config values stored as two texts: the full name of the value's
// concrete class and the value's JSON form (`JsonConfig`), and keyed records of
// such values and lists of them (`JsonStruct`). Objects are made only for
// registered classes derived from the base the caller expects; every other
// case is a logged error and no object. A `JsonConfig` owns its cached object;
// copies share neither the cache nor its lifetime. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/ClassRegistry.h"

namespace fw {

namespace json_config_detail {

// The object of `type` made from `content` when it derives from `expected`;
// none, with a logged error, otherwise.
std::unique_ptr<JsonSerializable> Make(std::string_view type, std::string_view content,
                                       const ClassRegistry::ClassInfo* expected);
void LogError(std::string_view message);

}  // namespace json_config_detail

struct JsonConfig {
  std::string type;
  std::string content;
  std::unique_ptr<JsonSerializable> m_cache;

  JsonConfig() = default;
  explicit JsonConfig(const JsonSerializable& obj) { SetObject(obj); }
  // An instance of tType made with its default constructor.
  explicit JsonConfig(const ClassRegistry::ClassInfo& tType);
  JsonConfig(std::string type_, std::string content_) : type(std::move(type_)), content(std::move(content_)) {}
  JsonConfig(const JsonConfig& other) : type(other.type), content(other.content) {}
  JsonConfig& operator=(const JsonConfig& other) {
    type = other.type;
    content = other.content;
    m_cache.reset();
    return *this;
  }
  JsonConfig(JsonConfig&&) = default;
  JsonConfig& operator=(JsonConfig&&) = default;

  // The full name and JSON form of obj's concrete class, which must be
  // registered (std::logic_error otherwise). The cache is left as it is.
  void SetObject(const JsonSerializable& obj);
  bool HasContent() const { return !type.empty() && !content.empty(); }

  // Overwrites obj's fields from `content` when the record has content and obj
  // is present. Content that does not read is logged and leaves obj's other
  // fields as they are.
  void GetObject(JsonSerializable* obj) const;

  // A new object of the named class when it is Base or derives from it.
  template <class Base = JsonSerializable>
  std::unique_ptr<Base> NewObject() const {
    if (!HasContent()) return nullptr;
    std::unique_ptr<JsonSerializable> made = json_config_detail::Make(type, content, ExpectedBase<Base>());
    if (!made) return nullptr;
    return std::unique_ptr<Base>(static_cast<Base*>(made.release()));
  }

  // The cached object, made on the first successful call; a failed attempt is
  // retried on the next call. None when the cached object is no Base.
  template <class Base = JsonSerializable>
  Base* GetObjectWithCache() {
    if (!m_cache) m_cache = NewObject<Base>();
    return dynamic_cast<Base*>(m_cache.get());
  }

  // The class named by `type`, or none.
  const ClassRegistry::ClassInfo* GetJsonType() const;

  nlohmann::json WriteJson() const;
  void ReadJson(const nlohmann::json& in, const JsonPath& path);

 private:
  template <class Base>
  static const ClassRegistry::ClassInfo* ExpectedBase() {
    if constexpr (std::is_same_v<Base, JsonSerializable>) {
      return nullptr;
    } else {
      const ClassRegistry::ClassInfo* base = ClassRegistry::Of<Base>();
      if (base == nullptr) throw std::logic_error("JsonConfig: the expected base class is not registered");
      return base;
    }
  }
};

// Named values and named lists of values. Keys and values are kept by
// position; the key maps are built on first lookup. Lists of unequal length
// are read only as far as both go, and adding a key first trims them to that
// common length (logged), so that keys and values line up again.
struct JsonStruct {
  std::vector<JsonConfig> fileds;
  std::vector<std::string> filedKeys;
  std::vector<std::vector<JsonConfig>> listFileds;
  std::vector<std::string> listfFiledKeys;

  bool GetFiledIndex(std::string_view fieldKey, std::int32_t& filedIndex);
  JsonConfig* GetData(std::string_view key);
  // A new object of the value under `key`; none without that value, without
  // content, or when the object is no T.
  template <class T>
  std::unique_ptr<T> GetData(std::string_view key) {
    const JsonConfig* config = GetData(key);
    if (config == nullptr) return nullptr;
    std::unique_ptr<JsonSerializable> made = config->NewObject();
    if (dynamic_cast<T*>(made.get()) == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(made.release()));
  }
  bool GetListFiledIndex(std::string_view fieldKey, std::int32_t& filedIndex);
  std::vector<JsonConfig>* GetListData(std::string_view key);

  // Replaces the value of a known key, or appends key and value.
  JsonConfig& AddData(const std::string& key, const JsonSerializable& value);
  // Appends the value to the key's list, creating the list at the end when new.
  std::vector<JsonConfig>& AddListData(const std::string& key, const JsonSerializable& value);

  // Absent lists read as empty.
  nlohmann::json WriteJson() const;
  void ReadJson(const nlohmann::json& in, const JsonPath& path);

 private:
  using KeyMap = std::map<std::string, std::int32_t, std::less<>>;
  std::optional<KeyMap> feildIndexs;
  std::optional<KeyMap> listFeildIndexs;
};

}  // namespace fw
