#include "battle/agents/TimelineTracks.h"

#include <exception>

#include "battle/config/GameLogicClass.h"
#include "battle/world/GameDebug.h"
#include "framework/Format.h"

namespace GameLogic {

namespace {

template <class T>
nlohmann::json WriteShared(const std::shared_ptr<T>& item) {
  return fw::asset_detail::WriteObject(std::dynamic_pointer_cast<fw::JsonSerializable>(item));
}

void RequireList(const nlohmann::json& in, const fw::JsonPath& path) {
  if (!in.is_array()) fw::json_detail::WrongKind(path, "list");
}

}  // namespace

void TimeLineMarker::Initialize(platform::timeline::TrackAsset* parentTrack) {
  if (m_parent != nullptr) return;
  m_parent = parentTrack;
  try {
    OnInitialize(parentTrack);
  } catch (const std::exception& e) {
    GameDebug::ErrorLog("{0}", e.what());
  }
}

std::string AgentAnimationStateBehaviour::GetAnimationName() const {
  if (animationReference) return animationReference->animationName;
  return animation;
}

nlohmann::json WriteTimelineMarkers(const platform::timeline::TrackAsset& track) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& marker : track.markers()) out.push_back(WriteShared(marker));
  return out;
}

void ReadTimelineMarkers(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track) {
  RequireList(in, path);
  for (std::size_t i = 0; i < in.size(); ++i) {
    fw::AssetRef<TimeLineMarker> marker;
    marker.ReadJson(in[i], fw::JsonPath(path, i));
    track.AddMarker(marker.shared());
  }
}

nlohmann::json WriteTimelineClips(const platform::timeline::TrackAsset& track) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& clip : track.clips) {
    out.push_back({{"start", clip.start}, {"end", clip.end}, {"asset", WriteShared(clip.asset)}});
  }
  return out;
}

void ReadTimelineClips(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track) {
  RequireList(in, path);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const fw::JsonPath at(path, i);
    if (!in[i].is_object()) fw::json_detail::WrongKind(at, "object");
    platform::timeline::TimelineClip clip;
    fw::AssetRef<TimelineClipAsset> asset;
    for (const auto& [key, value] : in[i].items()) {
      const fw::JsonPath field(at, key);
      if (key == "start") {
        fw::json_detail::FromJson(value, clip.start, field);
      } else if (key == "end") {
        fw::json_detail::FromJson(value, clip.end, field);
      } else if (key == "asset") {
        asset.ReadJson(value, field);
      } else {
        throw fw::JsonFieldError(fw::Format("{0}: a clip has no field \"{1}\"", field.str(), key));
      }
    }
    clip.asset = asset.shared();
    track.clips.push_back(std::move(clip));
  }
}

nlohmann::json WriteTimelineTracks(const platform::timeline::TimelineAsset& asset) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& track : asset.rootTracks()) out.push_back(WriteShared(track));
  return out;
}

void ReadTimelineTracks(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TimelineAsset& asset) {
  RequireList(in, path);
  for (std::size_t i = 0; i < in.size(); ++i) {
    fw::AssetRef<TimelineTrackAsset> track;
    track.ReadJson(in[i], fw::JsonPath(path, i));
    asset.AddTrack(track.shared());
  }
}

void RegisterTimelineClasses() {
  RegisterGameLogicClass<TimeLineMarker>("TimeLineMarker");
  RegisterGameLogicClass<RunableActionSignal, TimeLineMarker>("RunableActionSignal");
  RegisterGameLogicClass<WweiseEventSignal, TimeLineMarker>("WweiseEventSignal");
  RegisterGameLogicClass<TimelineClipAsset>("TimelineClipAsset");
  RegisterGameLogicClass<BuffClip, TimelineClipAsset>("BuffClip");
  RegisterGameLogicClass<MotionClip, TimelineClipAsset>("MotionClip");
  RegisterGameLogicClass<AgentAnimationStateClip, TimelineClipAsset>("AgentAnimationStateClip");
  RegisterGameLogicClass<AnimationReference>("AnimationReference");
  RegisterGameLogicClass<TimelineTrackAsset>("TimelineTrackAsset");
  RegisterGameLogicClass<RunableActionTrack, TimelineTrackAsset>("RunableActionTrack");
  RegisterGameLogicClass<AgentBuffTrack, TimelineTrackAsset>("AgentBuffTrack");
  RegisterGameLogicClass<AgentMotionTrack, TimelineTrackAsset>("AgentMotionTrack");
  RegisterGameLogicClass<AgentAnimationActionTrack, TimelineTrackAsset>("AgentAnimationActionTrack");
  RegisterGameLogicClass<WwiseEventTrack, TimelineTrackAsset>("WwiseEventTrack");
  RegisterGameLogicClass<AuthoredTimelineAsset>("AuthoredTimelineAsset");
}

}  // namespace GameLogic
