// The snapping ("magnetic") scroll container that nested scroll views hand
// their cross-axis drags to. No such container ships: this declares its kind
// (a scroll view that also takes pointer-down and pointer-up) so that the
// children's search finds it and the event system reaches its six handlers.
// Component; main thread only.
#pragma once

#include "platform/gui/Widgets.h"

namespace platform::gui {

class MagneticScrollRect : public ScrollRect, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData&) override {}
  void OnPointerUp(PointerEventData&) override {}
};

}  // namespace platform::gui
