// The authored element table: per element, the element it restrains and the
// passive ability that expresses it. A lookup read by content; nothing in the
// battle's own rules reads it. Main thread only.
#pragma once

#include <vector>

#include "battle/agents/AgentConfig.h"
#include "config/GameConfigAsset.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {

struct ElementAttributeConfig {
  ElementAttribute element = ElementAttribute::None;
  ElementAttribute restraintElement = ElementAttribute::None;
  // The element's passive ability. PassiveAbilityConfigAsset must be complete
  // where the JSON form is instantiated.
  fw::AssetRef<PassiveAbilityConfigAsset> effect;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("element", self.element);
    v("restraintElement", self.restraintElement);
    v("effect", self.effect);
  }
};

class ElementAttributeConfigAsset : public GameConfigAsset {
 public:
  std::vector<ElementAttributeConfig> elementAttributes;

  // The first entry for the element, or null.
  const ElementAttributeConfig* GetElementAttributeConfig(ElementAttribute element) const;
  // None when the element has no entry.
  ElementAttribute GetRestraintElement(ElementAttribute element) const;
  // The element that restrains the given one; None when none does.
  ElementAttribute GetBeRestraintElement(ElementAttribute element) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    GameConfigAsset::JsonFields(self, v);
    v("elementAttributes", self.elementAttributes);
  }
};

}  // namespace GameLogic
