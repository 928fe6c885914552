// The visual played over a region by an area action, in least form: the object
// template and how long it shows. Plain data that area actions carry; the view
// plays it over the region it is given.
#pragma once

#include "framework/data/ClassRegistry.h"
#include "presentation/config/RepresentAsset.h"

namespace view {

struct RegionVfx {
  RepresentAsset asset;
  // Seconds; 0 or less leaves the release to the effect itself.
  float duration = 0.0f;

  bool IsValid() const { return asset.IsValid(); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("asset", self.asset);
    v("duration", self.duration);
  }
};

}  // namespace view
