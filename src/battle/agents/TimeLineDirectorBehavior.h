// Plays the timelines of one ability release one after the other on the
// agent's TimeLineBehavior, each sped up by the agent's RapidlyRate unless its
// config opts out, each in the context the previous one ended with, and
// reports once, through the director handler's FinishEvent and then
// ActionFinishEvent, when the whole list has finished or was stopped. A stop
// or replacement of any timeline of the list ends the list as stopped.
// The component owns its current handler; callers may keep one, and once it
// is no longer current its Stop does nothing. A component of the agent; main
// thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "battle/agents/TimeLineBehavior.h"
#include "framework/containers/BlockPool.h"
#include "framework/events/Delegate.h"

namespace GameLogic {

class TimeLineDirectorBehavior : public AgentBehavior {
 public:
  class BehaviorHandler {
   public:
    explicit BehaviorHandler(TimeLineDirectorBehavior& owner) : m_timeLineDirector(&owner) {}

    // Raised once when the list ends: true when it finished, false when stopped.
    fw::LocalMulticastDelegate<void(bool)> FinishEvent;
    // Stops the director's list when this handler is still its current one.
    void Stop();
    void InvokeFinishEvent(bool finish) { FinishEvent.Invoke(finish); }

    TimeLineDirectorBehavior* timeLineDirector() const { return m_timeLineDirector; }
    // The handler of the timeline now playing, or of the last one played once
    // the list has ended.
    const TimeLineBehavior::HandlerPtr& timelineBehaviorHandler() const { return m_timelineBehaviorHandler; }

   private:
    friend class TimeLineDirectorBehavior;
    TimeLineDirectorBehavior* m_timeLineDirector;
    TimeLineBehavior::HandlerPtr m_timelineBehaviorHandler;
  };
  using HandlerPtr = std::shared_ptr<BehaviorHandler>;
  // Its room comes from the thread's block pool: a release longer than any
  // this agent played before takes a block another agent gave back.
  using TimelineList =
      std::vector<std::shared_ptr<TimelineConfig>, fw::PoolAllocator<std::shared_ptr<TimelineConfig>>>;

  fw::LocalMulticastDelegate<void(bool)> ActionFinishEvent;

  // Null when a list already runs or its first timeline cannot start.
  HandlerPtr RunTimelines(const std::vector<std::shared_ptr<TimelineConfig>>& list, const InvokeContext& context);
  // Stops the running list; nothing when none runs.
  void StopCurrentBehavior();
  // The timeline at the current index, or null.
  std::shared_ptr<TimelineConfig> GetCurrentTimeline() const;
  const HandlerPtr& currentBehavior() const { return m_currentBehavior; }
  const TimelineList& timelineActions() const { return m_timelineActions; }
  std::int32_t currentTimelineIndex() const { return m_currentTimelineIndex; }

  void DisposeBahevior() override;

 private:
  // The timeline handler's end reaches OnTimelineFinish directly; the ability
  // leads the list's end.
  friend class TimeLineBehavior;
  friend class ReleasableAbility;

  // The speed added to 1 for the config: r times the rate of the last row of
  // the common table whose threshold is not above r.
  float RapidlySpeed(const TimelineConfig& config) const;
  // The list's slot at the current index; null past either end.
  const std::shared_ptr<TimelineConfig>* CurrentSlot() const;
  // Plays the timeline at the current index for `director`, the current
  // handler, which the caller keeps alive through the start.
  bool StartTimeline(BehaviorHandler& director, const InvokeContext& context);
  void OnTimelineFinish(bool finish);
  void EndList(bool finish);
  // Drops the list and hands over the current handler, if any.
  HandlerPtr ClearCurrentBehavior();

  // Told of the current list's end before its handler's FinishEvent
  // subscribers, as the first of them would be: the releasing ability, which
  // spares itself a subscription per release. Dropped with the list.
  fw::Delegate<void(bool)> m_listLead;
  TimelineList m_timelineActions;
  std::int32_t m_currentTimelineIndex = 0;
  HandlerPtr m_currentBehavior;
};

}  // namespace GameLogic
