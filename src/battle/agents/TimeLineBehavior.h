// An agent's one current timeline behaviour (a swing, a skill's timeline, a
// stagger, its death), ranked by AnimationPriority and stepped on the battle
// tick: action signals run their lists, buff clips hold effects, motion clips
// push the agent, animation clips mark charging. A new behaviour replaces the
// current one only when that one may be stopped at the new one's priority.
// The component owns its current handler; callers and records may keep a
// handler as long as they like: once it has ended, or is no longer current,
// every entry point of it does nothing. The handler keeps its config alive.
// A component of the agent; main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "battle/agents/TimelineConfig.h"
#include "battle/context/InvokeContext.h"
#include "battle/world/SelfUpdate.h"
#include "framework/events/Delegate.h"

namespace GameLogic {

class EffectHandle;
class EntityMovementControl;
class RepresentWorld;
class TimeLineDirectorBehavior;

class TimeLineBehavior : public AgentBehavior, public ISelfUpdate {
 public:
  struct TimeLineArg {
    AnimationPriority priority = AnimationPriority::None;
    // The behaviour runs at 1 + speed.
    float speed = 0.0f;
    // Above 0: the behaviour ends after this much scaled time.
    float duration = 0.0f;
    // False: the agent may not walk freely while the behaviour runs.
    bool enableFreeMove = false;
    // The behaviour runs on while the agent's updates are stopped.
    bool noStop = false;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("priority", self.priority);
      v("speed", self.speed);
      v("duration", self.duration);
      v("enableFreeMove", self.enableFreeMove);
      v("noStop", self.noStop);
    }
  };

  class BehaviorHandler {
   public:
    BehaviorHandler(TimeLineBehavior& owner, std::shared_ptr<TimelineConfig> config, const TimeLineArg& arg,
                    const InvokeContext& context);
    BehaviorHandler(const BehaviorHandler&) = delete;
    BehaviorHandler& operator=(const BehaviorHandler&) = delete;

    // Raised once at the end: true when the behaviour finished, false when it was
    // stopped. Subscriptions are dropped after it.
    fw::LocalMulticastDelegate<void(bool)> OnFinishEvent;
    // Nothing once ended or no longer current; true finishes, false stops at
    // the handler's own priority (which may be refused).
    void Finish(bool finish);

    const std::optional<AnimationActionConfig>& animation() const { return m_animation; }
    AnimationPriority priority() const { return m_priority; }
    TimeLineBehavior* timeLineBehavior() const { return m_timeLineBehavior; }
    // Made up to the last pass while its timeline sleeps.
    float currentTime() const;
    std::int32_t loopCount() const { return m_loopCount; }
    const std::shared_ptr<TimelineConfig>& config() const { return m_config; }
    bool finished() const { return m_finished; }
    bool isCharging() const { return m_isCharging; }
    bool noStopd() const { return m_noStopd; }
    float speed() const { return m_speed; }
    InvokeContext& context() { return m_context; }
    const InvokeContext& context() const { return m_context; }

   private:
    friend class TimeLineBehavior;
    friend class TimeLineDirectorBehavior;

    AgentEntity* hostAgent() const;
    GameWorld* hostWorld() const;
    // True when the behaviour must finish.
    bool UpdateFrame(float dt);
    // UpdateFrame(dt) without its walk when the frame would take only quiet
    // steps: it then runs no action, effect, motion or view call, so nothing
    // in it can end or replace this handler. False, with nothing done, when
    // the frame must be walked; `finish` is UpdateFrame's answer otherwise.
    // `hasView`: the world has a view now.
    bool TakeQuietFrame(float dt, bool hasView, bool& finish);
    // How many of the next frames of dt, up to `most`, TakeQuietFrame would
    // take without a view and without ending: frames that only count time.
    // Keeps where those frames lead (see m_plannedSleep).
    std::uint32_t QuietFramesAhead(float dt, std::uint32_t most);
    // Those frames, taken after the fact: the time and duration
    // counted exactly as TakeQuietFrame counts them. What else it would do
    // (clear the charging mark and the motion) had nothing left to clear.
    void TakeSleptFrames(float dt, std::uint32_t frames);
    // After its frame: neither the charging mark nor an added motion is set,
    // so quiet frames would clear nothing.
    bool LeavesNothingToClear() const;
    // The end of a frame of dt after its step: true when the behaviour must
    // finish; a loop's wrap steps again from the start.
    bool EndFrame(float dt);
    // True when the step from lastTime to thisTime would do nothing but clear
    // the charging mark: no signal falls in it, no charging or motion clip
    // holds its end, no buff clip is held and no view hears audio markers.
    bool QuietStep(const TimelineConfig& config, float lastTime, float thisTime) const;
    // One step, quiet (known or found so) or walked; false when the handler
    // ended during it.
    bool Step(float lastTime, float thisTime, bool quiet);
    // Where quiet steps lie from `time` on: see m_quietFrom.
    // The span found after the last walked step holds the step from lastTime
    // to thisTime: no signal, no clip start and no held clip in it.
    bool InQuietSpan(float lastTime, float thisTime) const;
    void FindQuietSpan(float time);
    // `config` is the handler's own, held by the caller for the step.
    void StepTime(TimelineConfig& config, float lastTime, float thisTime);
    void StepCharging(float lastTime, float thisTime);
    // False when the handler ended during the step.
    bool StepSignals(float lastTime, float thisTime);
    bool StepBuffs(float lastTime, float thisTime);
    bool HoldClipEffect(const TimelineConfig::BuffItem& clip, float thisTime);
    bool RunCircleActions(const TimelineConfig::BuffItem& clip, float lastTime);
    void StepMotions(float lastTime, float thisTime);
    void PostAudioMarkers(const TimelineConfig& config, float lastTime, float thisTime);
    void ClearMotionVelocity();
    void OnFinish(bool finish);

    // Told of the end before OnFinishEvent's subscribers, as the first of
    // them would be: the director, which plays a handler per timeline of a
    // release and so spares itself a subscription each time.
    TimeLineDirectorBehavior* m_director = nullptr;
    std::optional<AnimationActionConfig> m_animation;
    AnimationPriority m_priority;
    TimeLineBehavior* m_timeLineBehavior;
    float m_currentTime = 0.0f;
    std::int32_t m_loopCount = 0;
    std::shared_ptr<TimelineConfig> m_config;
    bool m_finished = false;
    bool m_isCharging = false;
    bool m_noStopd;
    InvokeContext m_context;
    float m_speed;
    bool m_hasFinishedOneLoop = false;
    float m_leftTime;
    bool m_enableFreeMove;
    // In activation order; present only when the config has buff clips.
    std::optional<std::vector<std::shared_ptr<EffectHandle>>> m_effects;
    // One accumulator for every repeating action of every buff clip; never reset.
    float m_circleTimeActionCumlDuration = 0.0f;
    // The config's track lists, which never change once read: the buff and
    // motion clips from the start, the rest from the first step.
    const std::vector<TimelineConfig::AnimationAction>* m_animationClips = nullptr;
    const std::vector<TimelineConfig::RunableActionItem>* m_signals = nullptr;
    const std::vector<TimelineConfig::BuffItem>* m_buffClips = nullptr;
    const std::vector<TimelineConfig::MotionItem>* m_motionClips = nullptr;
    // The agent's movement control, made at the start when the config has
    // motion clips; it lives as long as the agent, so it is reached only while
    // the handler still has its component.
    EntityMovementControl* m_movementControl = nullptr;
    // A step that starts and ends at or after m_quietFrom, ends no later than
    // m_quietSignalsTo (the first signal time at or after m_quietFrom) and
    // before m_quietClipsTo (the first start of a charging or motion clip
    // ending after m_quietFrom) meets no signal and ends in no such clip.
    // Set after each walked step from its end; none (NaN) before the first
    // or with buff clips.
    float m_quietFrom = std::numeric_limits<float>::quiet_NaN();
    float m_quietSignalsTo = -std::numeric_limits<float>::infinity();
    float m_quietClipsTo = -std::numeric_limits<float>::infinity();
    // The frames slept through before the end, which currentTime() adds.
    std::uint32_t m_owedFrames = 0;
    float m_owedDt = 0.0f;
    // The clock before and after the frames the last sleep was planned for,
    // as the plan's walk added them: a sleep mostly runs its whole span, and
    // its catch-up then takes the sums instead of adding them all again. The
    // sums hold only for the same frames of the same dt and length from the
    // same clock.
    struct PlannedSleep {
      std::uint32_t frames = 0;
      float dt = 0.0f;
      float duration = 0.0f;
      float fromTime = 0.0f;
      float fromLeft = 0.0f;
      bool fromFinishedOneLoop = false;
      float time = 0.0f;
      float left = 0.0f;
      bool finishedOneLoop = false;
    };
    PlannedSleep m_plannedSleep;
  };
  using HandlerPtr = std::shared_ptr<BehaviorHandler>;

  // Plays a timeline. Null when refused: no agent, DisableAnimation against a
  // Normal or lower request, or a current behaviour that may not be stopped.
  HandlerPtr DoBehavior(const TimeLineArg& arg, std::shared_ptr<TimelineConfig> config, const InvokeContext& context);
  // Plays a bare animation: no timeline, the animation's length, nothing fired.
  HandlerPtr DoBehavior(const AnimationActionConfig& animation, const TimeLineArg& arg, DirectorWrapMode wrapMode);
  // Plays a bare animation of that type from the agent's animation config; with
  // several, one drawn from the world's generator before anything is refused.
  HandlerPtr DoBehavior(AnimationActionType type, const TimeLineArg& arg, DirectorWrapMode wrapMode);
  // The same with {priority, speed 0, duration, free move below Passive, noStop}.
  HandlerPtr DoBehavior(AnimationActionType type, float duration, AnimationPriority priority,
                        DirectorWrapMode wrapMode, bool noStop);

  // True when nothing runs or the running behaviour was stopped; equal priority may stop.
  bool StopCurrentBehavior(AnimationPriority priority);
  // Ends the running behaviour as finished.
  void FinishCurrentBehavior();
  const HandlerPtr& currentBehavior() const { return m_currentBehavior; }

  void OnCreated() override;
  // Called only while it has a behaviour to step or a view to advance: every
  // start of a behaviour and every view registration wakes it.
  std::uint8_t PassWorkBit() const override { return GameEntity::PassWork::Timeline; }
  void OnUpdate() override;
  void DisposeBahevior() override;

 private:
  // While the current behaviour would take only quiet frames that end
  // nothing, the timeline sleeps: the entity's pass skips it (see
  // GameEntity::SleepTimeline) and the frames it skipped are taken when it
  // next runs, or when the behaviour ends.
  struct Sleep {
    bool asleep = false;
    // The entity's pass count at the last frame taken.
    std::uint32_t lastPass = 0;
    // The behaviour's frame time while asleep.
    float dt = 0.0f;
  };
  // Sleeps after a frame of dt that the behaviour goes on from, when the
  // frames ahead are quiet and nothing is left for them to clear.
  bool TrySleep(float dt);
  // Takes the skipped frames of the passes up to `pass` and wakes.
  void CatchUp(std::uint32_t pass);
  // Wakes as the current behaviour ends or is let go: the frames it slept
  // through change nothing any more but its clock, which counts them when read.
  void OweSleptFrames();
  void WakePass();
  // Refused requests of Normal or lower while animations are disabled.
  bool AnimationDisabledFor(AnimationPriority priority) const;
  // Stops whatever is current at that priority, also what an ending handler's
  // subscribers started meanwhile; false when something may not be stopped.
  bool MakeRoomFor(AnimationPriority priority);
  HandlerPtr Start(const TimeLineArg& arg, std::shared_ptr<TimelineConfig> config, const InvokeContext& context);
  // The pass's work once there is a behaviour or a view; kept apart so that
  // the idle timelines' call stays small.
  // True when the current behaviour took a frame of `dt` and goes on.
  [[gnu::noinline]] bool Advance(RepresentWorld* view, float& dt);

  HandlerPtr m_currentBehavior;
  Sleep m_sleep;
};

using TimeLineArg = TimeLineBehavior::TimeLineArg;

}  // namespace GameLogic
