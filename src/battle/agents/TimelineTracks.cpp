/*
 * Turns the markers, clips and root tracks of a timeline into JSON lists and back, and registers
 * the classes those lists are made of. Each reader walks its list in order and adds what it made
 * to the track or asset it was given, without emptying that first. Separately, a marker is bound
 * here to its parent track, and an animation clip's name is resolved.
 */
#include "battle/agents/TimelineTracks.h"

#include <exception>

#include "config/GameLogicClass.h"
#include "battle/world/GameDebug.h"
#include "framework/text/Format.h"
#include "presentation/config/AgentVfxTrack.h"
#include "presentation/config/TimelineClipJson.h"

namespace GameLogic {

namespace {

// The authored list of the facility's shared objects, each with its "$type".
template <class T>
nlohmann::json WriteSharedList(const std::vector<std::shared_ptr<T>>& items) {
  // Starts as an array because a default json value is null: a track without markers must write
  // [], as the reader takes nothing but a list.
  nlohmann::json out = nlohmann::json::array();
  for (const auto& item : items) {
    // T itself need not be serializable, so the cast looks for that side of the object at run time
    // and gives null where there is none.
    out.push_back(fw::asset_detail::WriteObject(std::dynamic_pointer_cast<fw::JsonSerializable>(item)));
  }
  return out;
}

// Reads each entry as a Kind and hands what it made to `add`; an entry that
// fails is reported by the reader and left out.
template <class Kind, class Add>
void ReadSharedList(const nlohmann::json& in, const fw::JsonPath& path, Add&& add) {
  if (!in.is_array()) fw::json_detail::WrongKind(path, "list");
  for (std::size_t i = 0; i < in.size(); ++i) {
    fw::AssetRef<Kind> item;
    item.ReadJson(in[i], fw::JsonPath(path, i));
    add(item.shared());
  }
}

}  // namespace

void TimeLineMarker::Initialize(platform::timeline::TrackAsset* parentTrack) {
  // The first non-null parent wins; later calls change nothing. The parent is set before
  // OnInitialize runs, so a marker whose OnInitialize threw counts as initialized and is not tried
  // again.
  if (m_parent != nullptr) return;
  m_parent = parentTrack;
  try {
    OnInitialize(parentTrack);
  } catch (const std::exception& e) {
    GameDebug::ErrorLog("{0}", e.what());
  }
}

std::string AgentAnimationStateBehaviour::GetAnimationName() const {
  // A set reference wins even if its name is empty; the clip's own string is not a fallback for
  // that. GetAnimationsActions skips clips whose name comes out empty.
  if (animationReference) return animationReference->animationName;
  return animation;
}

nlohmann::json WriteTimelineMarkers(const platform::timeline::TrackAsset& track) {
  return WriteSharedList(track.markers());
}

void ReadTimelineMarkers(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track) {
  ReadSharedList<TimeLineMarker>(in, path, [&](std::shared_ptr<TimeLineMarker> marker) { track.AddMarker(marker); });
}

nlohmann::json WriteTimelineClips(const platform::timeline::TrackAsset& track) { return view::WriteClipList(track); }

void ReadTimelineClips(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track) {
  view::ReadClipList<TimelineClipAsset>(in, path, track);
}

nlohmann::json WriteTimelineTracks(const platform::timeline::TimelineAsset& asset) {
  return WriteSharedList(asset.rootTracks());
}

void ReadTimelineTracks(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TimelineAsset& asset) {
  if (!in.is_array()) fw::json_detail::WrongKind(path, "list");
  // The view's effect track is plain data of the presentation's, not one of
  // the logic's tracks; every other entry must be one of those.
  static const std::string kVfxTrack = "GameLogic.AgentVfxTrack";
  for (std::size_t i = 0; i < in.size(); ++i) {
    const fw::JsonPath at(path, i);
    const nlohmann::json& entry = in[i];
    // An entry that is no object gets end() and so falls through to the general read below. The
    // is_string test must precede get, which throws on any other kind of value.
    const auto type = entry.is_object() ? entry.find("$type") : entry.end();
    if (type != entry.end() && type->is_string() && type->get<std::string>() == kVfxTrack) {
      fw::AssetRef<view::AgentVfxTrack> track;
      track.ReadJson(entry, at);
      asset.AddTrack(track.shared());
      continue;
    }
    // Both kinds are added in the same pass, which keeps the authored order that a search for the
    // first root track of a kind depends on.
    fw::AssetRef<TimelineTrackAsset> track;
    track.ReadJson(entry, at);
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
  // Registered without TimelineTrackAsset as base, unlike the logic's tracks, hence the separate
  // branch in ReadTimelineTracks.
  RegisterGameLogicClass<view::AgentVfxPlayableAsset>("AgentVfxPlayableAsset");
  RegisterGameLogicClass<view::AgentVfxTrack>("AgentVfxTrack");
  RegisterGameLogicClass<AuthoredTimelineAsset>("AuthoredTimelineAsset");
}

}  // namespace GameLogic
