#include "battle/agents/TimelineConfig.h"

#include "battle/config/GameLogicClass.h"

namespace GameLogic {

namespace {

// The first root track of kind T; when the asset has none, an empty one of that
// name is added to the shared asset, so every later reading finds the same one.
template <class T>
T* FindOrCreateTrack(platform::timeline::TimelineAsset* asset, const char* defaultName) {
  if (asset == nullptr) return nullptr;
  if (T* found = asset->GetFirstRootTrack<T>()) return found;
  return asset->CreateTrack<T>(defaultName);
}

// The clips of the track whose asset is a Clip, in track order.
template <class Clip, class F>
void ForEachClip(const platform::timeline::TrackAsset* track, F&& read) {
  if (track == nullptr || track->muted) return;
  for (const platform::timeline::TimelineClip& clip : track->clips) {
    if (const auto* asset = dynamic_cast<const Clip*>(clip.asset.get())) read(clip, *asset);
  }
}

template <class Item>
Item ClipSpan(const platform::timeline::TimelineClip& clip) {
  Item item;
  item.startTime = static_cast<float>(clip.start);
  item.endTime = static_cast<float>(clip.end);
  return item;
}

}  // namespace

const std::vector<TimelineConfig::RunableActionItem>& TimelineConfig::GetActionSignals() {
  if (actionSignals) return *actionSignals;
  actionSignals.emplace();
  const RunableActionTrack* track = FindOrCreateTrack<RunableActionTrack>(timeline.get(), "行为");
  if (track == nullptr) return *actionSignals;
  for (const auto& marker : track->markers()) {
    const auto* signal = dynamic_cast<const RunableActionSignal*>(marker.get());
    if (signal == nullptr) continue;
    actionSignals->push_back({static_cast<float>(signal->time()), signal->doOnce, signal->runableActions});
  }
  return *actionSignals;
}

const std::vector<TimelineConfig::BuffItem>& TimelineConfig::GetBuffConfigs() {
  if (buffs) return *buffs;
  buffs.emplace();
  ForEachClip<BuffClip>(FindOrCreateTrack<AgentBuffTrack>(timeline.get(), "Buff"),
                        [this](const platform::timeline::TimelineClip& clip, const BuffClip& asset) {
                          BuffItem item = ClipSpan<BuffItem>(clip);
                          item.effect = asset.effectConfig;
                          item.circleTimeActions = asset.circleTimeActions;
                          buffs->push_back(std::move(item));
                        });
  return *buffs;
}

const std::vector<TimelineConfig::MotionItem>& TimelineConfig::GetMotionConfigs() {
  if (motions) return *motions;
  motions.emplace();
  ForEachClip<MotionClip>(FindOrCreateTrack<AgentMotionTrack>(timeline.get(), "运动"),
                          [this](const platform::timeline::TimelineClip& clip, const MotionClip& asset) {
                            MotionItem item = ClipSpan<MotionItem>(clip);
                            item.direction = asset.direction;
                            item.speed = asset.speed;
                            item.distance = asset.distance;
                            motions->push_back(std::move(item));
                          });
  return *motions;
}

const std::vector<TimelineConfig::AnimationAction>& TimelineConfig::GetAnimationsActions() {
  if (animationsActions) return *animationsActions;
  animationsActions.emplace();
  // The animation track is never created: without one there is nothing to read.
  const auto* track = timeline ? timeline->GetFirstRootTrack<AgentAnimationActionTrack>() : nullptr;
  if (track == nullptr) return *animationsActions;
  // Muted or not, the animation track names what the view plays.
  for (const platform::timeline::TimelineClip& clip : track->clips) {
    const auto* asset = dynamic_cast<const AgentAnimationStateClip*>(clip.asset.get());
    if (asset == nullptr) continue;
    std::string name = asset->template_.GetAnimationName();
    if (name.empty()) continue;
    AnimationAction item = ClipSpan<AnimationAction>(clip);
    item.animation = std::move(name);
    item.isCharging = asset->template_.isCharging;
    animationsActions->push_back(std::move(item));
  }
  return *animationsActions;
}

TimeLineMarker* TimelineConfig::FindSignalEmitter(const RunableActionTrack* track, const std::string& name) {
  if (track == nullptr) return nullptr;
  for (const auto& marker : track->markers()) {
    auto* found = dynamic_cast<TimeLineMarker*>(marker.get());
    if (found != nullptr && found->name == name) return found;
  }
  return nullptr;
}

void RegisterTimelineConfigClasses() {
  RegisterTimelineClasses();
  RegisterGameLogicClass<TimelineConfigAsset, GameConfigAsset>("TimelineConfigAsset");
  RegisterGameLogicClass<AgentAnimationConfig, GameConfigAsset>("AgentAnimationConfig");
}

}  // namespace GameLogic
