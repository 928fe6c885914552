// One-shot fits of a rectangle to the screen's aspect ratio, made at the
// first update where the rectangle and the sizes they divide by are above 0:
// ScaleByScreenFitter scales it, SizeByScreenFitter resizes it. A fitter
// that has fitted never fits again; it disables itself unless ToRescale is
// set. Components on their objects; main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineMath.h"
#include "platform/gui/RectTransform.h"

namespace ui {

class ScaleByScreenFitter : public platform::engine::Component {
 public:
  platform::engine::Vector2 ReferenceResolution{1920, 1080};
  bool ToRescale = false;
  bool m_Done = false;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_RectTfm;

 protected:
  void Update() override;
};

class SizeByScreenFitter : public platform::engine::Component {
 public:
  // Lowest and highest allowed ratio.
  platform::engine::Vector2 HorizRatioRange{1, 1};
  // A component of 0 or less: the rectangle's own size delta.
  platform::engine::Vector2 ReferenceSize{0, 0};
  bool FullScreen = true;
  bool ToRescale = false;
  bool m_Done = false;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_RectTfm;

 protected:
  void Update() override;
};

}  // namespace ui
