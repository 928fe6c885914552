// Screen points onto rectangles through a camera view taken once, for a
// caller that maps a world point to the screen and back onto a canvas with
// the same camera: the same answers as RectTransformUtility's, without
// reading the camera's placement again for each step.
#pragma once

#include "platform/engine/CameraView.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const engine::CameraView& view,
                                        Vector2& local);

}  // namespace platform::gui
