/*
 * Stores an entity's fight properties as a list of type and record pairs, with a side index that
 * gives the list position for types below a fixed bound. Reads fall back to the caller's default
 * when a type has no record, while writes create the record on demand. Changes of base or added
 * value raise the update event with the value from before; locking, unlocking and replacing the
 * whole table do not.
 */
#include "battle/agents/FightPropertyBehavior.h"

#include "battle/world/MemberName.h"

#include "framework/math/FloatUtil.h"

namespace GameLogic {

const std::vector<std::pair<std::string_view, AgentPropertyType>>& PropertyTypeMembers() {
  using T = AgentPropertyType;
  static const std::vector<std::pair<std::string_view, AgentPropertyType>> kMembers{
      {"None", T::None},
      {"MaxHp", T::MaxHp},
      {"Attack", T::Attack},
      {"Defense", T::Defense},
      {"DefensePenetration", T::DefensePenetration},
      {"DefensePenetrationResist", T::DefensePenetrationResist},
      {"CritRate", T::CritRate},
      {"CritDefRate", T::CritDefRate},
      {"CritDamage", T::CritDamage},
      {"Bloodsucking", T::Bloodsucking},
      {"HpRecover", T::HpRecover},
      {"HitRate", T::HitRate},
      {"DodgeRate", T::DodgeRate},
      {"CritDamageDef", T::CritDamageDef},
      {"MaxMp", T::MaxMp},
      {"MpRecover", T::MpRecover},
      {"CoolDownSpeed", T::CoolDownSpeed},
      {"RuduceManaCostRate", T::RuduceManaCostRate},
      {"FinalDamageRate", T::FinalDamageRate},
      {"FinalReduceDamageRate", T::FinalReduceDamageRate},
      {"AttackSpeed", T::AttackSpeed},
      {"MoveSpeed", T::MoveSpeed},
      {"StiffRate", T::StiffRate},
      {"ResisStiffRate", T::ResisStiffRate},
      {"ResisRepel", T::ResisRepel},
      {"GetTreatmentAdditionRate", T::GetTreatmentAdditionRate},
      {"RapidlyRate", T::RapidlyRate},
      {"AttackInterval", T::AttackInterval},
      {"AngerRecovery", T::AngerRecovery},
      {"TreatmentAdditionRate", T::TreatmentAdditionRate},
      {"DamageCoefficientRate", T::DamageCoefficientRate},
      {"NormalAttackDamageRate", T::NormalAttackDamageRate},
      {"NormalAttackRangeRate", T::NormalAttackRangeRate},
      {"ArmorDamageRate", T::ArmorDamageRate},
      {"RangeDamageRate", T::RangeDamageRate},
  };
  return kMembers;
}

std::string_view PropertyTypeName(AgentPropertyType type) { return MemberName(PropertyTypeMembers(), type); }

// Rounds to two decimals, so 1.237 is stored as 1.24. FightPropertyBehavior's own setters write
// the fields directly and skip this rounding.
void AgentProperty::SetBaseValue(float v) { baseValue = fw::FloatUtil::Round(v, 2); }

// Each step is rounded before it is added, not the sum: adding 0.004 twice leaves the value
// unchanged.
void AgentProperty::AddAdditioneValue(float v) { additionValue += fw::FloatUtil::Round(v, 2); }

void AddPropertyArg::AddPropertyToList(std::vector<AddPropertyArg>& list, PropertyCalcType calcType,
                                       AgentPropertyType propertyType, float value) {
  // Appends without merging, so a type already in the list gets a second entry.
  AddPropertyArg arg;
  arg.calcType = calcType;
  arg.propertyType = propertyType;
  arg.value = value;
  list.push_back(arg);
}

const AgentProperty* FightPropertyBehavior::FindUnindexed(AgentPropertyType type) const {
  for (const Entry& entry : m_property) {
    if (entry.first == type) return &entry.second;
  }
  return nullptr;
}

// Creating a record may reallocate the list, so a reference from an earlier call must not be used
// after another type is obtained.
AgentProperty& FightPropertyBehavior::Obtain(AgentPropertyType type) {
  if (const AgentProperty* found = Find(type)) return const_cast<AgentProperty&>(*found);
  AgentProperty& made = m_property.emplace_back(type, AgentProperty()).second;
  const auto index = static_cast<std::uint32_t>(type);
  // The unsigned cast turns a negative type into a huge number, so one test keeps both ends out of
  // the array. Types outside it are still stored, without an index entry.
  if (index < kIndexedTypes) m_index[index] = IndexEntry(m_property.size() - 1);
  return made;
}

void FightPropertyBehavior::SetPropertyTable(std::vector<Entry> table) {
  m_property = std::move(table);
  // The old positions mean nothing in the new table, so the index is rebuilt before any look-up.
  Reindex();
}

void FightPropertyBehavior::Reindex() {
  m_index.fill(0);
  // The decrement sits in the test because `at` is unsigned: three records are visited as 2, 1, 0,
  // and an empty table skips the loop.
  for (std::size_t at = m_property.size(); at-- > 0;) {
    const auto index = static_cast<std::uint32_t>(m_property[at].first);
    // From the back, so that a type stored twice finds its first record.
    if (index < kIndexedTypes) m_index[index] = IndexEntry(at);
  }
}

float FightPropertyBehavior::GetProperty(AgentPropertyType type, float defultValue) const {
  const AgentProperty* found = Find(type);
  return found ? found->Value() : defultValue;
}

std::int32_t FightPropertyBehavior::GetPropertyInt(AgentPropertyType type, std::int32_t defultValue) const {
  const AgentProperty* found = Find(type);
  // Drops the fraction, so 3.9 reads as 3.
  return found ? fw::FloatUtil::TruncateToInt(found->Value()) : defultValue;
}

float FightPropertyBehavior::GetBaseProperty(AgentPropertyType type, float defultValue) const {
  const AgentProperty* found = Find(type);
  return found ? found->baseValue : defultValue;
}

void FightPropertyBehavior::SetProperty(AgentPropertyType type, float baseValue) {
  // Read before the write, and 0 when the type has no record yet. The event is raised even if the
  // value stays the same.
  const float old = GetProperty(type, 0.0f);
  AgentProperty& record = Obtain(type);
  record.baseValue = baseValue;
  OnPropertyUpdateEvent.Invoke(type, record, old);
}

void FightPropertyBehavior::AddPropertyValue(AgentPropertyType type, float value) {
  const float old = GetProperty(type, 0.0f);
  AgentProperty& record = Obtain(type);
  record.additionValue += value;
  OnPropertyUpdateEvent.Invoke(type, record, old);
}

AddPropertyArg AddPropertyConfig::ToArg(const InvokeContext& context) const {
  AddPropertyArg arg;
  arg.calcType = calcType;
  arg.propertyType = propertyType;
  // Evaluates the configured value in this context, so the argument carries a plain number from
  // here on.
  arg.value = value.GetFloat(context);
  return arg;
}

float FightPropertyBehavior::Amount(const AddPropertyArg& arg) const {
  // A percentage is a fraction of the base value alone: 0.1 on a base of 200 gives 20, whatever
  // was added before, so bonuses do not compound. Without a record the result is 0.
  if (arg.calcType == PropertyCalcType::Percentage) return arg.value * GetBaseProperty(arg.propertyType, 0.0f);
  return arg.value;
}

float FightPropertyBehavior::AddPropertyValue(const AddPropertyArg& arg) {
  const float amount = Amount(arg);
  AddPropertyValue(arg.propertyType, amount);
  // Returns the resolved amount, since working out the percentage again after a base change would
  // give another number.
  return amount;
}

FightPropertyItem FightPropertyBehavior::GetFightProperty(const AddPropertyArg& arg) const {
  return {arg.propertyType, Amount(arg)};
}

void FightPropertyBehavior::LockValue(AgentPropertyType type, float value) {
  // Creates the record if needed, so a type can be locked before it has a value. Base and added
  // values stay untouched underneath.
  AgentProperty& record = Obtain(type);
  record.lockedValue = true;
  record.lockValue = value;
}

void FightPropertyBehavior::UnLockValue(AgentPropertyType type) {
  // Goes through the whole list, so a type stored twice is unlocked in both records; a missing
  // type is not created.
  for (Entry& entry : m_property) {
    if (entry.first != type) continue;
    entry.second.lockedValue = false;
    entry.second.lockValue = 0.0f;
  }
}

}  // namespace GameLogic
