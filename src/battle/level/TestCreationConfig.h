// An authored list of test creations: which character to make, with which
// properties, in which camp, when and where. Kept so that such assets read and
// write back whole; no operation of the battle reads it. Plain data; main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/data/ClassRegistry.h"
#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"

namespace GameLogic {

class TestCreationConfig : public fw::JsonSerializable {
 public:
  struct Item {
    std::string character;
    std::string property;
    std::int32_t camp = 0;
    float time = 0.0f;
    platform::engine::Vector2 pos;
    fw::rotation2 rotate;
    std::uint32_t id = 0;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("character", self.character);
      v("property", self.property);
      v("camp", self.camp);
      v("time", self.time);
      v("pos", self.pos);
      v("rotate", self.rotate);
      v("id", self.id);
    }
  };

  bool trimFirstTime = true;
  std::vector<Item> items;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("trimFirstTime", self.trimFirstTime);
    v("items", self.items);
  }
};

}  // namespace GameLogic
