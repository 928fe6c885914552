/*
 * Shows one named child per button state by switching children on and off. Awake maps the
 * configured names to children, and each state transition then picks the child to show, falling
 * back to the default key. SimpleButton builds on this: where a state has no child of its own, it
 * scales or greys the default node instead, and its own selected flag freezes the display against
 * state changes.
 */
#include "ui/NodeSwapButton.h"

#include "framework/text/Log.h"
#include "ui/UIExtend.h"

namespace ui {

using platform::engine::GameObject;

void NodeSwapButton::Awake() {
  transition = Transition::None;
  GameObject* self = gameObject();
  // Only direct children are searched. The first child with a matching name wins, and a name
  // without a child gets no entry, which is what later triggers the fallback.
  for (const std::string& name : m_nodeNameArr) {
    for (int i = 0; i < self->childCount(); ++i) {
      GameObject* child = self->GetChild(i);
      if (child->name() != name) continue;
      m_nodeDict[name] = child;
      break;
    }
  }
  if (!m_nodeDict.contains(m_defaultKey)) {
    if (auto* log = fw::Log::Error()) log->Put(kMissingNormal, m_defaultKey);
  }
}

GameObject* NodeSwapButton::Node(const std::string& name) const {
  const auto found = m_nodeDict.find(name);
  return found == m_nodeDict.end() ? nullptr : found->second.Get();
}

void NodeSwapButton::DoStateTransition(SelectionState state, bool instant) {
  Button::DoStateTransition(state, instant);
  switch (state) {
    case SelectionState::Highlighted: UpdateChildActiveState("Highlighted"); break;
    case SelectionState::Pressed: UpdateChildActiveState("Pressed"); break;
    case SelectionState::Selected: UpdateChildActiveState("Selected"); break;
    case SelectionState::Disabled: UpdateChildActiveState("Disabled"); break;
    case SelectionState::Normal: UpdateChildActiveState("Normal"); break;
  }
}

void NodeSwapButton::UpdateChildActiveState(const std::string& activeChildName) {
  // If the default key has no entry either, no name matches and the held children are all switched
  // off.
  const std::string& shown = m_nodeDict.contains(activeChildName) ? activeChildName : m_defaultKey;
  for (const auto& [name, held] : m_nodeDict) {
    GameObject* child = held.Get();
    if (!child) continue;
    const bool active = name == shown;
    if (child->activeSelf() != active) child->SetActive(active);
  }
}

void NodeSwapButton::SetGray(bool isGray) {
  if (isGray == m_isGray) return;
  for (const auto& entry : m_nodeDict)
    if (GameObject* child = entry.second.Get()) UIExtend::SetItemGray(child, isGray, true);
  m_isGray = isGray;
}

void SimpleButton::UpdateChildActiveState(const std::string& activeChildName) {
  // While selected, pointer states must not replace the selected look; SetSelected gets past this
  // by calling the base version directly.
  if (m_isSelected) return;
  const std::string name = activeChildName == "Selected" ? "Normal" : activeChildName;
  NodeSwapButton::UpdateChildActiveState(name);
  if (name != "Normal" && Node(name)) return;
  GameObject* normal = Node(m_defaultKey);
  if (!normal) return;
  // The state has no child: "Normal" shows it, scaled up for a press and
  // greyed while disabled.
  if (name == "Pressed") {
    // The flag stops a repeated press from compounding: at a scale of 0.9, two presses would give
    // 0.81, and one division could not restore the size.
    if (!m_isPressedEffect) {
      normal->transform().localScale = normal->transform().localScale * m_pressedScale;
      m_isPressedEffect = true;
    }
  } else if (m_isPressedEffect) {
    const platform::engine::Vector3 s = normal->transform().localScale;
    normal->transform().localScale = {s.x / m_pressedScale, s.y / m_pressedScale, s.z / m_pressedScale};
    m_isPressedEffect = false;
  }
  if (name == "Disabled") {
    if (!m_isDisabledEffect) {
      // A node already grey through SetGray is left alone, here and when the disabled look ends,
      // so that enabling the button does not clear a grey set by the caller.
      if (!m_isGray) UIExtend::SetItemGray(normal, true, true);
      m_isDisabledEffect = true;
    }
  } else if (m_isDisabledEffect) {
    if (!m_isGray) UIExtend::SetItemGray(normal, false, true);
    m_isDisabledEffect = false;
  }
}

void SimpleButton::SetGray(bool isGray) { NodeSwapButton::SetGray(isGray); }

void SimpleButton::SetSelected(bool isSelected) {
  if (isSelected == m_isSelected) return;
  m_isSelected = isSelected;
  // The flag is already set here, so this class's own version would return at once; the base one
  // still switches the children.
  NodeSwapButton::UpdateChildActiveState(isSelected ? "Selected" : "Normal");
}

}  // namespace ui
