// The authored recipe of a shown object (an effect, a created entity's look): the
// object template the view instantiates, its scale and the sound posted with
// each instance. Plain data that battle configs carry; making and releasing
// instances is the view's (RepresentWorld::CreateRepresentObject).
#pragma once

#include <string>

#include "framework/data/ClassRegistry.h"

namespace view {

struct RepresentAsset {
  std::string objectAsset;
  // The shown object's uniform scale; 0 and 1 leave the template's.
  float scale = 1.0f;
  // Posted on each instance; may be empty.
  std::string audio;
  // The sound loops: "_Loop" is appended on creation, "_Stop" on release.
  bool loopAudio = false;

  // An object template is set.
  bool IsValid() const { return !objectAsset.empty(); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("objectAsset", self.objectAsset);
    v("scale", self.scale);
    v("audio", self.audio);
    v("loopAudio", self.loopAudio);
  }
};

}  // namespace view
