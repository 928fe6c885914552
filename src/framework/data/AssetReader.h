// Reader of designer-authored assets: JSON files whose polymorphic fields hold an
// object naming its registered class in "$type", and whose shared objects carry
// "$id" and are named elsewhere in the same file by {"$ref": id}, which gives the
// very same object back. Classes and their fields come from the one ClassRegistry.
// A field that cannot be read (unknown type, wrong kind, unknown field name) is an
// error naming the file and the path in it; a polymorphic field that fails stays
// empty and the rest of the asset still loads. Objects are made by recursion,
// so a value nested deeper than kMaxAssetDepth levels (the root is level 1), or
// objects naming one another deeper than that, is such a field error too.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/ClassRegistry.h"

namespace fw {

inline constexpr std::size_t kMaxAssetDepth = 256;

namespace asset_detail {

// The object an authored value stands for: null for JSON null, the shared
// object for a "$ref", else a new object of its "$type", which must be
// `expected` or derive from it (any registered class when `expected` is null).
std::shared_ptr<JsonSerializable> ReadObject(const nlohmann::json& in, const JsonPath& path,
                                             const ClassRegistry::ClassInfo* expected);
nlohmann::json WriteObject(const std::shared_ptr<JsonSerializable>& obj);

template <class T>
const ClassRegistry::ClassInfo* ExpectedClass() {
  if constexpr (std::is_same_v<T, JsonSerializable>) {
    return nullptr;
  } else {
    const ClassRegistry::ClassInfo* info = ClassRegistry::Of<T>();
    if (info == nullptr) throw std::logic_error("AssetRef: the field's class is not registered");
    return info;
  }
}

}  // namespace asset_detail

// A field holding a polymorphic, possibly shared object of class T or derived.
// Copies share the object.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  template <class U>
    requires std::is_convertible_v<U*, T*>
  AssetRef(std::shared_ptr<U> obj) : obj_(std::move(obj)) {}  // NOLINT: converts like the pointer

  T* get() const { return obj_.get(); }
  T* operator->() const { return obj_.get(); }
  T& operator*() const { return *obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  const std::shared_ptr<T>& shared() const { return obj_; }
  friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.obj_ == b.obj_; }

  nlohmann::json WriteJson() const { return asset_detail::WriteObject(obj_); }
  void ReadJson(const nlohmann::json& in, const JsonPath& path) {
    obj_ = std::dynamic_pointer_cast<T>(asset_detail::ReadObject(in, path, asset_detail::ExpectedClass<T>()));
  }

 private:
  std::shared_ptr<T> obj_;
};

struct AssetReadResult {
  std::shared_ptr<JsonSerializable> asset;
  // One line per problem, each "<file>: <path>: <what>"; every one is also logged.
  std::vector<std::string> errors;
};

class AssetReader {
 public:
  // Reads the asset whose root object names its class in "$type"; it must be
  // `expected` or derive from it. No asset when the text does not parse or the
  // root itself cannot be made.
  static AssetReadResult Read(std::string_view fileName, std::string_view text,
                              const ClassRegistry::ClassInfo* expected);
  template <class T>
  static std::shared_ptr<T> Read(std::string_view fileName, std::string_view text,
                                 std::vector<std::string>* errors = nullptr) {
    AssetReadResult result = Read(fileName, text, asset_detail::ExpectedClass<T>());
    if (errors != nullptr) *errors = std::move(result.errors);
    return std::dynamic_pointer_cast<T>(result.asset);
  }

  // Reads a record of fields (no "$type" at its root) from the text, under the
  // same rules. False when the text does not parse or the root is no object.
  template <class T>
  static bool ReadRecord(std::string_view fileName, std::string_view text, T& record,
                         std::vector<std::string>* errors = nullptr) {
    return ReadRoot(fileName, text, errors, [&record](const nlohmann::json& in) {
      json_detail::FromJson(in, record, "$");
    });
  }

  // The JSON form of an asset; an object met a second time is written as
  // {"$ref": id} to the "$id" its first form carries.
  static nlohmann::json Write(const std::shared_ptr<JsonSerializable>& asset);

 private:
  static bool ReadRoot(std::string_view fileName, std::string_view text, std::vector<std::string>* errors,
                       const std::function<void(const nlohmann::json&)>& read);
};

}  // namespace fw

namespace platform::lua::detail {

// A polymorphic field's value crosses to the scripts as the record form's
// shared reference (framework/data/RecordLua.h): nil reads as empty, a record
// as its very object, a table with "$type" as a new object.
template <class T>
struct Stack<fw::AssetRef<T>> {
  static fw::AssetRef<T> Get(lua_State* L, int index) {
    const fw::ClassRegistry::ClassInfo* expected = nullptr;
    if constexpr (!std::is_same_v<T, fw::JsonSerializable>) expected = fw::ClassRegistry::Of<T>();
    try {
      return fw::AssetRef<T>(std::dynamic_pointer_cast<T>(
          fw::lua_fields::ReadObject(L, index, expected, expected ? expected->fullName : std::string("record"))));
    } catch (const fw::JsonFieldError& e) {
      throw ConversionError(e.what());
    }
  }
  static void Push(lua_State* L, const fw::AssetRef<T>& value) {
    fw::lua_fields::PushRecord(L, std::static_pointer_cast<fw::JsonSerializable>(value.shared()));
  }
};

}  // namespace platform::lua::detail
