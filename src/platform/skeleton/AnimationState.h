// The animation state of one skeleton: numbered tracks, each playing one
// entry at a time with a queue of entries to follow. An entry knows its
// animation, whether it loops, its track time, its delay and its callbacks
// (Complete at the end of each pass through the animation, End when it leaves
// its track). Stepped by its renderer once per frame. Entries are owned by the
// state; an entry pointer is valid until the entry has ended (its End ran):
// a few ended entries are kept and handed out again by later plays, so that
// effects restarted from a pool allocate nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

class TrackEntry {
 public:
  using Callback = std::function<void(TrackEntry&)>;

  const AnimationData& animation() const { return *animation_; }
  int trackIndex() const { return trackIndex_; }
  bool loop = false;
  // Seconds over which this entry blends in from the one before it.
  float mixDuration = 0.0f;
  // Seconds of that blend gone so far.
  float mixTime = 0.0f;
  // Seconds since the entry started playing on its track, scaled by timeScale.
  float trackTime = 0.0f;
  // Seconds a queued entry waits, after the one before it started, before it
  // plays; a started entry has 0.
  float delay = 0.0f;
  float timeScale = 1.0f;
  // How much of the pose this entry gives, before its mix; 0 to 1.
  float weight = 1.0f;
  // The entry it replaced keeps its pose under this one while it mixes in.
  bool holdPrevious = false;
  // The share of the mix past which attachments, events and the draw order
  // follow this entry; kept for the renderer.
  float attachmentThreshold = 0.0f;
  float eventThreshold = 0.0f;
  float drawOrderThreshold = 0.0f;
  // The end of the animation in track time: the animation's duration unless
  // set for this entry alone (the shared animation data is never changed).
  float animationEnd() const { return animationEnd_; }
  void SetAnimationEnd(float end) { animationEnd_ = end > 0.0f ? end : 0.0f; }
  // Whether one pass through the animation has finished.
  bool IsComplete() const { return trackTime >= animationEnd_; }
  // Where in the animation the pose stands: a loop wraps, a finished pass
  // holds its last pose.
  float AnimationTime() const;
  // How far the blend in has come, 0 to 1 (1 without a blend).
  float Mix() const;

  // Called in the order added; a callback may set or add animations.
  std::vector<Callback> Complete;
  std::vector<Callback> End;

  TrackEntry(const AnimationData& animation, int trackIndex, bool loopFlag)
      : loop(loopFlag), animationEnd_(animation.duration), animation_(&animation), trackIndex_(trackIndex) {}

 private:
  friend class AnimationState;
  // Back to a fresh entry; the callback lists keep their room.
  void Reuse(const AnimationData& animation, int trackIndex, bool loopFlag);
  float animationEnd_;
  const AnimationData* animation_;
  int trackIndex_;
  // Passes completed so far, so that Complete runs once per pass.
  int completions_ = 0;
  bool ended_ = false;
};

// What one track gave the last applied pose: its animation, the time into it
// and its weight (the entry's weight times its mix; an entry mixing out gives
// the rest of the mix).
struct AppliedTrack {
  int track = 0;
  const AnimationData* animation = nullptr;
  float time = 0.0f;
  float weight = 0.0f;
  bool mixingOut = false;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }

  // Plays the animation now on the track, ending what it played and dropping
  // its queue; null (the track unchanged) when the skeleton has no such
  // animation or the track number is negative.
  TrackEntry* SetAnimation(int trackIndex, const std::string& animationName, bool loop);
  // Queues the animation after the track's last entry: `delay` seconds after
  // that one starts, or, for a delay of 0 or less, that many seconds before
  // its animation ends (a looping one: its first pass). On an empty track it
  // plays after the delay. Null as SetAnimation.
  TrackEntry* AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay);
  // Plays the empty animation (nothing, no length: it completes at its first
  // step) now, blending out what played over `mixDuration`; null for a
  // negative track.
  TrackEntry* SetEmptyAnimation(int trackIndex, float mixDuration);
  // Queues the empty animation as AddAnimation queues one, blending out what
  // played before it over `mixDuration` once it starts.
  TrackEntry* AddEmptyAnimation(int trackIndex, float mixDuration, float delay);
  // Every track set to the empty animation with that mix.
  void SetEmptyAnimations(float mixDuration);
  // Null when the track plays nothing.
  TrackEntry* GetCurrent(int trackIndex) const;

  // Listeners of every completed pass of any entry on any track (the end of
  // each loop of a looping one), after the entry's own callbacks. A listener
  // may remove itself or others while called; the id removes it.
  int AddCompleteListener(TrackEntry::Callback listener);
  void RemoveCompleteListener(int id);
  int completeListenerCount() const;
  void ClearTrack(int trackIndex);
  void ClearTracks();
  int trackCount() const { return static_cast<int>(tracks_.size()); }

  // Moves every track on by `dt` seconds: a waiting entry's delay runs down
  // first, then track times grow and each finished pass runs Complete once;
  // a finished non-looping entry stays current until something replaces it.
  // A queued entry starts, ending the current one, when its delay is up.
  void Update(float dt);

  // "0:born 0.5000/0.5000" per track, for scene dumps.
  std::string Report() const;
  // The pose the tracks give now, lowest track first, into `out` (cleared;
  // it keeps its room, so a warm caller allocates nothing).
  void Apply(std::vector<AppliedTrack>& out) const;

 private:
  // The pose of an entry that was replaced, fading out under the new one.
  struct MixingFrom {
    const AnimationData* animation = nullptr;
    float trackTime = 0.0f;
    float end = 0.0f;
    float timeScale = 1.0f;
    float weight = 0.0f;
    bool loop = false;
  };
  struct Track {
    std::unique_ptr<TrackEntry> current;
    MixingFrom from;
    std::vector<std::unique_ptr<TrackEntry>> queue;
    // Track time of the current entry at which the first queued one starts.
    float nextStart = 0.0f;
  };
  static constexpr std::size_t kSpareEntries = 8;
  Track* TrackAt(int trackIndex, bool make);
  std::unique_ptr<TrackEntry> MakeEntry(const AnimationData& animation, int trackIndex, bool loop);
  TrackEntry* Queue(Track& track, std::unique_ptr<TrackEntry> entry, float delay);
  // Makes `entry` current, the old one ended and, when the new one mixes,
  // fading out under it.
  void Replace(Track& track, std::unique_ptr<TrackEntry> entry);
  void RecycleEnded();
  void EndEntry(std::unique_ptr<TrackEntry> entry);
  void StartNext(Track& track, float overshoot);
  void RunCompletes(TrackEntry& entry);

  struct Listener {
    int id;
    TrackEntry::Callback call;
  };
  void RunCompleteListeners(TrackEntry& entry);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<Track> tracks_;
  std::vector<Listener> completeListeners_;
  int nextListenerId_ = 1;
  // Entries that ended during a callback stay alive until the step is over.
  std::vector<std::unique_ptr<TrackEntry>> ended_;
  // Ended entries waiting to be played again, at most kSpareEntries.
  std::vector<std::unique_ptr<TrackEntry>> spare_;
  int stepping_ = 0;
};

}  // namespace platform::skeleton
