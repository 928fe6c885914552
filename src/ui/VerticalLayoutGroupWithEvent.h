// A vertical layout group that raises onLayoutChange after each of its
// vertical layout passes. A component on its object; main thread only.
#pragma once

#include "platform/gui/Layout.h"
#include "platform/gui/UIEvent.h"

namespace ui {

// An event without arguments.
class LayoutChangeEvent : public platform::gui::UIEvent<> {};

class VerticalLayoutGroupWithEvent : public platform::gui::VerticalLayoutGroup {
 public:
  LayoutChangeEvent onLayoutChange;
  void SetLayoutVertical() override {
    VerticalLayoutGroup::SetLayoutVertical();
    onLayoutChange.Invoke();
  }
};

}  // namespace ui
