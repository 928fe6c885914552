/*
 * Builds the stage map and, in the init stage, turns a comma-separated setting into the address
 * list that URLSelector ranks. Creating a stage does not enter it.
 */
#include "resources/patch/PatchManager.h"

#include <sstream>

#include "platform/engine/Debug.h"
#include "resources/AppServices.h"
#include "resources/patch/URLSelector.h"

namespace res::patch {

void InitStage::OnEnter() {
  const std::string setting = AppServices::Get().GetString("", kAddressesSetting);
  std::vector<std::string> addresses;
  std::stringstream in(setting);
  for (std::string address; std::getline(in, address, ',');) {
    const auto first = address.find_first_not_of(" \t");
    const auto last = address.find_last_not_of(" \t");
    // Trims blanks and skips empty items: " one , ,two" yields "one" and "two".
    if (first != std::string::npos) addresses.push_back(address.substr(first, last - first + 1));
  }
  if (addresses.empty()) {
    platform::engine::Debug::LogWarning(std::string("no patch servers: the setting \"") + kAddressesSetting +
                                        "\" lists none");
  }
  // An empty list is passed on too: it clears the earlier selection and starts no ping.
  URLSelector::SetURLs(addresses, 5, [] {});
}

void PatchManager::OnEnter() {
  m_PatchStageMap.emplace(EStageType::InitStage, std::make_unique<InitStage>());
  m_PatchStageMap.emplace(EStageType::VersionStage, std::make_unique<VersionStage>());
}

}  // namespace res::patch
