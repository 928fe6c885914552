/*
 * Resolves a recipe reference, from its own asset or the context's variable configs, to a pointer
 * at the recipe inside that asset.
 */
#include "battle/world/EntityObjectConfig.h"

#include "battle/context/InvokeContext.h"

namespace GameLogic {

std::shared_ptr<const EntityObjectConfig> EntityObjectConfigReference::GetObjectConfig(
    const InvokeContext& context) const {
  std::shared_ptr<EntityObjectConfigAsset> asset;
  if (variableIndex <= 0) {
    asset = configAsset.shared();
  } else {
    VariableConfigContext variables;
    if (!context.GetData(variables)) return nullptr;
    asset = variables.GetConfig<EntityObjectConfigAsset>(variableIndex);
  }
  if (!asset) return nullptr;
  // Aliasing pointer: it addresses the member but shares the asset's ownership count.
  return std::shared_ptr<const EntityObjectConfig>(asset, &asset->entityObject);
}

}  // namespace GameLogic
