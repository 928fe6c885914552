/*
 * Names the weapon types, sorts arm categories into melee and remote, and reads and writes the map
 * from arm category to character config. In JSON that map is two parallel lists, where the key and
 * value at one position form a pair.
 */
#include "battle/agents/AgentConfig.h"

#include "battle/world/MemberName.h"

namespace GameLogic {

const std::vector<std::pair<std::string_view, WeaponType>>& WeaponTypeMembers() {
  using W = WeaponType;
  static const std::vector<std::pair<std::string_view, WeaponType>> kMembers{
      {"None", W::None},   {"Sword", W::Sword}, {"Claymore", W::Claymore}, {"Axe", W::Axe},
      {"Arrow", W::Arrow}, {"Wand", W::Wand},   {"Rifle", W::Rifle}};
  return kMembers;
}

std::string_view WeaponTypeName(WeaponType type) { return MemberName(WeaponTypeMembers(), type); }

// WeaponType::None is neither melee nor remote, so a false here does not imply IsRemote.
bool ArmCategoryUtil::IsMelee(ArmCategory category) {
  const WeaponType w = category.weaponType;
  return w == WeaponType::Sword || w == WeaponType::Claymore || w == WeaponType::Axe;
}

bool ArmCategoryUtil::IsRemote(ArmCategory category) {
  const WeaponType w = category.weaponType;
  return w == WeaponType::Arrow || w == WeaponType::Wand || w == WeaponType::Rifle;
}

nlohmann::json ArmConfigMap::WriteJson() const {
  // The pre-write step runs on a copy because this method is const.
  ArmConfigMap copy = *this;
  copy.OnBeforeSerialize();
  return nlohmann::json{{"keys", fw::json_detail::ToJson(copy.keys)}, {"values", fw::json_detail::ToJson(copy.values)}};
}

void ArmConfigMap::ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
  if (!in.is_object()) fw::json_detail::WrongKind(path, "object");
  fw::json_detail::Reader reader{in, path};
  reader("keys", keys);
  reader("values", values);
  // Three keys with two values cannot be paired, so both lists are emptied before the error is
  // reported.
  if (keys.size() != values.size()) {
    keys.clear();
    values.clear();
    fw::json_detail::WrongKind(path, "pair of lists of one length");
  }
  OnAfterDeserialize();
}

std::string ArmCategoryConfigAssets::GetAgentUIAsset(ArmCategory category) const {
  const fw::AssetRef<CharacterConfig>* character = armConfigs.Find(category);
  // An unmapped category, an unresolved character or a missing represent config each gives an
  // empty string.
  if (!character || !*character || !(*character)->agentRepresentConfig) return {};
  return (*character)->agentRepresentConfig->objectAssetUI;
}

}  // namespace GameLogic
