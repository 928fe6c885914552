// Content assets that wrap authored data: one object in `data`
// (ScriptableContent, the form configuration assets are loaded in) or a list
// of them (ScriptableListContent). An asset owns its data; the pointer
// GetData hands out lives until the next SetData or the asset's end. Main
// thread only.
#pragma once

#include <any>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/data/ScriptableDataWrapper.h"

namespace res {

template <class T>
class ScriptableContent : public fw::ScriptableDataWrapper {
 public:
  T data{};

  ScriptableContent() = default;
  // Also the conversion from a value: a new asset holding it.
  ScriptableContent(T value) : data(std::move(value)) {}  // NOLINT: converts like the value

  // The held value.
  operator const T&() const { return data; }  // NOLINT: converts like the value

  // A T* to `data`.
  std::any GetData() override { return std::any(&data); }
  // Takes a T (or a T*, as GetData gives) and leaves `data` as it is for anything else.
  bool SetData(const std::any& obj) override {
    if constexpr (std::is_copy_assignable_v<T>) {
      if (const T* value = std::any_cast<T>(&obj)) {
        data = *value;
        return true;
      }
      if (const auto* pointer = std::any_cast<T*>(&obj); pointer != nullptr && *pointer != nullptr) {
        data = **pointer;
        return true;
      }
    }
    return false;
  }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("data", self.data);
  }
};

template <class T>
struct ScriptableListContent {
  std::vector<T> data;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("data", self.data);
  }
};

}  // namespace res
