#include "battle/agents/TimelineConfig.h"

#include "config/GameLogicClass.h"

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

// The cache of a clip track, built once: an item per clip of the track's kind
// of clip, in track order; nothing from a muted track.
template <class Track, class Clip, class Item, class Fill>
const std::vector<Item>& ReadClips(std::optional<std::vector<Item>>& cache, platform::timeline::TimelineAsset* asset,
                                   const char* defaultName, Fill&& fill) {
  if (cache) return *cache;
  cache.emplace();
  const Track* track = FindOrCreateTrack<Track>(asset, defaultName);
  if (track == nullptr || track->muted) return *cache;
  for (const platform::timeline::TimelineClip& clip : track->clips) {
    const auto* read = dynamic_cast<const Clip*>(clip.asset.get());
    if (read == nullptr) continue;
    Item item;
    item.startTime = static_cast<float>(clip.start);
    item.endTime = static_cast<float>(clip.end);
    fill(item, *read);
    cache->push_back(std::move(item));
  }
  return *cache;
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
  return ReadClips<AgentBuffTrack, BuffClip>(buffs, timeline.get(), "Buff", [](BuffItem& item, const BuffClip& clip) {
    item.effect = clip.effectConfig;
    item.circleTimeActions = clip.circleTimeActions;
  });
}

const std::vector<TimelineConfig::MotionItem>& TimelineConfig::GetMotionConfigs() {
  return ReadClips<AgentMotionTrack, MotionClip>(motions, timeline.get(), "运动",
                                                 [](MotionItem& item, const MotionClip& clip) {
                                                   item.direction = clip.direction;
                                                   item.speed = clip.speed;
                                                   item.distance = clip.distance;
                                                 });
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
    AnimationAction item;
    item.startTime = static_cast<float>(clip.start);
    item.endTime = static_cast<float>(clip.end);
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
