// The body-element configuration asset of hero body composition. The battle's
// global config only holds it; its content belongs to the body subsystem.
#pragma once

#include "framework/data/ClassRegistry.h"

namespace body {

class BodyConfigAsset : public fw::JsonSerializable {
 public:
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace body
