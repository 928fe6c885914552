// What a component on a UI object says about its size to the layout: minimum,
// preferred and flexible sizes per axis, worked out in the calculation passes.
// Components that are not layout classes themselves (texts) implement it too.
#pragma once

namespace platform::gui {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  // -1: not given (the next element on the object, or 0, decides).
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  // The higher answers first.
  virtual int layoutPriority() const { return 0; }
};

}  // namespace platform::gui
