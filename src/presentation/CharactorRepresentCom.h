// Base of the companions a character view adds beside itself on the agent's
// object (animation control, timeline player, state display): each finds the
// view once, when it is created, and is handed every new view object. The
// object owns them; each holds the view by reference.
// Main thread only.
#pragma once

#include "battle/agents/AgentBehavior.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class GameObject;
}

namespace view {

class CharactorRepresent;

class CharactorRepresentCom : public GameLogic::AgentBehavior {
 public:
  platform::engine::ObjectRef<CharactorRepresent> charactorRepresent;

  void OnCreated() override;
  virtual void AttachRepresentObj(platform::engine::GameObject* object) = 0;
};

}  // namespace view
