// Stable identity of a type: a registered full name ("GameLogic.MakeDamageContext")
// and a 32-bit FNV-1a hash of it. Type-keyed stores, pools and buses key and order
// by it, so the same program run twice behaves the same, whatever the compiler's
// type ids do. Registration happens at start-up through FW_TYPE_KEY (at global
// scope, after the type's definition); lookups are safe from any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace fw {

// Specialised by FW_TYPE_KEY; a type without a specialisation has no key.
template <class T>
struct TypeName;

namespace detail {
struct TypeRecord {
  std::string name;
  std::uint32_t hash;
};
}  // namespace detail

class TypeKey {
 public:
  // The invalid key: no name, hash 0.
  constexpr TypeKey() = default;

  bool IsValid() const { return record_ != nullptr; }
  std::string_view Name() const { return record_ ? std::string_view(record_->name) : std::string_view(); }
  // The name after its last '.' or '+' ("MakeDamageContext").
  std::string_view ShortName() const;
  std::uint32_t Hash() const { return record_ ? record_->hash : 0; }
  // The hash read as a signed integer, the form in which stores order their keys.
  std::int32_t Key() const { return static_cast<std::int32_t>(Hash()); }

  friend bool operator==(TypeKey a, TypeKey b) { return a.record_ == b.record_; }
  // By Key(); names never share a hash (registration refuses that).
  friend std::strong_ordering operator<=>(TypeKey a, TypeKey b) { return a.Key() <=> b.Key(); }

  template <class T>
  static TypeKey Of() {
    return TypeName<T>::key;
  }
  // The key of the object's dynamic type; invalid when that type is not registered.
  template <class T>
  static TypeKey OfObject(const T& obj) {
    return ForType(typeid(obj));
  }
  static TypeKey ForType(const std::type_info& type);
  static TypeKey FromName(std::string_view name);

  // Registers `name` for `type` and returns its key. Registering a type again under
  // the same name returns the same key; another name for a registered type, or a
  // name whose hash another name already has, is a programming error
  // (std::logic_error).
  static TypeKey Register(std::string_view name, const std::type_info& type);

  // 32-bit FNV-1a over the name's bytes.
  static constexpr std::uint32_t HashName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
    return h;
  }

 private:
  explicit TypeKey(const detail::TypeRecord* record) : record_(record) {}
  const detail::TypeRecord* record_ = nullptr;
};

}  // namespace fw

template <>
struct std::hash<fw::TypeKey> {
  size_t operator()(fw::TypeKey key) const noexcept { return key.Hash(); }
};

// Gives `Type` its registered full name. Use at global scope.
#define FW_TYPE_KEY(Type, FullName)                                                      \
  template <>                                                                            \
  struct fw::TypeName<Type> {                                                            \
    static constexpr std::string_view value = FullName;                                  \
    static inline const fw::TypeKey key = fw::TypeKey::Register(FullName, typeid(Type)); \
  }
