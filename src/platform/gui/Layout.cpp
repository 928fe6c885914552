#include "platform/gui/Layout.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/gui/CanvasUpdate.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

using engine::GameObject;
using engine::ShortestNumber;

namespace {

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// The answer of the enabled element with the highest priority that gives
// one (a tie goes to the larger value); `fallback` when none does.
template <class Get>
float LayoutProperty(const RectTransform& rect, Get get, float fallback) {
  thread_local std::vector<engine::Component*> components;
  rect.gameObject()->GetAllComponents(components);
  float value = fallback;
  int best = -1 << 30;
  for (engine::Component* component : components) {
    ILayoutElement* element = engine::detail::ComponentCast<ILayoutElement>(component);
    if (!element || !component->isActiveAndEnabled()) continue;
    const float answer = get(*element);
    if (answer < 0) continue;
    const int priority = element->layoutPriority();
    if (priority > best) {
      value = answer;
      best = priority;
    } else if (priority == best && answer > value) {
      value = answer;
    }
  }
  return value;
}

// The three sizes of one axis in a single walk over the components, each
// chosen as LayoutProperty chooses it.
void LayoutSizes(const RectTransform& rect, int axis, float& min, float& preferred, float& flexible) {
  thread_local std::vector<engine::Component*> components;
  rect.gameObject()->GetAllComponents(components);
  struct Pick {
    float value = 0;
    int best = -1 << 30;
    void Offer(float answer, int priority) {
      if (answer < 0) return;
      if (priority > best) {
        value = answer;
        best = priority;
      } else if (priority == best && answer > value) {
        value = answer;
      }
    }
  } pickMin, pickPreferred, pickFlexible;
  for (engine::Component* component : components) {
    ILayoutElement* element = engine::detail::ComponentCast<ILayoutElement>(component);
    if (!element || !component->isActiveAndEnabled()) continue;
    const int priority = element->layoutPriority();
    pickMin.Offer(axis == 0 ? element->minWidth() : element->minHeight(), priority);
    pickPreferred.Offer(axis == 0 ? element->preferredWidth() : element->preferredHeight(), priority);
    pickFlexible.Offer(axis == 0 ? element->flexibleWidth() : element->flexibleHeight(), priority);
  }
  min = pickMin.value;
  preferred = std::max(min, pickPreferred.value);
  flexible = pickFlexible.value;
}

bool Ignores(const GameObject& object) {
  thread_local std::vector<LayoutElement*> elements;
  object.GetComponents<LayoutElement>(elements);
  for (LayoutElement* e : elements)
    if (e->isActiveAndEnabled() && e->ignoreLayout) return true;
  return false;
}

bool HasLayoutGroup(const GameObject& object) {
  thread_local std::vector<LayoutGroup*> groups;
  object.GetComponents<LayoutGroup>(groups);
  for (LayoutGroup* g : groups)
    if (g->isActiveAndEnabled()) return true;
  return false;
}

// One list per level of a pass, kept between passes so that a warm rebuild
// allocates nothing.
template <class T>
std::vector<T*>& Level(int depth) {
  thread_local std::vector<std::vector<T*>> levels;
  if (levels.size() <= static_cast<size_t>(depth)) levels.resize(static_cast<size_t>(depth) + 1);
  return levels[static_cast<size_t>(depth)];
}

// Children first: a group's inputs are its children's sizes.
template <class Call>
void CalculationPass(RectTransform& rect, Call call, int depth = 0) {
  GameObject* object = rect.gameObject();
  if (!object->activeInHierarchy()) return;
  if (HasLayoutGroup(*object)) {
    for (int i = 0; i < object->childCount(); ++i) {
      if (auto* child = object->GetChild(i)->GetComponent<RectTransform>()) CalculationPass(*child, call, depth + 1);
    }
  }
  std::vector<engine::Component*>& components = Level<engine::Component>(depth);
  object->GetAllComponents(components);
  for (engine::Component* component : components) {
    ILayoutElement* element = engine::detail::ComponentCast<ILayoutElement>(component);
    if (element && component->isActiveAndEnabled()) call(*element);
  }
}

// Parents first: a group sets its children before they set theirs. An
// object sizing itself (a fitter) goes before one placing its children.
template <class Call>
void ControlPass(RectTransform& rect, Call call, int depth = 0) {
  GameObject* object = rect.gameObject();
  if (!object->activeInHierarchy()) return;
  std::vector<engine::Component*>& components = Level<engine::Component>(depth);
  object->GetAllComponents(components);
  bool any = false;
  for (int fitters = 1; fitters >= 0; --fitters) {
    for (engine::Component* component : components) {
      ILayoutController* controller = engine::detail::ComponentCast<ILayoutController>(component);
      if (!controller || !component->isActiveAndEnabled()) continue;
      if ((engine::detail::ComponentCast<ContentSizeFitter>(component) != nullptr) != (fitters == 1)) continue;
      any = true;
      call(*controller);
    }
  }
  if (!any) return;
  for (int i = 0; i < object->childCount(); ++i) {
    if (auto* child = object->GetChild(i)->GetComponent<RectTransform>()) ControlPass(*child, call, depth + 1);
  }
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                   : LayoutProperty(rect, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float preferred = axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                    : LayoutProperty(rect, [](ILayoutElement& e) { return e.preferredHeight(); }, 0);
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : LayoutProperty(rect, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

void LayoutGroup::SetDirty() {
  if (RectTransform* rect = rectTransform()) CanvasUpdate::MarkLayoutForRebuild(*rect);
}

const std::vector<RectTransform*>& LayoutGroup::rectChildren() const {
  std::vector<RectTransform*>& out = rectChildren_;
  out.clear();
  GameObject* object = gameObject();
  for (int i = 0; i < object->childCount(); ++i) {
    GameObject* child = object->GetChild(i);
    if (child->IsDestroyed() || !child->activeInHierarchy() || Ignores(*child)) continue;
    if (auto* rect = child->GetComponent<RectTransform>()) out.push_back(rect);
  }
  return out;
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const RectTransform* rect = rectTransform();
  const float available = rect ? Along(rect->rect().size(), axis) : 0.0f;
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  SetChildAlongAxis(child, axis, pos, Along(child.sizeDelta(), axis));
}

std::string LayoutGroup::ReportState() const {
  return "padding=" + std::to_string(padding.left) + "," + std::to_string(padding.right) + "," +
         std::to_string(padding.top) + "," + std::to_string(padding.bottom) +
         " align=" + std::to_string(static_cast<int>(childAlignment));
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  if (!controlSize) {
    min = Along(child.sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    LayoutSizes(child, axis, min, preferred, flexible);
  }
  if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0;
  const bool alongOtherAxis = isVertical != (axis == 1);
  const std::vector<RectTransform*>& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing;
      totalPreferred += preferred + spacing;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectTransform* rect = rectTransform();
  if (!rect) return;
  const float size = Along(rect->rect().size(), axis);
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical != (axis == 1);
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const std::vector<RectTransform*>& children = rectChildren();
  if (alongOtherAxis) {
    const float innerSize = size - combinedPadding;
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = GetStartOffset(axis, required);
      if (controlSize) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float offsetInCell = (required - Along(child->sizeDelta(), axis)) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float totalMin = axis == 0 ? minWidth() : minHeight();
  const float totalPreferred = axis == 0 ? preferredWidth() : preferredHeight();
  const float totalFlexible = axis == 0 ? flexibleWidth() : flexibleHeight();
  float flexibleMultiplier = 0;
  const float surplus = size - totalPreferred;
  if (surplus > 0) {
    if (totalFlexible == 0) {
      pos = GetStartOffset(axis, totalPreferred - combinedPadding);
    } else if (totalFlexible > 0) {
      flexibleMultiplier = surplus / totalFlexible;
    }
  }
  float minMaxLerp = 0;
  if (totalMin != totalPreferred) minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * flexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float offsetInCell = (childSize - Along(child->sizeDelta(), axis)) * alignment;
      SetChildAlongAxis(*child, axis, pos + offsetInCell);
    }
    pos += childSize + spacing;
  }
}

std::string HorizontalOrVerticalLayoutGroup::ReportState() const {
  std::string out = LayoutGroup::ReportState() + " spacing=" + ShortestNumber(spacing);
  out += std::string(" control=") + (childControlWidth ? "w" : "-") + (childControlHeight ? "h" : "-");
  out += std::string(" expand=") + (childForceExpandWidth ? "w" : "-") + (childForceExpandHeight ? "h" : "-");
  return out;
}

std::string LayoutElement::ReportState() const {
  std::string out;
  auto add = [&](const char* key, float value) {
    if (value < 0) return;
    if (!out.empty()) out += ' ';
    out += std::string(key) + "=" + ShortestNumber(value);
  };
  if (ignoreLayout) out = "ignore";
  add("minW", minWidthValue);
  add("minH", minHeightValue);
  add("prefW", preferredWidthValue);
  add("prefH", preferredHeightValue);
  add("flexW", flexibleWidthValue);
  add("flexH", flexibleHeightValue);
  return out;
}

void ContentSizeFitter::OnEnable() {
  if (auto* rect = GetComponent<RectTransform>()) CanvasUpdate::MarkLayoutForRebuild(*rect);
}

void ContentSizeFitter::Fit(int axis) {
  const FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  auto* rect = GetComponent<RectTransform>();
  if (fit == FitMode::Unconstrained || !rect) return;
  const float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                             : LayoutUtility::GetPreferredSize(*rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

std::string ContentSizeFitter::ReportState() const {
  static constexpr const char* kModes[] = {"none", "min", "preferred"};
  return std::string("fit=") + kModes[static_cast<int>(horizontalFit)] + "," + kModes[static_cast<int>(verticalFit)];
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  if (!rect.gameObject() || rect.IsDestroyed()) return;
  const bool outer = CanvasUpdate::isRebuildingLayout();
  CanvasUpdate::SetRebuildingLayout(true);
  CalculationPass(rect, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  ControlPass(rect, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
  CalculationPass(rect, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  ControlPass(rect, [](ILayoutController& c) { c.SetLayoutVertical(); });
  CanvasUpdate::SetRebuildingLayout(outer);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { CanvasUpdate::MarkLayoutForRebuild(rect); }

}  // namespace platform::gui
