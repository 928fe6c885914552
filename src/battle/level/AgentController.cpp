/*
 * Each frame turns a click and the input axes into movement orders for the agent found at start.
 */
#include "battle/level/AgentController.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Input.h"

namespace GameLogic {

void AgentController::Start() { agent = GetComponent<AgentEntity>(); }

void AgentController::Update() {
  using platform::engine::Input;
  // Cleared ahead of the agent test, so the list never carries over an earlier frame's entries.
  m_destinations.clear();
  if (!agent) return;
  if (Input::GetMouseButtonDown(0)) {
    auto hit = platform::engine::Physics::RaycastFromScreen(Input::mousePosition());
    if (hit && hit->layer == kGroundLayer) MoveTo(fw::CoordinateSystem2D::ToFloat2(hit->point));
  }
  // An offset from the current position: at (2, 3), axes (1, 0) order a move to (3, 3).
  const platform::engine::Vector2 direction(Input::GetAxis(kHorizontal), Input::GetAxis(kVertical));
  if (direction.x != 0.0f || direction.y != 0.0f) MoveTo(agent->position() + direction);
}

void AgentController::MoveTo(platform::engine::Vector2 destination) {
  m_destinations.push_back(destination);
  agent->movementControl()->MoveToDestination(destination, kStopDistance);
}

}  // namespace GameLogic
