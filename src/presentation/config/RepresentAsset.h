// The authored recipe of a shown object (an effect, a created entity's look): the
// object template the view instantiates. Plain data that battle configs carry;
// the view's sound, scale and animation fields join it with the view features
// that read them.
#pragma once

#include <string>

#include "framework/data/ClassRegistry.h"

namespace view {

struct RepresentAsset {
  std::string objectAsset;
  // The shown object's uniform scale.
  float scale = 1.0f;

  // An object template is set.
  bool IsValid() const { return !objectAsset.empty(); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("objectAsset", self.objectAsset);
    v("scale", self.scale);
  }
};

}  // namespace view
