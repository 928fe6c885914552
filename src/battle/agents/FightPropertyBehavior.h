// The fight properties of one agent: for each property type a base value (set
// from the agent's configuration), an addition (changed by effects, buffs,
// actions and scripts) and an optional lock at a fixed value. Every battle
// formula reads a property through GetProperty. The table keeps the order in
// which types were first stored, so its dump reads the same in every run. The
// one listener is told after each base or addition change. A plain object
// owned by its agent; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "framework/events/Delegate.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

// 11 is not used.
enum class AgentPropertyType : std::int32_t {
  None = 0,
  MaxHp = 1,
  Attack = 2,
  Defense = 3,
  DefensePenetration = 4,
  DefensePenetrationResist = 5,
  CritRate = 6,
  CritDefRate = 7,
  CritDamage = 8,
  Bloodsucking = 9,
  HpRecover = 10,
  HitRate = 12,
  DodgeRate = 13,
  CritDamageDef = 14,
  MaxMp = 15,
  MpRecover = 16,
  CoolDownSpeed = 17,
  RuduceManaCostRate = 18,
  FinalDamageRate = 19,
  FinalReduceDamageRate = 20,
  AttackSpeed = 21,
  MoveSpeed = 22,
  StiffRate = 23,
  ResisStiffRate = 24,
  ResisRepel = 25,
  GetTreatmentAdditionRate = 26,
  RapidlyRate = 27,
  AttackInterval = 28,
  AngerRecovery = 29,
  TreatmentAdditionRate = 30,
  DamageCoefficientRate = 31,
  NormalAttackDamageRate = 32,
  NormalAttackRangeRate = 33,
  ArmorDamageRate = 100,
  RangeDamageRate = 101,
};

// The member name; the number as text for a value that names no member.
std::string_view PropertyTypeName(AgentPropertyType type);
// Every member in value order, for the script table.
const std::vector<std::pair<std::string_view, AgentPropertyType>>& PropertyTypeMembers();

enum class PropertyCalcType : std::int32_t {
  // The value is an amount.
  Absolute = 0,
  // The value is a factor of the property's base value.
  Percentage = 1,
};

struct AgentProperty {
  float baseValue = 0.0f;
  float additionValue = 0.0f;
  bool lockedValue = false;
  float lockValue = 0.0f;

  AgentProperty() = default;
  explicit AgentProperty(float base) : baseValue(base) {}

  float Value() const { return lockedValue ? lockValue : baseValue + additionValue; }
  // Both round to 2 decimals; the table's own operations store values unrounded.
  void SetBaseValue(float v);
  void AddAdditioneValue(float v);
};

// One change of one property, as effects and scripts describe it.
struct AddPropertyArg : platform::lua::ScriptObject {
  PropertyCalcType calcType = PropertyCalcType::Absolute;
  AgentPropertyType propertyType = AgentPropertyType::None;
  float value = 0.0f;

  static std::vector<AddPropertyArg> CreateList() { return {}; }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("calcType", self.calcType);
    v("propertyType", self.propertyType);
    v("value", self.value);
  }
  static void AddPropertyToList(std::vector<AddPropertyArg>& list, PropertyCalcType calcType,
                                AgentPropertyType propertyType, float value);
};

// The authored form of a property change: its amount is a number evaluated in
// the context the change is made in.
struct AddPropertyConfig {
  PropertyCalcType calcType = PropertyCalcType::Absolute;
  AgentPropertyType propertyType = AgentPropertyType::None;
  FloatValueSelector value;

  // The change with its amount evaluated in `context`.
  AddPropertyArg ToArg(const InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("calcType", self.calcType);
    v("propertyType", self.propertyType);
    v("value", self.value);
  }
};

struct FightPropertyItem {
  AgentPropertyType type = AgentPropertyType::None;
  float value = 0.0f;
};

class FightPropertyBehavior : public platform::lua::ScriptObject {
 public:
  using Entry = std::pair<AgentPropertyType, AgentProperty>;
  // (type, the stored record, the value before the change). A handler may change
  // the table; the record it got then stays valid only until the next new type.
  using UpdateHandler = fw::Delegate<void(AgentPropertyType, AgentProperty&, float)>;

  // The table is the simulation's alone, so its list takes no lock: every
  // buff and effect that adds a property passes here twice.
  fw::LocalMulticastDelegate<void(AgentPropertyType, AgentProperty&, float)> OnPropertyUpdateEvent;

  float GetProperty(AgentPropertyType type, float defultValue = 0.0f) const;
  // The value truncated toward zero (NaN and out-of-range values give the
  // smallest int); `defultValue` when missing.
  std::int32_t GetPropertyInt(AgentPropertyType type, std::int32_t defultValue = 0) const;
  float GetBaseProperty(AgentPropertyType type, float defultValue = 0.0f) const;
  bool HasProperty(AgentPropertyType type) const { return Find(type) != nullptr; }

  void SetProperty(AgentPropertyType type, float baseValue);
  void AddPropertyValue(AgentPropertyType type, float value);
  // Adds the resolved amount and returns it.
  float AddPropertyValue(const AddPropertyArg& arg);
  FightPropertyItem GetFightProperty(const AddPropertyArg& arg) const;
  float AddPropertyValue(const AddPropertyConfig& config, const InvokeContext& context) {
    return AddPropertyValue(config.ToArg(context));
  }
  FightPropertyItem GetFightProperty(const AddPropertyConfig& config, const InvokeContext& context) const {
    return GetFightProperty(config.ToArg(context));
  }
  void LockValue(AgentPropertyType type, float value);
  void UnLockValue(AgentPropertyType type);

  // The stored properties in the order their types were first stored.
  const std::vector<Entry>& property() const { return m_property; }
  void SetPropertyTable(std::vector<Entry> table);

 private:
  // Types below this are found through the index; others by a walk.
  static constexpr std::uint32_t kIndexedTypes = 128;

  // The first record of the type, as a walk of the table finds it.
  const AgentProperty* Find(AgentPropertyType type) const {
    const auto index = static_cast<std::uint32_t>(type);
    if (index >= kIndexedTypes) return FindUnindexed(type);
    const std::uint16_t at = m_index[index];
    if (at == 0) return nullptr;
    if (at == kPastIndex) return FindUnindexed(type);
    return &m_property[at - 1].second;
  }
  // The index entry of the record at `place` (from 0).
  static std::uint16_t IndexEntry(std::size_t place) {
    return place + 1 < kPastIndex ? static_cast<std::uint16_t>(place + 1) : kPastIndex;
  }
  const AgentProperty* FindUnindexed(AgentPropertyType type) const;
  // The stored record, made as a zero record at the end when missing.
  AgentProperty& Obtain(AgentPropertyType type);
  float Amount(const AddPropertyArg& arg) const;
  void Reindex();

  std::vector<Entry> m_property;
  // One more than the place in m_property of each indexed type's first
  // record, 0 for none, kPastIndex for a place too far for the entry (found
  // by a walk). Only Obtain and SetPropertyTable change the table, and both
  // keep this in step; every formula reads a property, so the look-up must
  // not walk the table. Two bytes an entry: the common types' entries share
  // a cache line.
  static constexpr std::uint16_t kPastIndex = 0xFFFF;
  std::array<std::uint16_t, kIndexedTypes> m_index{};
};

}  // namespace GameLogic
