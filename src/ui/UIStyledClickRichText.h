// Reports which link of a styled text was clicked: the link's text goes to
// the engine's log. A component beside the text; main thread only.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Widgets.h"

namespace ui {

class UIStyledClickRichText : public platform::engine::Component, public platform::gui::IPointerClickHandler {
 public:
  platform::engine::ObjectRef<platform::gui::StyledText> text;

  void OnPointerClick(platform::gui::PointerEventData& eventData) override;

 protected:
  void Awake() override {
    if (!text) text = GetComponent<platform::gui::StyledText>();
  }
};

}  // namespace ui
