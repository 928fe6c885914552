// A scene component for trying out movement by hand: a click on the "Ground"
// layer or the "Horizontal" and "Vertical" input axes choose where the agent
// on its object goes (the click first, then the axes, stop distance 0.1).
// The engine's input stand-in supplies the clicks, hits and axes. Main thread.
#pragma once

#include <vector>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"

namespace GameLogic {

class AgentEntity;

class AgentController : public platform::engine::Component {
 public:
  static constexpr const char* kHorizontal = "Horizontal";
  static constexpr const char* kVertical = "Vertical";
  static constexpr const char* kGroundLayer = "Ground";
  static constexpr float kStopDistance = 0.1f;

  AgentEntity* agent = nullptr;

  // The destinations asked for in the last frame, in the order they were
  // chosen (a click, then the axes); empty when the agent stays.
  const std::vector<platform::engine::Vector2>& destinations() const { return m_destinations; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void MoveTo(platform::engine::Vector2 destination);

  std::vector<platform::engine::Vector2> m_destinations;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::AgentController, "AgentController");
