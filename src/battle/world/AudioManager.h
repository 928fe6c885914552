// The view's combat sound player as the battle reaches it. The presentation
// world offers it (RepresentWorld::audioManager); without presentation or an
// audio manager there is none and the battle posts nothing. Main thread only.
#pragma once

#include <string>

namespace platform::engine {
class GameObject;
}

namespace GameLogic {

class AudioManager {
 public:
  virtual ~AudioManager() = default;

  // Plays a combat sound event on the object.
  virtual void PostEvent(const std::string& eventName, platform::engine::GameObject* target) = 0;
  // Pause and resume every combat sound playing now.
  virtual void PauseAllCombatSfx() {}
  virtual void ResumeAllCombatSfx() {}
};

}  // namespace GameLogic
