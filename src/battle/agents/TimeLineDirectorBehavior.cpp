#include "battle/agents/TimeLineDirectorBehavior.h"

#include <utility>

#include "battle/agents/AgentEntity.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "framework/containers/BlockPool.h"

namespace GameLogic {

void TimeLineDirectorBehavior::BehaviorHandler::Stop() {
  TimeLineDirectorBehavior* director = m_timeLineDirector;
  if (director != nullptr && director->m_currentBehavior.get() == this) director->StopCurrentBehavior();
}

TimeLineDirectorBehavior::HandlerPtr TimeLineDirectorBehavior::RunTimelines(
    const std::vector<std::shared_ptr<TimelineConfig>>& list, const InvokeContext& context) {
  if (m_currentBehavior || hostAgent() == nullptr) return nullptr;
  // Held here for the start, which may end the list from inside, and then
  // handed to the caller.
  HandlerPtr handler = fw::MakePooled<BehaviorHandler>(*this);
  m_currentBehavior = handler;
  // Copied into the kept list, whose room serves every later release.
  m_timelineActions.assign(list.begin(), list.end());
  m_currentTimelineIndex = 0;
  if (!StartTimeline(*handler, context)) {
    ClearCurrentBehavior();
    return nullptr;
  }
  // A start whose listeners ended the list hands over what is current now.
  if (m_currentBehavior != handler) return m_currentBehavior;
  return handler;
}

std::shared_ptr<TimelineConfig> TimeLineDirectorBehavior::GetCurrentTimeline() const {
  const std::shared_ptr<TimelineConfig>* slot = CurrentSlot();
  return slot ? *slot : nullptr;
}

const std::shared_ptr<TimelineConfig>* TimeLineDirectorBehavior::CurrentSlot() const {
  if (m_currentTimelineIndex < 0 || static_cast<std::size_t>(m_currentTimelineIndex) >= m_timelineActions.size()) {
    return nullptr;
  }
  return &m_timelineActions[static_cast<std::size_t>(m_currentTimelineIndex)];
}

float TimeLineDirectorBehavior::RapidlySpeed(const TimelineConfig& config) const {
  if (config.noEffectByRapidlyRate) return 0.0f;
  const float r = hostAgent()->fightProperty().GetProperty(AgentPropertyType::RapidlyRate);
  if (!(r > 0.0f)) return 0.0f;
  const GameWorld* world = hostAgent()->world();
  const ConfigManager* configs = world ? world->configs() : nullptr;
  const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
  if (common == nullptr) return 0.0f;
  const RapidlyRate* passed = nullptr;
  for (const RapidlyRate& row : common->rapidlyRate) {
    if (static_cast<float>(row.threshold) > r) break;
    passed = &row;
  }
  return passed ? r * passed->rate : 0.0f;
}

bool TimeLineDirectorBehavior::StartTimeline(BehaviorHandler& director, const InvokeContext& context) {
  std::shared_ptr<TimelineConfig> config = GetCurrentTimeline();
  TimeLineBehavior* timeline = hostAgent() ? hostAgent()->timeLineBehavior() : nullptr;
  if (config == nullptr || timeline == nullptr || !m_currentBehavior) return false;
  TimeLineArg arg;
  arg.priority = AnimationPriority::Normal;
  arg.speed = RapidlySpeed(*config);
  director.m_timelineBehaviorHandler = timeline->DoBehavior(arg, std::move(config), context);
  if (!director.m_timelineBehaviorHandler) return false;
  // Nothing can have subscribed to a handler this new: the director leads.
  director.m_timelineBehaviorHandler->m_director = this;
  return true;
}

void TimeLineDirectorBehavior::OnTimelineFinish(bool finish) {
  // Kept: the end may start the next timeline or end the list, and either
  // may end the list from inside.
  const HandlerPtr director = m_currentBehavior;
  if (!director || !director->m_timelineBehaviorHandler) return;
  // The handler whose end this is: its own end, which alone calls here,
  // holds it until this returns, also once the next one has replaced it.
  TimeLineBehavior::BehaviorHandler* ended = director->m_timelineBehaviorHandler.get();
  if (ended->m_director == this) ended->m_director = nullptr;
  if (!finish) {
    EndList(false);
    return;
  }
  ++m_currentTimelineIndex;
  // GetCurrentTimeline's test, without taking a reference to the config.
  if (const std::shared_ptr<TimelineConfig>* next = CurrentSlot(); next == nullptr || !*next) {
    EndList(static_cast<std::size_t>(m_currentTimelineIndex) >= m_timelineActions.size());
    return;
  }
  // The next timeline goes on in the context the last one ended with.
  if (!StartTimeline(*director, ended->context())) EndList(false);
}

void TimeLineDirectorBehavior::EndList(bool finish) {
  if (!m_currentBehavior) return;
  const fw::Delegate<void(bool)> lead = std::exchange(m_listLead, nullptr);
  const HandlerPtr ended = ClearCurrentBehavior();
  if (lead) {
    // The subscribers as the end found them, as Invoke takes them, with the
    // lead first.
    const fw::LocalMulticastDelegate<void(bool)> listeners = ended->FinishEvent;
    lead(finish);
    listeners.Invoke(finish);
  } else {
    ended->InvokeFinishEvent(finish);
  }
  ended->FinishEvent.Clear();
  ActionFinishEvent.Invoke(finish);
}

void TimeLineDirectorBehavior::StopCurrentBehavior() {
  const HandlerPtr running = m_currentBehavior;
  if (!running) return;
  if (!running->m_timelineBehaviorHandler) {
    GameDebug::ErrorLog("TimeLineDirectorBehavior StopCurrentBehavior timelineBehaviorHandler == null");
    EndList(false);
    return;
  }
  running->m_timelineBehaviorHandler->Finish(false);
  // A timeline that could not be stopped any more (its player is gone) still
  // ends the list, so that a stop is always reported.
  if (m_currentBehavior == running) EndList(false);
}

TimeLineDirectorBehavior::HandlerPtr TimeLineDirectorBehavior::ClearCurrentBehavior() {
  if (m_currentBehavior && m_currentBehavior->m_timelineBehaviorHandler) {
    TimeLineDirectorBehavior*& director = m_currentBehavior->m_timelineBehaviorHandler->m_director;
    if (director == this) director = nullptr;
  }
  m_listLead = nullptr;
  m_timelineActions.clear();
  m_currentTimelineIndex = 0;
  return std::move(m_currentBehavior);
}

void TimeLineDirectorBehavior::DisposeBahevior() {
  if (m_currentBehavior) m_currentBehavior->m_timeLineDirector = nullptr;
  ClearCurrentBehavior();
}

}  // namespace GameLogic
