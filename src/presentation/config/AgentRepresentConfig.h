// An agent's authored view configuration, carried by its character config and
// read by the battle for view hooks. Plain data; the view fields that the
// battle reads arrive with the view features that use them.
#pragma once

#include <string>

#include "battle/config/GameConfigAsset.h"

namespace view {

class AgentRepresentConfig : public GameLogic::GameConfigAsset {
 public:
  // The object template of the agent's portrait in the UI.
  std::string objectAssetUI;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("objectAssetUI", self.objectAssetUI);
  }
};

}  // namespace view
