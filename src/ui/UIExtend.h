// Re-parenting of UI objects with a fixed set of anchor presets, which layer
// nodes and panels use. Main thread only.
#pragma once

#include "platform/engine/Transform.h"

namespace ui {

class UIExtend {
 public:
  // Anchors and pivot a child takes from AddChild; values outside the list
  // act like None.
  enum class TransformAlignment : int {
    None = 0,
    LeftTop = 1,
    CenterTop = 2,
    RightTop = 3,
    LeftMiddle = 4,
    CenterMiddle = 5,
    RightMiddle = 6,
    LeftBottom = 7,
    CenterBottom = 8,
    RightBottom = 9,
    TopStrech = 10,
    MiddleStrech = 11,
    BottomStrech = 12,
    LeftStrech = 13,
    CenterStrech = 14,
    RightStrech = 15,
    StrechStrech = 16,
  };

  // `child` becomes the last child of `parent` with its world placement kept;
  // a rectangle then takes the preset, scale 1, zero offsets and an anchored
  // position of (0.5, 0.5). A plain transform only changes its parent.
  static void AddChild(platform::engine::Transform* parent, platform::engine::Transform* child,
                       TransformAlignment alignment);
};

}  // namespace ui
