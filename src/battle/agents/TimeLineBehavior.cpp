#include "battle/agents/TimeLineBehavior.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "battle/actions/ActionContextData.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/agents/TimeLineQuietWalk.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/AudioManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "battle/world/TimelinePlayer.h"
#include "framework/containers/BlockPool.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// The longest sleep of a timeline in frames: a sleep is planned frame by
// frame, and a start or an end often cuts a long one short.
constexpr std::uint32_t kMostSleptFrames = 64;

// The world's view; null without presentation.
RepresentWorld* PresentView(const GameWorld* world) {
  if (world == nullptr || world->noRepresent()) return nullptr;
  return world->view();
}

TimelinePlayer* ViewPlayer(const GameWorld* world) {
  RepresentWorld* view = PresentView(world);
  return view ? view->timelinePlayer() : nullptr;
}

}  // namespace

// --- the handler ---

TimeLineBehavior::BehaviorHandler::BehaviorHandler(TimeLineBehavior& owner, std::shared_ptr<TimelineConfig> config,
                                                   const TimeLineArg& arg, const InvokeContext& context)
    : m_priority(arg.priority),
      m_timeLineBehavior(&owner),
      m_config(std::move(config)),
      m_noStopd(arg.noStop),
      m_context(InvokeContext::FromParent(context)),
      m_speed(arg.speed + 1.0f),
      m_leftTime(arg.duration),
      m_enableFreeMove(arg.enableFreeMove) {
  if (!m_enableFreeMove) {
    if (AgentStateBehavior* state = owner.hostAgent()->agentState()) state->DisableFreeMove();
  }
  m_buffClips = &m_config->GetBuffConfigs();
  m_motionClips = &m_config->GetMotionConfigs();
  if (!m_buffClips->empty()) m_effects.emplace();
  // Made now rather than by the first clip, so that it moves the agent in that
  // very tick: a component added during the entity's pass runs from the next.
  AgentEntity* agent = owner.hostAgent();
  m_movementControl = m_motionClips->empty() ? agent->GetBehavior<EntityMovementControl>() : agent->movementControl();
}

float TimeLineBehavior::BehaviorHandler::currentTime() const {
  std::uint32_t frames = m_owedFrames;
  float dt = m_owedDt;
  const TimeLineBehavior* owner = m_timeLineBehavior;
  if (owner != nullptr && owner->m_sleep.asleep && owner->m_currentBehavior.get() == this) {
    const GameEntity* host = owner->hostEntity();
    frames = host ? host->passCount() - owner->m_sleep.lastPass : 0;
    dt = owner->m_sleep.dt;
  }
  // The additions the skipped frames make, one by one.
  float time = m_currentTime;
  for (std::uint32_t i = 0; i < frames; ++i) time += dt;
  return time;
}

AgentEntity* TimeLineBehavior::BehaviorHandler::hostAgent() const {
  return m_timeLineBehavior ? m_timeLineBehavior->hostAgent() : nullptr;
}

GameWorld* TimeLineBehavior::BehaviorHandler::hostWorld() const {
  return m_timeLineBehavior ? m_timeLineBehavior->hostWorld() : nullptr;
}

void TimeLineBehavior::BehaviorHandler::Finish(bool finish) {
  TimeLineBehavior* owner = m_timeLineBehavior;
  if (m_finished || owner == nullptr || owner->m_currentBehavior.get() != this) return;
  if (finish) {
    owner->FinishCurrentBehavior();
  } else {
    owner->StopCurrentBehavior(m_priority);
  }
}

void TimeLineBehavior::BehaviorHandler::OnFinish(bool finish) {
  if (m_finished) return;
  m_finished = true;
  if (m_effects) {
    // Taken out first: a removal's listeners may reach this handler again.
    std::vector<std::shared_ptr<EffectHandle>> effects = std::move(*m_effects);
    m_effects.reset();
    for (const auto& handle : effects) handle->Remove();
  }
  ClearMotionVelocity();
  if (!m_enableFreeMove) {
    AgentEntity* agent = hostAgent();
    if (AgentStateBehavior* state = agent ? agent->agentState() : nullptr) state->EnableFreeMove();
  }
  if (TimeLineDirectorBehavior* director = std::exchange(m_director, nullptr)) {
    // The subscribers as the end found them, as Invoke takes them, with the
    // director first.
    const fw::LocalMulticastDelegate<void(bool)> listeners = OnFinishEvent;
    director->OnTimelineFinish(finish);
    listeners.Invoke(finish);
  } else {
    OnFinishEvent.Invoke(finish);
  }
  m_animation.reset();
  OnFinishEvent.Clear();
  m_timeLineBehavior = nullptr;
  m_config.reset();
}

void TimeLineBehavior::BehaviorHandler::ClearMotionVelocity() {
  if (m_timeLineBehavior && m_movementControl) m_movementControl->SetAdditionMotionVelocity(float2());
}

bool TimeLineBehavior::BehaviorHandler::QuietStep(const TimelineConfig& config, float lastTime,
                                                  float thisTime) const {
  // Without an asset a step does nothing at all.
  if (!config.timeline) return true;
  return InQuietSpan(lastTime, thisTime) && PresentView(hostWorld()) == nullptr;
}

bool TimeLineBehavior::BehaviorHandler::InQuietSpan(float lastTime, float thisTime) const {
  return m_quietFrom <= lastTime && m_quietFrom <= thisTime && thisTime <= m_quietSignalsTo &&
         thisTime < m_quietClipsTo;
}

bool TimeLineBehavior::BehaviorHandler::TakeQuietFrame(float dt, bool hasView, bool& finish) {
  const TimelineConfig& config = *m_config;
  const float current = m_currentTime + dt;
  // QuietStep's test, with the view already asked for.
  if (config.timeline && (hasView || !InQuietSpan(m_currentTime, std::min(current, config.duration)))) return false;
  // A loop's wrap takes a second step, from the start.
  if (config.wrapMode == DirectorWrapMode::Loop && !(current < config.duration)) return false;
  m_currentTime = current;
  ClearMotionVelocity();
  // What the quiet step leaves: no charging clip holds the frame's end.
  if (config.timeline) m_isCharging = false;
  // Most quiet frames end neither the duration nor the length: EndFrame
  // would change nothing and answer false.
  finish = (m_leftTime > 0.0f || !(m_currentTime < config.duration)) && EndFrame(dt);
  return true;
}

std::uint32_t TimeLineBehavior::BehaviorHandler::QuietFramesAhead(float dt, std::uint32_t most) {
  // Read once: the walk writes nothing but its own counters, and every test
  // that ends it ends it at the same frame, whatever order they come in.
  const TimelineConfig& config = *m_config;
  timeline_walk::WalkIn in;
  in.timeline = static_cast<bool>(config.timeline);
  in.duration = config.duration;
  // A loop's wrap steps again from the start; EndFrame ends a behaviour that
  // neither loops nor holds at its length.
  in.endsAtLength = config.wrapMode == DirectorWrapMode::Loop || config.wrapMode == DirectorWrapMode::None;
  in.from = m_quietFrom;
  in.signalsTo = m_quietSignalsTo;
  in.clipsTo = m_quietClipsTo;
  in.time = m_currentTime;
  in.left = m_leftTime;
  in.finishedOneLoop = m_hasFinishedOneLoop;
  const timeline_walk::WalkOut out = timeline_walk::Walk(in, dt, most);
  m_plannedSleep = {out.frames, dt, in.duration, in.time, in.left, in.finishedOneLoop, out.time, out.left,
                    out.finishedOneLoop};
  return out.frames;
}

bool TimeLineBehavior::BehaviorHandler::LeavesNothingToClear() const {
  if (m_isCharging) return false;
  if (m_timeLineBehavior == nullptr || m_movementControl == nullptr) return true;
  // By bits, as the clearing compares: -0 would still be cleared.
  const float2 motion = m_movementControl->additionMotionVelocity();
  return std::bit_cast<std::uint32_t>(motion.x) == 0 && std::bit_cast<std::uint32_t>(motion.y) == 0;
}

void TimeLineBehavior::BehaviorHandler::TakeSleptFrames(float dt, std::uint32_t frames) {
  const PlannedSleep& plan = m_plannedSleep;
  // By bits: the same additions of the same values give the same sums.
  const auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
  if (frames == plan.frames && same(dt, plan.dt) && same(m_config->duration, plan.duration) &&
      same(m_currentTime, plan.fromTime) && same(m_leftTime, plan.fromLeft) &&
      m_hasFinishedOneLoop == plan.fromFinishedOneLoop) {
    m_currentTime = plan.time;
    m_leftTime = plan.left;
    m_hasFinishedOneLoop = plan.finishedOneLoop;
    return;
  }
  // EndFrame's work for frames that end nothing: only the argument's
  // duration and the mark of a held end change.
  const float duration = m_config->duration;
  float time = m_currentTime;
  float left = m_leftTime;
  bool finishedOneLoop = m_hasFinishedOneLoop;
  for (std::uint32_t i = 0; i < frames; ++i) {
    time += dt;
    if (left > 0.0f) left -= dt;
    if (!(time < duration)) finishedOneLoop = true;
  }
  m_currentTime = time;
  m_leftTime = left;
  m_hasFinishedOneLoop = finishedOneLoop;
}

void TimeLineBehavior::BehaviorHandler::FindQuietSpan(float time) {
  // Held buff clips act on every step.
  if (!m_buffClips->empty()) return;
  float signalsTo = std::numeric_limits<float>::infinity();
  float clipsTo = std::numeric_limits<float>::infinity();
  // Signals skipped as done once are counted too: the span only gets shorter.
  for (const TimelineConfig::RunableActionItem& signal : *m_signals) {
    if (signal.time >= time && signal.time < signalsTo) signalsTo = signal.time;
  }
  // A clip ending at or before `time` holds no later time; one ending after
  // it holds nothing before its start.
  const auto bound = [&](const TimelineConfig::ClipItem& clip) {
    if (clip.endTime > time && clip.startTime < clipsTo) clipsTo = clip.startTime;
  };
  for (const TimelineConfig::AnimationAction& clip : *m_animationClips) {
    if (clip.isCharging) bound(clip);
  }
  for (const TimelineConfig::MotionItem& clip : *m_motionClips) bound(clip);
  m_quietFrom = time;
  m_quietSignalsTo = signalsTo;
  m_quietClipsTo = clipsTo;
}

bool TimeLineBehavior::BehaviorHandler::Step(float lastTime, float thisTime, bool quiet) {
  if (quiet || QuietStep(*m_config, lastTime, thisTime)) {
    // What the walk would leave: no charging clip holds thisTime.
    if (m_config->timeline) m_isCharging = false;
    return true;
  }
  // Kept here: the step may end this handler, which lets go of its config.
  const std::shared_ptr<TimelineConfig> config = m_config;
  StepTime(*config, lastTime, thisTime);
  return !m_finished;
}

bool TimeLineBehavior::BehaviorHandler::UpdateFrame(float dt) {
  const float last = m_currentTime;
  m_currentTime += dt;
  ClearMotionVelocity();
  if (!Step(last, std::min(m_currentTime, m_config->duration), false)) return false;
  return EndFrame(dt);
}

bool TimeLineBehavior::BehaviorHandler::EndFrame(float dt) {
  // Not ended: the config is still the handler's own.
  const TimelineConfig& config = *m_config;
  if (m_leftTime > 0.0f) {
    m_leftTime -= dt;
    if (m_leftTime <= 0.0f) return true;
  }
  if (m_currentTime < config.duration) return false;
  m_hasFinishedOneLoop = true;
  switch (config.wrapMode) {
    case DirectorWrapMode::None:
      return true;
    case DirectorWrapMode::Loop:
      if (config.loopCount > 0.0f) {
        ++m_loopCount;
        if (static_cast<float>(m_loopCount) >= config.loopCount) return true;
      }
      m_currentTime -= config.duration;
      Step(0.0f, m_currentTime, false);
      return false;
    case DirectorWrapMode::Hold:
    default:
      // Held at the end: later steps are clamped to the length.
      return false;
  }
}

void TimeLineBehavior::BehaviorHandler::StepTime(TimelineConfig& config, float lastTime, float thisTime) {
  if (!config.timeline) return;
  if (m_signals == nullptr) {
    // Read in the order the first step always read them: the action track's
    // reading may add that track to the shared asset.
    m_animationClips = &config.GetAnimationsActions();
    m_signals = &config.GetActionSignals();
  }
  StepCharging(lastTime, thisTime);
  if (!StepSignals(lastTime, thisTime)) return;
  if (!StepBuffs(lastTime, thisTime)) return;
  StepMotions(lastTime, thisTime);
  PostAudioMarkers(config, lastTime, thisTime);
  FindQuietSpan(thisTime);
}

void TimeLineBehavior::BehaviorHandler::StepCharging(float lastTime, float thisTime) {
  m_isCharging = false;
  for (const TimelineConfig::AnimationAction& clip : *m_animationClips) {
    if (clip.isCharging && clip.Contains(thisTime)) {
      m_isCharging = true;
      break;
    }
  }
  if (!m_isCharging) return;
  ReleaseAbilityContext release;
  if (!m_context.GetData(release)) return;
  release.chargingDuration += thisTime - lastTime;
  m_context.SetData(release);
}

bool TimeLineBehavior::BehaviorHandler::StepSignals(float lastTime, float thisTime) {
  for (const TimelineConfig::RunableActionItem& signal : *m_signals) {
    if (signal.doOnce && m_hasFinishedOneLoop) continue;
    if (!(lastTime <= signal.time && signal.time < thisTime)) continue;
    signal.actions.RunActions(m_context);
    if (m_finished) return false;
  }
  return true;
}

bool TimeLineBehavior::BehaviorHandler::StepBuffs(float lastTime, float thisTime) {
  for (const TimelineConfig::BuffItem& clip : *m_buffClips) {
    if (!HoldClipEffect(clip, thisTime)) return false;
    if (!RunCircleActions(clip, lastTime)) return false;
  }
  return true;
}

bool TimeLineBehavior::BehaviorHandler::HoldClipEffect(const TimelineConfig::BuffItem& clip, float thisTime) {
  const std::shared_ptr<EntityEffectConfig> effect = clip.effect.GetEntityEffectConfig(m_context);
  if (!effect || !effect->IsValid() || !m_effects) return true;
  std::vector<std::shared_ptr<EffectHandle>>& held = *m_effects;
  // Found by config identity: two clips of one effect share its handle.
  const auto found = std::find_if(held.begin(), held.end(), [&](const std::shared_ptr<EffectHandle>& handle) {
    return handle->effectConfig().get() == effect.get();
  });
  const bool inside = clip.Contains(thisTime);
  if (inside && found == held.end()) {
    AgentEntity* agent = hostAgent();
    EffectManager* manager = agent ? agent->buffEffectManager() : nullptr;
    if (manager == nullptr) return true;
    std::shared_ptr<EffectHandle> handle = manager->ActiveEffect(effect, m_context);
    if (m_finished) {
      if (handle) handle->Remove();
      return false;
    }
    if (handle) m_effects->push_back(std::move(handle));
  } else if (!inside && found != held.end()) {
    const std::shared_ptr<EffectHandle> handle = *found;
    held.erase(found);
    handle->Remove();
    if (m_finished) return false;
  }
  return true;
}

bool TimeLineBehavior::BehaviorHandler::RunCircleActions(const TimelineConfig::BuffItem& clip, float lastTime) {
  if (!clip.Contains(lastTime)) return true;
  for (const CircleTimeAction& repeat : clip.circleTimeActions) {
    if (!repeat.actions.IsValid()) continue;
    const float interval = repeat.timeinterval.GetFloat(m_context);
    if (!(interval > 0.0f)) continue;
    m_circleTimeActionCumlDuration += m_currentTime - lastTime;
    while (m_circleTimeActionCumlDuration >= interval) {
      repeat.actions.RunActions(m_context);
      m_circleTimeActionCumlDuration -= interval;
      // An ended behaviour repeats nothing more and pushes the agent no further.
      if (m_finished) return false;
    }
  }
  return true;
}

void TimeLineBehavior::BehaviorHandler::StepMotions(float lastTime, float thisTime) {
  if (m_timeLineBehavior == nullptr || m_movementControl == nullptr) return;
  for (const TimelineConfig::MotionItem& clip : *m_motionClips) {
    float2 direction;
    if (!clip.Contains(thisTime) || !clip.direction.GetDirection(m_context, direction)) continue;
    const float distance = clip.distance.GetFloat(m_context);
    // A distance spreads over the clip's span; without one the speed holds.
    const float speed = distance > 0.0f ? fw::FloatUtil::Divide(distance, clip.endTime - clip.startTime, 6)
                                        : clip.speed.GetFloat(m_context);
    if (speed == 0.0f) continue;
    const float step = (thisTime - lastTime) * speed;
    m_movementControl->AddAdditionMotionVelocity(float2(step * direction.x, step * direction.y));
  }
}

void TimeLineBehavior::BehaviorHandler::PostAudioMarkers(const TimelineConfig& config, float lastTime,
                                                         float thisTime) {
  RepresentWorld* view = PresentView(hostWorld());
  if (view == nullptr) return;
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return;
  const auto* track = config.timeline->GetFirstRootTrack<WwiseEventTrack>();
  if (track == nullptr) return;
  for (const auto& marker : track->markers()) {
    const auto* signal = dynamic_cast<const WweiseEventSignal*>(marker.get());
    if (signal == nullptr || signal->eventName.empty()) continue;
    const auto time = static_cast<float>(signal->time());
    if (lastTime <= time && time < thisTime) view->PostAudioEvent(signal->eventName, agent->gameObject());
  }
}

// --- the component ---

bool TimeLineBehavior::AnimationDisabledFor(AnimationPriority priority) const {
  return priority <= AnimationPriority::Normal && hostAgent()->CheackFlagState(AgentFlagState::DisableAnimation);
}

bool TimeLineBehavior::MakeRoomFor(AnimationPriority priority) {
  while (m_currentBehavior) {
    if (!StopCurrentBehavior(priority)) return false;
  }
  return true;
}

TimeLineBehavior::HandlerPtr TimeLineBehavior::Start(const TimeLineArg& arg, std::shared_ptr<TimelineConfig> config,
                                                     const InvokeContext& context) {
  OweSleptFrames();
  // Pooled: a handler is made per start and freed once nothing holds it, weak
  // references included, so the block it reuses is never reachable.
  m_currentBehavior = fw::MakePooled<BehaviorHandler>(*this, std::move(config), arg, context);
  WakePass();
  return m_currentBehavior;
}

TimeLineBehavior::HandlerPtr TimeLineBehavior::DoBehavior(const TimeLineArg& arg,
                                                          std::shared_ptr<TimelineConfig> config,
                                                          const InvokeContext& context) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || config == nullptr || AnimationDisabledFor(arg.priority)) return nullptr;
  if (!MakeRoomFor(arg.priority)) return nullptr;
  // Without an asset the config keeps its own length: a timed behaviour that fires nothing.
  if (config->timeline) config->duration = static_cast<float>(config->timeline->duration);
  // The handler holds the config from here on.
  const TimelineConfig& played = *config;
  HandlerPtr handler = Start(arg, std::move(config), context);
  if (TimelinePlayer* player = ViewPlayer(hostWorld())) player->DoTimeline(*agent, played, arg.duration);
  return handler;
}

TimeLineBehavior::HandlerPtr TimeLineBehavior::DoBehavior(const AnimationActionConfig& animation,
                                                          const TimeLineArg& arg, DirectorWrapMode wrapMode) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || !animation.animation || animation.animation->animationName.empty()) return nullptr;
  if (AnimationDisabledFor(arg.priority) || !MakeRoomFor(arg.priority)) return nullptr;
  auto config = fw::MakePooled<TimelineConfig>();
  config->wrapMode = wrapMode;
  config->duration = animation.animation->length;
  HandlerPtr handler = Start(arg, std::move(config), agent->agentContext());
  handler->m_animation = animation;
  if (RepresentWorld* view = PresentView(hostWorld())) {
    if (TimelinePlayer* player = view->timelinePlayer()) {
      player->DoAnimation(*agent, animation.animation->animationName, static_cast<std::int32_t>(wrapMode), 1.0f);
    }
    AudioManager* audio = view->audioManager();
    if (audio != nullptr && !animation.audio.empty()) audio->PostEvent(animation.audio, agent->gameObject());
  }
  return handler;
}

TimeLineBehavior::HandlerPtr TimeLineBehavior::DoBehavior(AnimationActionType type, const TimeLineArg& arg,
                                                          DirectorWrapMode wrapMode) {
  AgentEntity* agent = hostAgent();
  const AgentAnimationConfig* animations = agent ? agent->GetAnimationConfig() : nullptr;
  const auto* entry = animations ? animations->GetActionConfig(type) : nullptr;
  if (entry == nullptr || AnimationDisabledFor(arg.priority)) return nullptr;
  const AnimationActionConfig* chosen = nullptr;
  const auto count = static_cast<std::int32_t>(entry->actions.size());
  if (count == 1) {
    chosen = &entry->actions.front();
  } else if (count > 1) {
    // Drawn before the current behaviour is asked to stop: a refusal still spends the draw.
    GameWorld* world = hostWorld();
    const std::int32_t index = world ? world->GetRandom(0, count) : 0;
    chosen = &entry->actions[static_cast<std::size_t>(index)];
  }
  if (chosen == nullptr) {
    GameDebug::ErrorLog("DoBehavior animationConfig is nil {0} {1}", AnimationActionTypeName(type),
                        agent->GetArmCategory().ToString());
    return nullptr;
  }
  return DoBehavior(*chosen, arg, wrapMode);
}

TimeLineBehavior::HandlerPtr TimeLineBehavior::DoBehavior(AnimationActionType type, float duration,
                                                          AnimationPriority priority, DirectorWrapMode wrapMode,
                                                          bool noStop) {
  TimeLineArg arg;
  arg.priority = priority;
  arg.duration = duration;
  arg.enableFreeMove = priority < AnimationPriority::Passive;
  arg.noStop = noStop;
  return DoBehavior(type, arg, wrapMode);
}

bool TimeLineBehavior::StopCurrentBehavior(AnimationPriority priority) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return false;
  if (!m_currentBehavior) return true;
  if (priority < m_currentBehavior->priority()) return false;
  const bool passive = priority == AnimationPriority::Passive || priority == AnimationPriority::SpecialPassive;
  if (passive && agent->CheackFlagState(AgentFlagState::StopBehaviorImmune)) return false;
  OweSleptFrames();
  if (TimelinePlayer* player = ViewPlayer(hostWorld())) player->FinishCurrent(*agent);
  // Held here until its end has been told: the component no longer keeps it.
  const HandlerPtr ended = std::move(m_currentBehavior);
  m_currentBehavior = nullptr;
  ended->OnFinish(false);
  return true;
}

void TimeLineBehavior::FinishCurrentBehavior() {
  AgentEntity* agent = hostAgent();
  if (!m_currentBehavior || agent == nullptr) return;
  OweSleptFrames();
  if (TimelinePlayer* player = ViewPlayer(hostWorld())) player->FinishCurrent(*agent);
  const HandlerPtr ended = std::move(m_currentBehavior);
  m_currentBehavior = nullptr;
  ended->OnFinish(true);
}

void TimeLineBehavior::OnCreated() {
  AgentBehavior::OnCreated();
  // The first pass finds out whether a view listens.
  WakePass();
}

void TimeLineBehavior::WakePass() {
  if (GameEntity* host = hostEntity()) host->MarkPassWork(GameEntity::PassWork::Timeline);
}

bool TimeLineBehavior::TrySleep(float dt) {
  GameEntity* host = hostEntity();
  if (host == nullptr || host->stopedUpdate || !m_currentBehavior->LeavesNothingToClear()) return false;
  const std::uint32_t frames = m_currentBehavior->QuietFramesAhead(dt, kMostSleptFrames);
  if (frames == 0) return false;
  m_sleep = {true, host->passCount(), dt};
  host->SleepTimeline(host->passCount() + frames + 1, GameTime::worldDt());
  return true;
}

void TimeLineBehavior::CatchUp(std::uint32_t pass) {
  m_sleep.asleep = false;
  if (GameEntity* host = hostEntity()) host->EndTimelineSleep();
  if (m_currentBehavior) m_currentBehavior->TakeSleptFrames(m_sleep.dt, pass - m_sleep.lastPass);
}

void TimeLineBehavior::OweSleptFrames() {
  if (!m_sleep.asleep) return;
  m_sleep.asleep = false;
  GameEntity* host = hostEntity();
  if (host) host->EndTimelineSleep();
  // Counts the pass under way too: an end from a hook before this one in its
  // own entity's pass gives the ended handler that pass's time as well.
  if (!m_currentBehavior || host == nullptr) return;
  m_currentBehavior->m_owedFrames = host->passCount() - m_sleep.lastPass;
  m_currentBehavior->m_owedDt = m_sleep.dt;
}

void TimeLineBehavior::OnUpdate() {
  // The frames of the passes it slept through, before this pass's own.
  if (m_sleep.asleep) CatchUp(hostEntity()->passCount() - 1);
  const GameWorld* world = hostWorld();
  RepresentWorld* view = PresentView(world);
  // With nothing to step and no view to advance, the pass changes nothing,
  // and it goes on changing nothing until a start or a view wakes it.
  float dt = 0.0f;
  const bool goesOn = (m_currentBehavior || view != nullptr) && Advance(view, dt);
  if (!m_currentBehavior && PresentView(world) == nullptr) return;
  if (goesOn && PresentView(world) == nullptr && TrySleep(dt)) return;
  WakePass();
}

bool TimeLineBehavior::Advance(RepresentWorld* view, float& dt) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr) return false;
  if (agent->stopedUpdate && !(m_currentBehavior && m_currentBehavior->noStopd())) return false;
  dt = GameTime::worldDt();
  bool goesOn = false;
  if (m_currentBehavior) {
    dt *= m_currentBehavior->speed();
    bool finish = false;
    if (m_currentBehavior->TakeQuietFrame(dt, view != nullptr, finish)) {
      // Nothing in a quiet frame can end or replace the handler, or change
      // the view; only the end it may reach runs other code.
      if (finish) {
        FinishCurrentBehavior();
        view = PresentView(hostWorld());
      } else {
        goesOn = true;
      }
    } else {
      const HandlerPtr stepped = m_currentBehavior;
      finish = stepped->UpdateFrame(dt);
      if (finish && m_currentBehavior == stepped) FinishCurrentBehavior();
      goesOn = !finish && m_currentBehavior == stepped && !stepped->finished();
      view = PresentView(hostWorld());
    }
  }
  if (TimelinePlayer* player = view ? view->timelinePlayer() : nullptr) player->OnUpdate(*agent, dt);
  return goesOn;
}

void TimeLineBehavior::DisposeBahevior() {
  OweSleptFrames();
  // The agent goes with its parts: the handler is let go without an end of its
  // own, and whoever still holds it finds it no longer current.
  if (m_currentBehavior) m_currentBehavior->m_timeLineBehavior = nullptr;
  m_currentBehavior = nullptr;
}

}  // namespace GameLogic
