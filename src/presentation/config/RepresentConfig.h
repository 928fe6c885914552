// The global presentation settings that the battle's config registry reads: the
// view's height per logic depth and the oblique view rotation derived from it at
// start-up, and the object templates of the battle scene's dark mask and of
// box regions drawn for debugging. The other
// object templates of the presentation join it with the view.
#pragma once

#include <string>

#include "framework/data/ClassRegistry.h"
#include "presentation/config/RepresentAsset.h"
#include "platform/engine/EngineMath.h"

namespace view {

class RepresentConfig : public fw::JsonSerializable {
 public:
  float sceneYZratio = 0.0f;
  // Derived at start-up, never authored.
  platform::engine::Quaternion SceneYZratioR;
  // The template of the dark mask; empty when the scene has none.
  std::string darkLayer;
  // The template that draws box regions for debugging.
  std::string greenCube;
  // The death effect of agents that have none of their own.
  RepresentAsset dieVfx;
  // The hit effect of characters whose own hit effects give none.
  RepresentAsset hitVfx;
  // Frames between two steps of a hero skin merge, and the picture area a
  // hero's core skin may merge.
  int mergeSkinStepGapFrame = 0;
  float mergeSkinAreaLimit = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sceneYZratio", self.sceneYZratio);
    v("darkLayer", self.darkLayer);
    v("greenCube", self.greenCube);
    v("dieVfx", self.dieVfx);
    v("hitVfx", self.hitVfx);
    v("mergeSkinStepGapFrame", self.mergeSkinStepGapFrame);
    v("mergeSkinAreaLimit", self.mergeSkinAreaLimit);
  }
};

}  // namespace view
