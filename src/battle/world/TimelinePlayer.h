// The view's timeline player of each character as the battle reaches it: the
// logic hands it the timelines and bare animations it starts, each step of
// time and each end, and never waits for it. The presentation world offers it
// (RepresentWorld::timelinePlayer); without presentation there is none and
// every call is skipped. It does nothing for an agent without a character view.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace GameLogic {

class AgentEntity;
class TimelineConfig;

class TimelinePlayer {
 public:
  virtual ~TimelinePlayer() = default;

  // Plays the config's timeline; None becomes Hold on the view when the
  // timeline is shorter than the logic duration.
  virtual void DoTimeline(AgentEntity& agent, const TimelineConfig& config, float duration) = 0;
  // Plays one named animation; the wrap mode is a DirectorWrapMode code.
  virtual void DoAnimation(AgentEntity& agent, const std::string& animation, std::int32_t wrapMode, float speed) = 0;
  // Stops the current animation or timeline of the agent's view.
  virtual void FinishCurrent(AgentEntity& agent) = 0;
  // Advances the agent's view player by dt.
  virtual void OnUpdate(AgentEntity& agent, float dt) = 0;
};

}  // namespace GameLogic
