// The data a skill's timeline asset carries for the logic: action and sound
// markers at a time, buff, motion and animation clips over a time range, the
// tracks that hold them, and the authored form of the timeline asset itself
// with "$type" per track, clip asset and marker. Authored, shared by every
// agent that plays the timeline and read-only in play, except that the logic
// adds a missing action, buff or motion track to the shared asset on its first
// reading. The view's effect clips are not here. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "battle/effects/EffectConfig.h"
#include "framework/data/AssetReader.h"
#include "platform/timeline/TimelineAsset.h"

namespace GameLogic {

// JSON forms of the facility's containers, which keep their own lists.
nlohmann::json WriteTimelineMarkers(const platform::timeline::TrackAsset& track);
void ReadTimelineMarkers(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track);
nlohmann::json WriteTimelineClips(const platform::timeline::TrackAsset& track);
void ReadTimelineClips(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TrackAsset& track);
nlohmann::json WriteTimelineTracks(const platform::timeline::TimelineAsset& asset);
void ReadTimelineTracks(const nlohmann::json& in, const fw::JsonPath& path, platform::timeline::TimelineAsset& asset);

// A field whose JSON form goes through a pair of functions over its owner.
// Only the reading of a writable owner reaches `Read`.
template <class Owner, auto Write, auto Read>
struct TimelineListField {
  Owner& owner;
  nlohmann::json WriteJson() const { return Write(owner); }
  void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) { Read(in, path, owner); }
};

// The base of the markers: a time of 0 or more and the track it lies on.
class TimeLineMarker : public platform::timeline::IMarker, public fw::JsonSerializable {
 public:
  double time() const override { return m_Time; }
  // A negative time is stored as 0.
  void time(double value) override { m_Time = value < 0.0 ? 0.0 : value; }
  platform::timeline::TrackAsset* parent() const override { return m_parent; }
  // Only the first call sets the parent; a failure of OnInitialize is logged.
  void Initialize(platform::timeline::TrackAsset* parentTrack) override;
  virtual void OnInitialize(platform::timeline::TrackAsset* /*parentTrack*/) {}

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    TimeField<Self> time{self};
    v("time", time);
  }

 private:
  // Authored times pass through the setter, so a negative one reads as 0.
  template <class Self>
  struct TimeField {
    Self& marker;
    nlohmann::json WriteJson() const { return marker.time(); }
    void ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
      double value = 0.0;
      fw::json_detail::FromJson(in, value, path);
      marker.time(value);
    }
  };

  double m_Time = 0.0;
  platform::timeline::TrackAsset* m_parent = nullptr;
};

class RunableActionSignal : public TimeLineMarker {
 public:
  RunableActionList runableActions;
  bool doOnce = false;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    TimeLineMarker::JsonFields(self, v);
    v("runableActions", self.runableActions);
    v("doOnce", self.doOnce);
  }
};

class WweiseEventSignal : public TimeLineMarker {
 public:
  std::string eventName;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    TimeLineMarker::JsonFields(self, v);
    v("eventName", self.eventName);
  }
};

// The base of the clip assets the logic reads.
class TimelineClipAsset : public platform::timeline::PlayableAsset, public fw::JsonSerializable {
 public:
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct CircleTimeAction {
  FloatValueSelector timeinterval;
  RunableActionList actions;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("timeinterval", self.timeinterval);
    v("actions", self.actions);
  }
};

class BuffClip : public TimelineClipAsset {
 public:
  EntityEffect effectConfig;
  std::vector<CircleTimeAction> circleTimeActions;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effectConfig", self.effectConfig);
    v("circleTimeActions", self.circleTimeActions);
  }
};

class MotionClip : public TimelineClipAsset {
 public:
  DirectionSelector direction;
  FloatValueSelector speed;
  FloatValueSelector distance;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("direction", self.direction);
    v("speed", self.speed);
    v("distance", self.distance);
  }
};

// The authored part of an animation clip's behaviour. The logic reads the
// name and the charging flag; the rest is the view's, ignored headless.
class AgentAnimationStateBehaviour {
 public:
  // Used when no reference is set.
  std::string animation;
  // The clip's length without a reference.
  double animationDuration = 0.0;
  fw::AssetRef<AnimationReference> animationReference;
  bool loop = false;
  bool isCharging = false;
  // Mixes over mixDuration instead of the skeleton's default mix.
  bool customDuration = false;
  float mixDuration = 0.1f;
  bool holdPrevious = false;
  // The clip's sound; "_Loop" and "_Stop" are added for a looping clip.
  std::string eventName;
  // Authored; nothing reads it.
  bool finishAudioWithAction = false;
  // Without the loop check: a clip wrapping round posts nothing more.
  bool noLoopEvent = false;
  float attachmentThreshold = 0.5f;
  float eventThreshold = 0.5f;
  float drawOrderThreshold = 0.5f;
  // Authored; the action track 3 is always used.
  std::int32_t trackIndex = 0;

  // The reference's name when one is set (empty when it does not resolve), else `animation`.
  std::string GetAnimationName() const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("animation", self.animation);
    v("animationDuration", self.animationDuration);
    v("animationReference", self.animationReference);
    v("loop", self.loop);
    v("isCharging", self.isCharging);
    v("customDuration", self.customDuration);
    v("mixDuration", self.mixDuration);
    v("holdPrevious", self.holdPrevious);
    v("eventName", self.eventName);
    v("finishAudioWithAction", self.finishAudioWithAction);
    v("noLoopEvent", self.noLoopEvent);
    v("attachmentThreshold", self.attachmentThreshold);
    v("eventThreshold", self.eventThreshold);
    v("drawOrderThreshold", self.drawOrderThreshold);
    v("trackIndex", self.trackIndex);
  }
};

class AgentAnimationStateClip : public TimelineClipAsset {
 public:
  // Authored as "template", a keyword here.
  AgentAnimationStateBehaviour template_;

  // The referenced animation's length when the reference resolves, else the
  // authored duration.
  double duration() const override {
    if (template_.animationReference && !template_.animationReference->animationName.empty())
      return template_.animationReference->length;
    return template_.animationDuration;
  }
  bool loops() const override { return template_.loop; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("template", self.template_);
  }
};

// The base of the tracks the logic reads: name, muted flag, clips and markers.
class TimelineTrackAsset : public platform::timeline::TrackAsset, public fw::JsonSerializable {
 public:
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("muted", self.muted);
    TimelineListField<Self, &WriteTimelineClips, &ReadTimelineClips> clips{self};
    v("clips", clips);
    TimelineListField<Self, &WriteTimelineMarkers, &ReadTimelineMarkers> markers{self};
    v("markers", markers);
  }
};

class RunableActionTrack : public TimelineTrackAsset {};
class AgentBuffTrack : public TimelineTrackAsset {};
class AgentMotionTrack : public TimelineTrackAsset {};
class AgentAnimationActionTrack : public TimelineTrackAsset {};
class WwiseEventTrack : public TimelineTrackAsset {};

// The engine's timeline asset in its authored form. Shared through "$id" and
// "$ref" by the configs that play it.
class AuthoredTimelineAsset : public platform::timeline::TimelineAsset, public fw::JsonSerializable {
 public:
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("duration", self.duration);
    TimelineListField<Self, &WriteTimelineTracks, &ReadTimelineTracks> tracks{self};
    v("tracks", tracks);
  }
};

void RegisterTimelineClasses();

}  // namespace GameLogic
