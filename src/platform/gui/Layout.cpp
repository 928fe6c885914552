#include "platform/gui/Layout.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <typeinfo>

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

bool Ignores(const GameObject& object) {
  thread_local std::vector<LayoutElement*> elements;
  object.GetComponents<LayoutElement>(elements);
  for (LayoutElement* e : elements)
    if (e->isActiveAndEnabled() && e->ignoreLayout) return true;
  return false;
}

// What one rebuild reads of each object it reaches, gathered once before
// its four passes: the passes, and the groups placing their children, then
// walk these lists instead of asking every object for its components and
// their kinds in every pass. An object that is inactive in the hierarchy is
// not reached. Lists are in attach order; the controllers of an object with
// its fitters first.
struct LayoutNode {
  GameObject* object = nullptr;
  RectTransform* rect = nullptr;
  int firstElement = 0, elementCount = 0;
  int firstController = 0, controllerCount = 0;
  // Its active, enabled LayoutElements, whose ignore flags (plain fields)
  // are read again at each rebuild that reuses the lists.
  int firstOwn = 0, ownCount = 0;
  // The children reached (those with a rect), in sibling order, when the
  // object has a controller: a control pass goes on into them, and a
  // calculation pass too when a layout group is among the controllers.
  int firstChild = 0, childCount = 0;
  bool hasGroup = false;
  // Taken by a parent group: not destroyed, not ignoring layout.
  bool placeable = false;
  // The sizes its parent group read of it on `sizesAxis` in this rebuild's
  // calculation pass of that axis, which the control pass of the same axis
  // places it by: nothing between the two passes answers otherwise.
  mutable int sizesAxis = -1;
  mutable float sizes[3] = {0, 0, 0};
};

struct GatheredLayout {
  std::vector<LayoutNode> nodes;
  std::vector<ILayoutElement*> elements;
  // Beside each element: itself when it is exactly a LayoutElement, whose
  // answers are its fields and whose calculation passes do nothing, so the
  // passes read those instead of calling it.
  std::vector<const LayoutElement*> plainElements;
  std::vector<ILayoutController*> controllers;
  std::vector<int> children;
  std::vector<const LayoutElement*> own;
  std::vector<engine::Component*> components;
  std::vector<int> pending;
  // What the lists were gathered from: they stand while no object anywhere
  // was activated, moved or had a component enabled, attached or destroyed.
  const RectTransform* root = nullptr;
  std::uint64_t hierarchyEpoch = 0;
  std::uint64_t componentsEpoch = 0;

  void Clear() {
    nodes.clear();
    elements.clear();
    plainElements.clear();
    controllers.clear();
    children.clear();
    own.clear();
  }

  // Lists gathered for the same root while the tree stands are taken again,
  // with what may differ without an epoch moving read anew.
  void GatherOrReuse(RectTransform& rect) {
    if (root == &rect && hierarchyEpoch == GameObject::hierarchyEpoch() &&
        componentsEpoch == GameObject::componentsEpoch()) {
      for (LayoutNode& node : nodes) {
        node.placeable = Placeable(node);
        node.sizesAxis = -1;
      }
      return;
    }
    Gather(rect);
    root = &rect;
    hierarchyEpoch = GameObject::hierarchyEpoch();
    componentsEpoch = GameObject::componentsEpoch();
  }

  bool Placeable(const LayoutNode& node) const {
    if (node.object->IsDestroyed()) return false;
    for (int i = 0; i < node.ownCount; ++i)
      if (own[static_cast<std::size_t>(node.firstOwn + i)]->ignoreLayout) return false;
    return true;
  }

  // Node indices are assigned parents first; a node's children are listed
  // once the node itself is done, so the lists of one node stay together.
  void Gather(RectTransform& root) {
    Clear();
    if (!root.gameObject()->activeInHierarchy()) return;
    AddNode(root);
    for (std::size_t at = 0; at < nodes.size(); ++at) {
      if (nodes[at].controllerCount == 0) continue;
      GameObject* object = nodes[at].object;
      pending.clear();
      for (int i = 0; i < object->childCount(); ++i) {
        GameObject* child = object->GetChild(i);
        auto* rect = child->GetComponent<RectTransform>();
        if (rect == nullptr || !child->activeInHierarchy()) continue;
        pending.push_back(AddNode(*rect));
      }
      nodes[at].firstChild = static_cast<int>(children.size());
      nodes[at].childCount = static_cast<int>(pending.size());
      children.insert(children.end(), pending.begin(), pending.end());
    }
  }

  int AddNode(RectTransform& rect) {
    LayoutNode node;
    node.object = rect.gameObject();
    node.rect = &rect;
    node.object->GetAllComponents(components);
    node.firstElement = static_cast<int>(elements.size());
    node.firstController = static_cast<int>(controllers.size());
    node.firstOwn = static_cast<int>(own.size());
    // Each component's kinds asked once; the fitters' place among the
    // controllers is settled by a second walk over what was found.
    bool laterControllers = false;
    for (engine::Component* component : components) {
      if (!component->isActiveAndEnabled()) continue;
      if (ILayoutElement* element = engine::detail::ComponentCast<ILayoutElement>(component)) {
        elements.push_back(element);
        const auto* layoutElement = engine::detail::ComponentCast<LayoutElement>(component);
        if (layoutElement) own.push_back(layoutElement);
        plainElements.push_back(layoutElement && typeid(*component) == typeid(LayoutElement) ? layoutElement : nullptr);
      }
      ILayoutController* controller = engine::detail::ComponentCast<ILayoutController>(component);
      if (!controller) continue;
      if (engine::detail::ComponentCast<ContentSizeFitter>(component) == nullptr) {
        laterControllers = true;
        continue;
      }
      controllers.push_back(controller);
    }
    if (laterControllers) {
      for (engine::Component* component : components) {
        if (!component->isActiveAndEnabled()) continue;
        ILayoutController* controller = engine::detail::ComponentCast<ILayoutController>(component);
        if (!controller || engine::detail::ComponentCast<ContentSizeFitter>(component) != nullptr) continue;
        controllers.push_back(controller);
        if (engine::detail::ComponentCast<LayoutGroup>(component) != nullptr) node.hasGroup = true;
      }
    }
    node.ownCount = static_cast<int>(own.size()) - node.firstOwn;
    node.placeable = Placeable(node);
    node.elementCount = static_cast<int>(elements.size()) - node.firstElement;
    node.controllerCount = static_cast<int>(controllers.size()) - node.firstController;
    nodes.push_back(node);
    return static_cast<int>(nodes.size()) - 1;
  }
};

// The rebuild running now, and the node whose components a pass is calling
// (so that a group reads its children from what was gathered); a rebuild
// started from inside another gets lists of its own and puts these back.
struct RebuildState {
  const GatheredLayout* layout = nullptr;
  const LayoutNode* calling = nullptr;
  bool controlling = false;
  // Where the last child looked up sat among the calling node's children:
  // groups read their children in order, so the next is found at once.
  int hint = 0;
};
thread_local RebuildState t_rebuild;

const LayoutNode* GatheredChild(const RectTransform& rect) {
  const RebuildState& state = t_rebuild;
  if (state.calling == nullptr) return nullptr;
  const int count = state.calling->childCount;
  for (int probe = 0; probe < count; ++probe) {
    int at = state.hint + probe;
    if (at >= count) at -= count;
    const LayoutNode& child =
        state.layout->nodes[static_cast<std::size_t>(state.layout->children[static_cast<std::size_t>(state.calling->firstChild + at)])];
    if (child.rect == &rect) {
      t_rebuild.hint = at + 1 < count ? at + 1 : 0;
      return &child;
    }
  }
  return nullptr;
}

// The three sizes of one axis in a single walk over the components, each
// chosen as LayoutProperty chooses it.
void LayoutSizes(const RectTransform& rect, int axis, float& min, float& preferred, float& flexible) {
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
  const auto offer = [&](ILayoutElement* element) {
    const int priority = element->layoutPriority();
    pickMin.Offer(axis == 0 ? element->minWidth() : element->minHeight(), priority);
    pickPreferred.Offer(axis == 0 ? element->preferredWidth() : element->preferredHeight(), priority);
    pickFlexible.Offer(axis == 0 ? element->flexibleWidth() : element->flexibleHeight(), priority);
  };
  if (const LayoutNode* node = GatheredChild(rect)) {
    if (t_rebuild.controlling && node->sizesAxis == axis) {
      min = node->sizes[0];
      preferred = node->sizes[1];
      flexible = node->sizes[2];
      return;
    }
    const GatheredLayout& layout = *t_rebuild.layout;
    for (int i = 0; i < node->elementCount; ++i) {
      const std::size_t at = static_cast<std::size_t>(node->firstElement + i);
      if (const LayoutElement* plain = layout.plainElements[at]) {
        const int priority = plain->priority;
        pickMin.Offer(axis == 0 ? plain->minWidthValue : plain->minHeightValue, priority);
        pickPreferred.Offer(axis == 0 ? plain->preferredWidthValue : plain->preferredHeightValue, priority);
        pickFlexible.Offer(axis == 0 ? plain->flexibleWidthValue : plain->flexibleHeightValue, priority);
        continue;
      }
      offer(layout.elements[at]);
    }
    min = pickMin.value;
    preferred = std::max(min, pickPreferred.value);
    flexible = pickFlexible.value;
    if (!t_rebuild.controlling) {
      node->sizesAxis = axis;
      node->sizes[0] = min;
      node->sizes[1] = preferred;
      node->sizes[2] = flexible;
    }
    return;
  }
  thread_local std::vector<engine::Component*> components;
  rect.gameObject()->GetAllComponents(components);
  for (engine::Component* component : components) {
    ILayoutElement* element = engine::detail::ComponentCast<ILayoutElement>(component);
    if (element && component->isActiveAndEnabled()) offer(element);
  }
  min = pickMin.value;
  preferred = std::max(min, pickPreferred.value);
  flexible = pickFlexible.value;
}

// Children first: a group's inputs are its children's sizes.
template <class Call>
void CalculationPass(const GatheredLayout& layout, int index, Call call) {
  const LayoutNode& node = layout.nodes[static_cast<std::size_t>(index)];
  if (node.hasGroup) {
    for (int i = 0; i < node.childCount; ++i)
      CalculationPass(layout, layout.children[static_cast<std::size_t>(node.firstChild + i)], call);
  }
  t_rebuild.calling = &node;
  t_rebuild.hint = 0;
  for (int i = 0; i < node.elementCount; ++i) {
    const std::size_t at = static_cast<std::size_t>(node.firstElement + i);
    if (layout.plainElements[at] == nullptr) call(*layout.elements[at]);
  }
  t_rebuild.calling = nullptr;
}

// Parents first: a group sets its children before they set theirs. An
// object sizing itself (a fitter) goes before one placing its children.
template <class Call>
void ControlPass(const GatheredLayout& layout, int index, Call call) {
  const LayoutNode& node = layout.nodes[static_cast<std::size_t>(index)];
  if (node.controllerCount == 0) return;
  t_rebuild.calling = &node;
  t_rebuild.hint = 0;
  for (int i = 0; i < node.controllerCount; ++i)
    call(*layout.controllers[static_cast<std::size_t>(node.firstController + i)]);
  t_rebuild.calling = nullptr;
  for (int i = 0; i < node.childCount; ++i)
    ControlPass(layout, layout.children[static_cast<std::size_t>(node.firstChild + i)], call);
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
  if (const LayoutNode* node = t_rebuild.calling; node != nullptr && node->object == object) {
    const GatheredLayout& layout = *t_rebuild.layout;
    for (int i = 0; i < node->childCount; ++i) {
      const LayoutNode& child = layout.nodes[static_cast<std::size_t>(layout.children[static_cast<std::size_t>(node->firstChild + i)])];
      if (child.placeable) out.push_back(child.rect);
    }
    return out;
  }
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
      // GetStartOffset's sum, with this group's size read once for all children.
      const float start = static_cast<float>(axis == 0 ? padding.left : padding.top) +
                          (size - (required + combinedPadding)) * alignment;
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
  // One set of lists per rebuild running, kept for the next so that a warm
  // rebuild allocates nothing.
  thread_local std::vector<std::unique_ptr<GatheredLayout>> gathered;
  thread_local std::size_t running = 0;
  if (gathered.size() <= running) gathered.push_back(std::make_unique<GatheredLayout>());
  GatheredLayout& layout = *gathered[running++];
  const RebuildState around = t_rebuild;
  layout.GatherOrReuse(rect);
  t_rebuild = {&layout, nullptr, false, 0};
  if (!layout.nodes.empty()) {
    CalculationPass(layout, 0, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    t_rebuild.controlling = true;
    ControlPass(layout, 0, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    t_rebuild.controlling = false;
    CalculationPass(layout, 0, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    t_rebuild.controlling = true;
    ControlPass(layout, 0, [](ILayoutController& c) { c.SetLayoutVertical(); });
  }
  t_rebuild = around;
  --running;
  CanvasUpdate::SetRebuildingLayout(outer);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) { CanvasUpdate::MarkLayoutForRebuild(rect); }

}  // namespace platform::gui
