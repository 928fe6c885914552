// The authored records of logic timelines: a timeline to play (TimelineConfig,
// held inline by abilities and other records and shared by every agent that
// plays it), its asset form (TimelineConfigAsset), and the ranks and wrap
// modes a timeline behaviour runs under. A config is read-only in play except
// for `duration` and the four caches of its tracks, which its first start
// fills. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/agents/TimelineTracks.h"
#include "config/GameConfigAsset.h"

namespace GameLogic {

// The rank of an agent's one current timeline behaviour.
enum class AnimationPriority : std::int32_t { None = 0, Normal = 1, Passive = 2, SpecialPassive = 3, Die = 4 };

// What a timeline does at its end: stay there, start again, or end.
enum class DirectorWrapMode : std::int32_t { Hold = 0, Loop = 1, None = 2 };

class TimelineConfig {
 public:
  struct ClipItem {
    // The clip covers [startTime, endTime).
    float startTime = 0.0f;
    float endTime = 0.0f;
    bool Contains(float time) const { return startTime <= time && time < endTime; }
  };
  struct AnimationAction : ClipItem {
    std::string animation;
    bool isCharging = false;
  };
  struct BuffItem : ClipItem {
    EntityEffect effect;
    std::vector<CircleTimeAction> circleTimeActions;
  };
  struct MotionItem : ClipItem {
    DirectionSelector direction;
    FloatValueSelector speed;
    FloatValueSelector distance;
  };
  struct RunableActionItem {
    float time = 0.0f;
    bool doOnce = false;
    RunableActionList actions;
  };

  // Absent for a bare animation.
  fw::AssetRef<AuthoredTimelineAsset> timeline;
  DirectorWrapMode wrapMode = DirectorWrapMode::Hold;
  // Seconds; the asset's length once started as a timeline.
  float duration = 0.0f;
  // With Loop: the passes after which the behaviour ends; 0 or less loops for ever.
  float loopCount = 0.0f;
  bool noEffectByRapidlyRate = false;

  // The caches of the tracks, each built on its first reading and the same
  // list from then on, so that a player may keep a reference to it for as
  // long as it holds the config.
  const std::vector<AnimationAction>& GetAnimationsActions();
  const std::vector<RunableActionItem>& GetActionSignals();
  const std::vector<BuffItem>& GetBuffConfigs();
  const std::vector<MotionItem>& GetMotionConfigs();
  // The first marker of the track that is a timeline marker named `name`, or null.
  static TimeLineMarker* FindSignalEmitter(const RunableActionTrack* track, const std::string& name);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("timeline", self.timeline);
    v("wrapMode", self.wrapMode);
    v("duration", self.duration);
    v("loopCount", self.loopCount);
    v("noEffectByRapidlyRate", self.noEffectByRapidlyRate);
  }

 private:
  // Never authored; only the readings above fill them.
  std::optional<std::vector<AnimationAction>> animationsActions;
  std::optional<std::vector<RunableActionItem>> actionSignals;
  std::optional<std::vector<BuffItem>> buffs;
  std::optional<std::vector<MotionItem>> motions;
};

class TimelineConfigAsset : public GameConfigAsset {
 public:
  TimelineConfig config;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("config", self.config);
  }
};

void RegisterTimelineConfigClasses();

}  // namespace GameLogic
