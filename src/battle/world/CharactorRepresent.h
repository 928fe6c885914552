// The view of an agent as the battle reaches it: the agent's view component,
// made by the presentation world (RepresentWorld::CreateAgentCleint) on the
// agent's scene object, which owns it. The battle keeps the pointer only as
// long as the agent. None exists in a battle without presentation, and every
// hook through it is then skipped. Main thread only.
#pragma once

namespace view {
class AgentRepresentConfig;
}

namespace GameLogic {

class CharactorRepresent {
 public:
  virtual ~CharactorRepresent() = default;

  bool disableHpBar = false;

  // Builds or rebuilds the view object; null uses the agent's own view config.
  virtual void CreateRepresentObject(const view::AgentRepresentConfig* config) = 0;
  // Scales the view by the agent's body size.
  virtual void UpdateBodySize() = 0;
  // Shows or hides the view and its HP bar.
  virtual void SetVisiable(bool visible) = 0;
};

}  // namespace GameLogic
