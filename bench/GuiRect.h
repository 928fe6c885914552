// A named object with a rect of `size` below `parent` (none: a root), as the
// UI benchmarks build their trees.
#pragma once

#include <string>

#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"

namespace bench {

inline platform::gui::RectTransform* MakeRect(const std::string& name, platform::engine::GameObject* parent,
                                             platform::engine::Vector2 size) {
  platform::engine::GameObject* object = platform::engine::GameObject::Create(name);
  if (parent) object->SetParent(parent);
  auto* rect = object->AddComponent<platform::gui::RectTransform>();
  rect->SetSizeDelta(size);
  return rect;
}

}  // namespace bench
