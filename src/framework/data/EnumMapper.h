// Conversion of an enumeration member's exact name to the member, each name's
// result cached after its first conversion. An enumeration takes part by
// specialising EnumMembers with its name table:
//
//   template <> struct fw::EnumMembers<Mode> {
//     static constexpr std::array<std::pair<std::string_view, Mode>, 2> value{{{"Idle", Mode::Idle}, {"Run", Mode::Run}}};
//   };
//
// EnumMapper<T>::Instance() is the process-wide mapper of T. Main thread only; the
// map is built by the first lookup and not locked.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "framework/Singleton.h"

namespace fw {

template <class T>
struct EnumMembers;

template <class T>
class StringToEnumMapping {
 public:
  // True and the member named exactly `key`; otherwise false and m_Default (the
  // enumeration's zero value). Other letter case, numbers and lists are refused.
  bool TryGetEnum(std::string_view key, T& val) {
    if (!m_Map) Build();
    val = m_Default;
    if (!m_Map) return false;
    auto it = m_Map->find(key);
    if (it == m_Map->end()) return false;
    if (!it->second.Parse) it->second = Info{Convert(key), true};
    val = it->second.EnumValue;
    return true;
  }
  T GetEnum(std::string_view key, T defaults) {
    T val;
    return TryGetEnum(key, val) ? val : defaults;
  }

 protected:
  StringToEnumMapping() = default;

 private:
  struct Info {
    T EnumValue;
    bool Parse;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };

  void Build() {
    const auto& members = EnumMembers<T>::value;
    if (members.empty()) return;
    m_Map.emplace();
    m_Map->reserve(members.size());
    for (const auto& member : members) m_Map->emplace(std::string(member.first), Info{m_Default, false});
  }
  // Only names from the table reach here, so the conversion always finds one.
  static T Convert(std::string_view key) {
    for (const auto& member : EnumMembers<T>::value)
      if (member.first == key) return member.second;
    return T{};
  }

  std::optional<std::unordered_map<std::string, Info, NameHash, std::equal_to<>>> m_Map;
  T m_Default{};
};

template <class T>
class EnumMapper : public StringToEnumMapping<T>, public Singleton<EnumMapper<T>> {
 public:
  EnumMapper() = default;
};

}  // namespace fw
