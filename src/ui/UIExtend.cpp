#include "ui/UIExtend.h"

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"

namespace ui {

using platform::engine::Vector2;

namespace {

struct Preset {
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
};

// By alignment value, from LeftTop (1) to StrechStrech (16).
constexpr std::array<Preset, 16> kPresets = {{
    {{0, 1}, {0, 1}, {0, 1}},
    {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {{1, 1}, {1, 1}, {1, 1}},
    {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {{0, 0}, {0, 0}, {0, 0}},
    {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {{1, 0}, {1, 0}, {1, 0}},
    {{0, 1}, {1, 1}, {0.5f, 1}},
    {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    {{0, 0}, {1, 0}, {0.5f, 0}},
    {{0, 0}, {0, 1}, {0, 0.5f}},
    {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
    {{1, 0}, {1, 1}, {1, 0.5f}},
    {{0, 0}, {1, 1}, {0.5f, 0.5f}},
}};

}  // namespace

void UIExtend::AddChild(platform::engine::Transform* parent, platform::engine::Transform* child,
                        TransformAlignment alignment) {
  if (!child || !child->gameObject()) return;
  child->SetParent(parent, true);
  // A child of that parent already moves to the end as well.
  if (parent) child->SetAsLastSibling();
  auto* rect = child->gameObject()->GetComponent<platform::gui::RectTransform>();
  if (!rect) return;
  const int value = static_cast<int>(alignment);
  if (value >= 1 && value <= 16) {
    const Preset& preset = kPresets[static_cast<std::size_t>(value - 1)];
    rect->SetAnchorMin(preset.anchorMin);
    rect->SetAnchorMax(preset.anchorMax);
    rect->SetPivot(preset.pivot);
  }
  child->localScale = {1, 1, 1};
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  rect->SetAnchoredPosition({0.5f, 0.5f});
}

}  // namespace ui
