/*
 * Answers questions about which element restrains which by scanning the authored entries in order,
 * so the first match wins when entries repeat.
 */
#include "battle/agents/ElementAttributeConfigAsset.h"

namespace GameLogic {

const ElementAttributeConfig* ElementAttributeConfigAsset::GetElementAttributeConfig(ElementAttribute element) const {
  for (const ElementAttributeConfig& entry : elementAttributes) {
    if (entry.element == element) return &entry;
  }
  return nullptr;
}

// A missing entry and an entry that restrains nothing both read as None.
ElementAttribute ElementAttributeConfigAsset::GetRestraintElement(ElementAttribute element) const {
  const ElementAttributeConfig* entry = GetElementAttributeConfig(element);
  return entry ? entry->restraintElement : ElementAttribute::None;
}

// The reverse lookup: if fire and wood entries both name the same restrained element, the earlier
// one is returned.
ElementAttribute ElementAttributeConfigAsset::GetBeRestraintElement(ElementAttribute element) const {
  for (const ElementAttributeConfig& entry : elementAttributes) {
    if (entry.restraintElement == element) return entry.element;
  }
  return ElementAttribute::None;
}

}  // namespace GameLogic
