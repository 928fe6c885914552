// The designer-authored body configuration that the battle's global config
// holds as `bodyElemConfig`: the pictures never to load (ignore list), the
// sprite pivots per picture name for male and female art, the material every
// merged skin copies, and the skeleton object address per profession. Read
// once with the global config and not changed afterwards; main thread only.
// Header-only: the battle includes it.
#pragma once

#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/data/ClassRegistry.h"
#include "platform/engine/EngineMath.h"

namespace body {

// The ignore list: picture identifiers ("0/tou=zui=12", "1/...") stored as the
// list `serializableItems`, which joins `hashSet` once read and is dropped.
class BodyElemIgnoreConfigAsset : public fw::JsonSerializable {
 public:
  std::set<std::string> hashSet;
  std::vector<std::string> serializableItems;

  void Add(const std::string& item) { hashSet.insert(item); }
  bool Contains(const std::string& item) const { return hashSet.count(item) != 0; }
  void Clear() { hashSet.clear(); }

  // Reading joins the items to the set; writing stores a copy of the set.
  template <class Self>
  class ItemsForm {
   public:
    explicit ItemsForm(Self& self) : self_(self) {}
    nlohmann::json WriteJson() const {
      return fw::json_detail::ToJson(std::vector<std::string>(self_.hashSet.begin(), self_.hashSet.end()));
    }
    // Only the writer's form sees a const asset, and it never reads.
    void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
      if constexpr (!std::is_const_v<Self>) {
        fw::json_detail::FromJson(in, self_.serializableItems, path);
        for (const auto& item : self_.serializableItems) self_.Add(item);
        self_.serializableItems.clear();
        self_.serializableItems.shrink_to_fit();
      }
    }

   private:
    Self& self_;
  };

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    ItemsForm<std::remove_reference_t<Self>> items(self);
    v("serializableItems", items);
  }
};

// Sprite pivots (0..1 per axis) by picture name, stored as {"Key", "Value"}
// pairs; Init fills the look-up from them once (a later pair of an equal key
// wins) and leaves a filled look-up alone.
class EquipAnchorData {
 public:
  struct Pair {
    std::string Key;
    platform::engine::Vector2 Value;
    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("Key", self.Key);
      v("Value", self.Value);
    }
  };

  std::vector<Pair> serialized;
  std::unordered_map<std::string, platform::engine::Vector2> data;

  EquipAnchorData() {
    serialized.reserve(256);
    data.reserve(256);
  }

  void Init() {
    if (!data.empty()) return;
    for (const auto& pair : serialized) data.insert_or_assign(pair.Key, pair.Value);
  }
  const platform::engine::Vector2* Find(const std::string& name) const {
    auto it = data.find(name);
    return it == data.end() ? nullptr : &it->second;
  }

  nlohmann::json WriteJson() const { return nlohmann::json{{"serialized", fw::json_detail::ToJson(serialized)}}; }
  void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
    if (!in.is_object()) fw::json_detail::WrongKind(path, "object");
    fw::json_detail::Reader reader{in, path};
    reader("serialized", serialized);
    Init();
  }
};

// A material as authored: shader name, floats and colours by property name,
// enabled keywords. Textures are set at run time.
struct MaterialRecord {
  struct FloatProperty {
    std::string name;
    float value = 0.0f;
    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("name", self.name);
      v("value", self.value);
    }
  };
  struct ColorProperty {
    std::string name;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("name", self.name);
      v("r", self.r);
      v("g", self.g);
      v("b", self.b);
      v("a", self.a);
    }
  };

  std::string name;
  std::string shader;
  std::vector<FloatProperty> floats;
  std::vector<ColorProperty> colors;
  std::vector<std::string> keywords;

  bool empty() const { return shader.empty(); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("shader", self.shader);
    v("floats", self.floats);
    v("colors", self.colors);
    v("keywords", self.keywords);
  }
};

class BodyConfigAsset : public BodyElemIgnoreConfigAsset {
 public:
  EquipAnchorData equipAnchors;
  EquipAnchorData equipFAnchors;
  MaterialRecord skinMergeMat;
  // Entry p - 1 serves profession p.
  std::vector<std::string> uiPrefabPaths;

  const BodyElemIgnoreConfigAsset& elemIgnores() const { return *this; }
  bool IsBodyElemIgnore(const std::string& liteFileId) const { return Contains(liteFileId); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    BodyElemIgnoreConfigAsset::JsonFields(self, v);
    v("equipAnchors", self.equipAnchors);
    v("equipFAnchors", self.equipFAnchors);
    v("skinMergeMat", self.skinMergeMat);
    v("uiPrefabPaths", self.uiPrefabPaths);
  }
};

}  // namespace body
