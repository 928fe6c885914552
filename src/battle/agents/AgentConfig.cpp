#include "battle/agents/AgentConfig.h"

#include <string>

namespace GameLogic {

std::string_view WeaponTypeName(WeaponType type) {
  switch (type) {
    case WeaponType::None:
      return "None";
    case WeaponType::Sword:
      return "Sword";
    case WeaponType::Claymore:
      return "Claymore";
    case WeaponType::Axe:
      return "Axe";
    case WeaponType::Arrow:
      return "Arrow";
    case WeaponType::Wand:
      return "Wand";
    case WeaponType::Rifle:
      return "Rifle";
  }
  thread_local std::string number;
  number = std::to_string(static_cast<std::int32_t>(type));
  return number;
}

bool ArmCategoryUtil::IsMelee(ArmCategory category) {
  const WeaponType w = category.weaponType;
  return w == WeaponType::Sword || w == WeaponType::Claymore || w == WeaponType::Axe;
}

bool ArmCategoryUtil::IsRemote(ArmCategory category) {
  const WeaponType w = category.weaponType;
  return w == WeaponType::Arrow || w == WeaponType::Wand || w == WeaponType::Rifle;
}

nlohmann::json ArmConfigMap::WriteJson() const {
  ArmConfigMap copy = *this;
  copy.OnBeforeSerialize();
  return nlohmann::json{{"keys", fw::json_detail::ToJson(copy.keys)}, {"values", fw::json_detail::ToJson(copy.values)}};
}

void ArmConfigMap::ReadJson(const nlohmann::json& in, std::string_view path) {
  if (!in.is_object()) fw::json_detail::WrongKind(path, "object");
  fw::json_detail::Reader reader{in, path};
  reader("keys", keys);
  reader("values", values);
  if (keys.size() != values.size()) {
    keys.clear();
    values.clear();
    fw::json_detail::WrongKind(path, "pair of lists of one length");
  }
  OnAfterDeserialize();
}

std::string ArmCategoryConfigAssets::GetAgentUIAsset(ArmCategory category) const {
  const fw::AssetRef<CharacterConfig>* character = armConfigs.Find(category);
  if (!character || !*character || !(*character)->agentRepresentConfig) return {};
  return (*character)->agentRepresentConfig->objectAssetUI;
}

}  // namespace GameLogic
