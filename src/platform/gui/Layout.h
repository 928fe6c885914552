// Automatic layout. Layout elements say their minimum, preferred and
// flexible sizes (virtual inputs, computed children first); controllers set
// the rects (virtual passes, parents first): the horizontal pass of the whole
// tree, then the vertical one. Horizontal and vertical layout groups place
// their active, not ignoring children in sibling order, anchored top-left and
// placed by insets, with padding, spacing, alignment and the control and
// force-expand flags (on by default); LayoutElement overrides a child's
// sizes; ContentSizeFitter sizes its own rect. Rebuilds run at the end of the
// frame for what was marked, or at once by ForceRebuildLayoutImmediate.
// Components on their objects; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/ILayoutElement.h"

namespace platform::gui {

class RectTransform;

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

// What the layout reads of an object's elements.
class LayoutUtility {
 public:
  // axis 0: width, 1: height.
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
};

struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public engine::Component, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  void SetDirty();

  std::string ReportState() const override;

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
  // The children that take part, in sibling order (refreshed by each call).
  const std::vector<RectTransform*>& rectChildren() const;
  RectTransform* rectTransform() const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);

 private:
  mutable std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;

  std::string ReportState() const override;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool childForceExpand, float& min,
                     float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class LayoutElement : public engine::Component, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minWidthValue = -1;
  float minHeightValue = -1;
  float preferredWidthValue = -1;
  float preferredHeightValue = -1;
  float flexibleWidthValue = -1;
  float flexibleHeightValue = -1;
  int priority = 1;

  float minWidth() const override { return minWidthValue; }
  float preferredWidth() const override { return preferredWidthValue; }
  float flexibleWidth() const override { return flexibleWidthValue; }
  float minHeight() const override { return minHeightValue; }
  float preferredHeight() const override { return preferredHeightValue; }
  float flexibleHeight() const override { return flexibleHeightValue; }
  int layoutPriority() const override { return priority; }

  std::string ReportState() const override;
};

class ContentSizeFitter : public engine::Component, public ILayoutController {
 public:
  enum class FitMode : int { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  std::string ReportState() const override;

 protected:
  void OnEnable() override;

 private:
  void Fit(int axis);
};

class LayoutRebuilder {
 public:
  // The four passes over `rect`'s subtree now.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace platform::gui
