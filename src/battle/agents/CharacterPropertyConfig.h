// The authored fight properties of a character: a list of property values,
// turned into the map an agent config carries. Plain data; main thread only.
#pragma once

#include <map>
#include <vector>

#include "battle/agents/FightPropertyBehavior.h"

namespace GameLogic {

struct CharacterPropertyConfig {
  struct PropertyItem {
    AgentPropertyType propertyType = AgentPropertyType::None;
    float value = 0.0f;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("propertyType", self.propertyType);
      v("value", self.value);
    }
  };

  std::vector<PropertyItem> properties;

  // A new map; a type listed twice is a configuration error: the later entry
  // is logged and left out.
  std::map<AgentPropertyType, float> GetProperties() const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("properties", self.properties);
  }
};

}  // namespace GameLogic
