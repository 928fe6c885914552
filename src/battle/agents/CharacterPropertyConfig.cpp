/*
 * Turns an authored property list into a map by type; emplace does not overwrite, so Attack 10
 * followed by Attack 20 leaves 10.
 */
#include "battle/agents/CharacterPropertyConfig.h"

#include "battle/world/GameDebug.h"

namespace GameLogic {

std::map<AgentPropertyType, float> CharacterPropertyConfig::GetProperties() const {
  std::map<AgentPropertyType, float> map;
  for (const PropertyItem& item : properties) {
    if (!map.emplace(item.propertyType, item.value).second) {
      GameDebug::ErrorLog("CharacterPropertyConfig.GetProperties repeated property {0}",
                          static_cast<std::int32_t>(item.propertyType));
    }
  }
  return map;
}

}  // namespace GameLogic
