// A component's fields as a scene file or template gives them, and the
// registration of a component kind that reads them and carries them to copies.
// Every stand-in that authors components reads them the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PersistentCall.h"
#include "platform/engine/SceneFile.h"

namespace platform::engine {

// One component's fields as a file gives them; every accessor leaves the
// target as it is when the key is absent and refuses a value of the wrong kind.
class ComponentFields {
 public:
  using json = nlohmann::json;

  ComponentFields(GameObject& object, std::string_view file, std::string_view type, std::string_view text)
      : object_(object), file_(file), type_(type) {
    root_ = json::parse(text, nullptr, false);
    if (root_.is_discarded() || !root_.is_object()) Refuse("", "not an object");
  }

  [[noreturn]] void Refuse(std::string_view key, std::string_view why) const {
    throw SceneFileError(std::string(file_) + ": '" + object_.name() + "' " + type_ +
                         (key.empty() ? std::string() : "." + std::string(key)) + ": " + std::string(why));
  }
  bool Has(const char* key) const { return root_.contains(key); }
  GameObject& object() const { return object_; }

  void Get(const char* key, float& out) const {
    if (!Has(key)) return;
    if (!root_[key].is_number()) Refuse(key, "not a number");
    out = root_[key].get<float>();
  }
  void Get(const char* key, int& out) const {
    if (!Has(key)) return;
    if (!root_[key].is_number_integer()) Refuse(key, "not a whole number");
    out = root_[key].get<int>();
  }
  void Get(const char* key, std::int64_t& out) const {
    if (!Has(key)) return;
    if (!root_[key].is_number_integer()) Refuse(key, "not a whole number");
    out = root_[key].get<std::int64_t>();
  }
  void Get(const char* key, bool& out) const {
    if (!Has(key)) return;
    if (!root_[key].is_boolean()) Refuse(key, "not true or false");
    out = root_[key].get<bool>();
  }
  void Get(const char* key, std::string& out) const {
    if (!Has(key)) return;
    if (!root_[key].is_string()) Refuse(key, "not a string");
    out = root_[key].get<std::string>();
  }
  void Get(const char* key, Vector2& out) const {
    float v[2] = {out.x, out.y};
    Numbers(key, v, 2);
    out = {v[0], v[1]};
  }
  void Get(const char* key, Color& out) const {
    if (Has(key) && root_[key].is_array() && root_[key].size() == 3) {
      float v[3];
      Numbers(key, v, 3);
      out = {v[0], v[1], v[2], 1.0f};
      return;
    }
    float v[4] = {out.r, out.g, out.b, out.a};
    Numbers(key, v, 4);
    out = {v[0], v[1], v[2], v[3]};
  }
  void Get(const char* key, Vector3& out) const {
    float v[3] = {out.x, out.y, out.z};
    Numbers(key, v, 3);
    out = {v[0], v[1], v[2]};
  }
  void Get(const char* key, Vector4& out) const {
    float v[4] = {out.x, out.y, out.z, out.w};
    Numbers(key, v, 4);
    out = {v[0], v[1], v[2], v[3]};
  }
  // An enumeration by its number or by one of its names (in value order).
  template <class E, size_t N>
  void Enum(const char* key, E& out, const char* const (&names)[N]) const {
    if (!Has(key)) return;
    const json& v = root_[key];
    if (v.is_number_integer()) {
      const int n = v.get<int>();
      if (n < 0 || n >= static_cast<int>(N)) Refuse(key, "out of range");
      out = static_cast<E>(n);
      return;
    }
    if (v.is_string()) {
      for (size_t i = 0; i < N; ++i) {
        if (v.get<std::string>() == names[i]) {
          out = static_cast<E>(i);
          return;
        }
      }
    }
    Refuse(key, "not one of its names");
  }
  // A component of an object of the file's tree, by its path below the root.
  template <class T, class C, class M>
  void Ref(const char* key, C& component, ObjectRef<T> M::*member) const {
    if (!Has(key)) return;
    if (!root_[key].is_string()) Refuse(key, "not a path");
    ObjectRef<C> holder(&component);
    SceneFile::ResolveLater(object_, root_[key].get<std::string>(), [holder, member](GameObject* target) {
      if (C* c = holder.Get()) c->*member = target ? target->GetComponent<T>() : nullptr;
    });
  }
  // A persistent listener list: [{"target": path below the file's root,
  // "method": a registered name}, ...]. The calls keep their places; each
  // target is filled in once the file's tree is made.
  template <class... Args>
  void Calls(const char* key, PersistentCalls<Args...>& out) const {
    if (!Has(key)) return;
    const json& list = root_[key];
    if (!list.is_array()) Refuse(key, "not an array of calls");
    for (const json& call : list) {
      if (!call.is_object() || !call.contains("target") || !call.contains("method") || !call["target"].is_string() ||
          !call["method"].is_string()) {
        Refuse(key, "a call needs the texts \"target\" and \"method\"");
      }
      const std::string name = call["method"].get<std::string>();
      if (!PersistentCalls<Args...>::IsRegistered(name)) Refuse(key, "calls \"" + name + "\", which no type offers");
      out.Add(nullptr, name);
      const size_t index = out.calls().size() - 1;
      // The component does not move while its file is built.
      SceneFile::ResolveLater(object_, call["target"].get<std::string>(),
                              [&out, index](GameObject* found) { out.SetTarget(index, found); });
    }
  }
  template <class T>
  std::shared_ptr<T> Asset(const char* key) const {
    if (!Has(key)) return nullptr;
    if (!root_[key].is_string()) Refuse(key, "not an address");
    return SceneFile::ResolveAsset<T>(root_[key].get<std::string>());
  }
  const json& Raw(const char* key) const { return root_[key]; }

 private:
  void Numbers(const char* key, float* out, size_t count) const {
    if (!Has(key)) return;
    const json& v = root_[key];
    if (!v.is_array() || v.size() != count) Refuse(key, "not " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) {
      if (!v[i].is_number()) Refuse(key, "not " + std::to_string(count) + " numbers");
      out[i] = v[i].get<float>();
    }
  }

  GameObject& object_;
  std::string_view file_;
  std::string type_;
  json root_;
};

// The last of the object's components of type T: the one a file entry just added.
template <class T>
T* NewestComponent(GameObject& object) {
  std::vector<T*> all;
  object.GetComponents<T>(all);
  return all.empty() ? nullptr : all.back();
}

// Registers T under `name` for files and copies; `read` takes its fields,
// `copy` carries them to a copy.
template <class T>
void RegisterComponentFields(const char* name, std::function<void(T&, const ComponentFields&)> read = nullptr,
                             std::function<void(const T& from, T& to)> copy = nullptr) {
  SceneFile::RegisterComponent<T>(name);
  if (read) {
    SceneFile::RegisterComponent(
        name, [](GameObject& o) { o.AddComponent<T>(); },
        [name, read](GameObject& o, std::string_view file, std::string_view text) {
          T* component = NewestComponent<T>(o);
          if (component) read(*component, ComponentFields(o, file, name, text));
        });
  }
  if (copy) SceneFile::RegisterCopyHook<T>(std::move(copy));
}

}  // namespace platform::engine
