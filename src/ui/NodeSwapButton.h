// Buttons that show their states by switching named child objects on and
// off ("Normal", "Pressed", "Disabled", "Highlighted", "Selected"), with
// greying of all of them; SimpleButton adds a pressed scale and greying of
// "Normal" where a state has no child of its own, and a sticky selected
// state. Empty4Raycast: a graphic that draws nothing and still catches the
// pointer. Components on their objects; main thread only.
#pragma once

#include <array>
#include <map>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"

namespace ui {

class NodeSwapButton : public platform::gui::Button {
 public:
  static inline const std::string m_defaultKey = "Normal";
  static inline const std::array<std::string, 5> m_nodeNameArr = {"Normal", "Pressed", "Disabled", "Highlighted",
                                                                   "Selected"};
  static constexpr const char* kMissingNormal = "No found child node named {0} in SimpleButton";

  // Shows the child of that name (Normal when it has none) and hides the others.
  virtual void UpdateChildActiveState(const std::string& activeChildName);
  virtual void SetGray(bool isGray);
  bool isGray() const { return m_isGray; }
  // The recorded child of the name, or null.
  platform::engine::GameObject* Node(const std::string& name) const;

 protected:
  void Awake() override;
  void OnDestroy() override { m_nodeDict.clear(); }
  void DoStateTransition(SelectionState state, bool instant) override;

  std::map<std::string, platform::engine::ObjectRef<platform::engine::GameObject>> m_nodeDict;
  bool m_isGray = false;
};

class SimpleButton : public NodeSwapButton {
 public:
  static constexpr float m_pressedScale = 1.1f;

  void UpdateChildActiveState(const std::string& activeChildName) override;
  void SetGray(bool isGray) override;
  // While selected, state transitions change nothing.
  void SetSelected(bool isSelected);
  bool isSelected() const { return m_isSelected; }

 private:
  bool m_isPressedEffect = false;
  bool m_isDisabledEffect = false;
  bool m_isSelected = false;
};

class Empty4Raycast : public platform::gui::Graphic {
 protected:
  void OnPopulateMesh(platform::gui::VertexHelper& mesh) override { mesh.Clear(); }
};

}  // namespace ui
