// JSON forms for field kinds the registry does not read by itself, used inside
// a JsonFields table as `auto form = fw::MapField(self.map); v("map", form);`:
// a map authored as the engine's two parallel lists "keys" and "values" (one
// length; a repeated key keeps its later value), a shared pointer to a
// registered asset class (with "$type" or "$ref", as an AssetRef), and a shared
// pointer to a field record (a plain object; null leaves none). Each adapter
// refers to the field for the length of one read or write. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/data/AssetReader.h"
#include "framework/data/ClassRegistry.h"

namespace fw {

template <class Map>
class MapField {
 public:
  explicit MapField(Map& map) : m_map(map) {}

  nlohmann::json WriteJson() const {
    using Plain = std::remove_const_t<Map>;
    std::vector<typename Plain::key_type> keys;
    std::vector<typename Plain::mapped_type> values;
    for (const auto& [key, value] : m_map) {
      keys.push_back(key);
      values.push_back(value);
    }
    return nlohmann::json{{"keys", json_detail::ToJson(keys)}, {"values", json_detail::ToJson(values)}};
  }
  // A pair of lists of unequal length is refused and leaves the map as it was.
  void ReadJson(const nlohmann::json& in, const JsonPath& path) {
    if (!in.is_object()) json_detail::WrongKind(path, "object");
    std::vector<typename Map::key_type> keys;
    std::vector<typename Map::mapped_type> values;
    json_detail::Reader reader{in, path};
    reader("keys", keys);
    reader("values", values);
    if (keys.size() != values.size()) json_detail::WrongKind(path, "pair of lists of one length");
    Map read;
    for (std::size_t i = 0; i < keys.size(); ++i) read.insert_or_assign(keys[i], values[i]);
    m_map = std::move(read);
  }

 private:
  Map& m_map;
};

template <class Ptr>
class SharedAssetField {
 public:
  using T = typename std::remove_const_t<Ptr>::element_type;
  explicit SharedAssetField(Ptr& pointer) : m_pointer(pointer) {}

  nlohmann::json WriteJson() const { return AssetRef<T>(m_pointer).WriteJson(); }
  void ReadJson(const nlohmann::json& in, const JsonPath& path) {
    AssetRef<T> read;
    read.ReadJson(in, path);
    m_pointer = read.shared();
  }

 private:
  Ptr& m_pointer;
};

template <class Ptr>
class SharedRecordField {
 public:
  using T = typename std::remove_const_t<Ptr>::element_type;
  explicit SharedRecordField(Ptr& pointer) : m_pointer(pointer) {}

  nlohmann::json WriteJson() const { return m_pointer ? json_detail::ToJson(*m_pointer) : nlohmann::json(); }
  // A new record each read, so that a record shared with earlier readers stays as it was.
  void ReadJson(const nlohmann::json& in, const JsonPath& path) {
    if (in.is_null()) {
      m_pointer.reset();
      return;
    }
    auto read = std::make_shared<T>();
    json_detail::FromJson(in, *read, path);
    m_pointer = std::move(read);
  }

 private:
  Ptr& m_pointer;
};

}  // namespace fw
