// The typed face of a JsonConfig: a config value known to hold a T (or a
// class derived from it), stored as the full name of its concrete class and
// its JSON form. Objects it makes belong to the caller. Main thread only.
#pragma once

#include <memory>
#include <type_traits>

#include "framework/data/JsonConfig.h"

namespace fw {

template <class T>
struct JsonConfigOf : JsonConfig {
  static_assert(std::is_base_of_v<JsonSerializable, T>);

  JsonConfigOf() = default;
  explicit JsonConfigOf(const T& obj) { SetObject(obj); }

  // The concrete class of obj, which must be registered (std::logic_error otherwise).
  void SetObject(const T& obj) { JsonConfig::SetObject(obj); }
  // Overwrites obj's fields from the content; nothing without content or obj.
  void GetObject(T* obj) const { JsonConfig::GetObject(obj); }
  // A new object of the named class holding the content; none without
  // content, for a class that is unknown (logged) or no T.
  std::unique_ptr<T> GetObject() const {
    std::unique_ptr<JsonSerializable> made = NewObject();
    if (dynamic_cast<T*>(made.get()) == nullptr) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(made.release()));
  }
};

}  // namespace fw
