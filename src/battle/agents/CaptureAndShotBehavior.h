// Grab and throw: the grabber's component that holds one target agent out of
// the battle (it cannot act, animate, walk or be seen) with its view shown at
// an attach point of the grabber's view, then throws it: the grabber plays its
// throw, the target lands in front of it, knocked down, and is let go once the
// throw's time is over. The target's flags and free-move lock are held exactly
// from StartCapture to Stop, and ending the component while holding lets go
// as Stop does. The target and the view nodes are held by reference, so any
// of them may go first. Added and driven by the grab effect; main thread only.
#pragma once

#include <optional>

#include "battle/agents/AgentAnimationConfig.h"
#include "battle/agents/AgentBehavior.h"
#include "battle/world/Timer.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class GameObject;
}

namespace GameLogic {

class CaptureAndShotBehavior : public AgentBehavior {
 public:
  // Where the held target's view is shown, and where it is during the throw.
  platform::engine::ObjectRef<platform::engine::GameObject> capturParent;
  platform::engine::ObjectRef<platform::engine::GameObject> shotParentNode;
  bool autoShot = false;
  float holdTime = 0.0f;
  // Seconds of the throw; the target's knock-down lasts as long.
  float shotTime = 0.0f;
  // Where the target lands from the grabber facing right; mirrored facing left.
  platform::engine::Vector2 shotDistance;
  std::optional<AnimationActionConfig> shotAnimation;

  // Ignored while a grab is under way; without a target the component goes.
  void StartCapture(AgentEntity* target);
  // Throws once the grabber's current timeline has ended; lets go at once
  // when the grabber cannot play its throw.
  void Shot();
  // Lets go: the target's flags and lock are given back and its view goes home.
  void Stop();

  AgentEntity* target() const;
  bool holding() const { return m_holding; }
  void DisposeBahevior() override;

 private:
  void Throw();

  platform::engine::ObjectRef<AgentEntity> m_target;
  platform::engine::ObjectRef<platform::engine::GameObject> m_viewNode;
  bool m_holding = false;
  // A throw waits for a timeline or is under way.
  bool m_shooting = false;
  Timer::TaskHandle m_autoShotTask;
  Timer::TaskHandle m_stopTask;
};

}  // namespace GameLogic
