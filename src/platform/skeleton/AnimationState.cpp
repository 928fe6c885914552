/*
 * Plays, queues and blends animations on numbered tracks. Set calls go through Replace and add
 * calls through Queue; Update then moves the clocks, runs the Complete callbacks and starts queued
 * entries with StartNext, and Apply reads out the resulting weights without changing anything.
 * Entries that leave a track pass through EndEntry into ended_, and from there into spare_ or
 * destruction once stepping_ is back to 0. Callbacks may call back into the state, so the code
 * changes a track fully before it runs End callbacks.
 */
#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::skeleton {

AnimationState::~AnimationState() {
  // Ending entries runs no callbacks here: their owners are going too.
  tracks_.clear();
}

// Making track 3 on an empty state also makes tracks 0 to 2, with nothing playing. Growing the
// list moves the tracks, so a Track pointer or reference held from before is no longer valid.
AnimationState::Track* AnimationState::TrackAt(int trackIndex, bool make) {
  if (trackIndex < 0) return nullptr;
  const auto index = static_cast<std::size_t>(trackIndex);
  if (index >= tracks_.size()) {
    if (!make) return nullptr;
    tracks_.resize(index + 1);
  }
  return &tracks_[index];
}

namespace {

// With an end of 1, a track time of 2.5 gives 0.5 when looping and 1 when not. A loop standing
// exactly on its end gives 0, the first pose. The negated test also sends a NaN end to 0.
float PoseTime(float trackTime, float end, bool loop) {
  if (!(end > 0.0f)) return 0.0f;
  if (loop) return std::fmod(trackTime, end);
  return std::min(trackTime, end);
}

// Static because entries keep the address of their animation.
const AnimationData& EmptyAnimation() {
  static const AnimationData empty{"<empty>", 0.0f, {}};
  return empty;
}

}  // namespace

float TrackEntry::AnimationTime() const { return PoseTime(trackTime, animationEnd_, loop); }

float TrackEntry::Mix() const {
  if (!(mixDuration > 0.0f)) return 1.0f;
  return std::clamp(mixTime / mixDuration, 0.0f, 1.0f);
}

// Callers can change the public fields freely, so each must be put back here; a field added to
// TrackEntry and forgotten here would leak from one play into the next. Clearing ended_ lets
// EndEntry work on the entry again.
void TrackEntry::Reuse(const AnimationData& animation, int trackIndex, bool loopFlag) {
  loop = loopFlag;
  mixDuration = 0.0f;
  mixTime = 0.0f;
  trackTime = 0.0f;
  delay = 0.0f;
  timeScale = 1.0f;
  weight = 1.0f;
  holdPrevious = false;
  attachmentThreshold = 0.0f;
  eventThreshold = 0.0f;
  drawOrderThreshold = 0.0f;
  animationEnd_ = animation.duration;
  Complete.clear();
  End.clear();
  animation_ = &animation;
  trackIndex_ = trackIndex;
  completions_ = 0;
  ended_ = false;
}

std::unique_ptr<TrackEntry> AnimationState::MakeEntry(const AnimationData& animation, int trackIndex, bool loop) {
  std::unique_ptr<TrackEntry> entry;
  if (spare_.empty()) {
    entry = std::make_unique<TrackEntry>(animation, trackIndex, loop);
  } else {
    entry = std::move(spare_.back());
    spare_.pop_back();
    entry->Reuse(animation, trackIndex, loop);
  }
  // Only the default: the empty animations write their own mix over it, and an entry with nothing
  // before it gets 0.
  entry->mixDuration = data_ ? data_->defaultMix : 0.0f;
  return entry;
}

// The old entry's pose is copied into track.from, because the entry itself may be recycled while
// the blend still runs. Its weight is the share it had reached: an entry of weight 1 replaced
// halfway through its own blend fades out from 0.5. A blend already under it is dropped.
void AnimationState::Replace(Track& track, std::unique_ptr<TrackEntry> entry) {
  std::unique_ptr<TrackEntry> old = std::move(track.current);
  track.from = MixingFrom{};
  // Nothing to blend from: the entry gives its whole weight at once.
  if (!old) entry->mixDuration = 0.0f;
  if (old && entry->mixDuration > 0.0f) {
    track.from = MixingFrom{&old->animation(), old->trackTime, old->animationEnd(), old->timeScale,
                            old->weight * old->Mix(), old->loop};
  }
  auto dropped = std::move(track.queue);
  track.queue.clear();
  track.current = std::move(entry);
  // The track is not touched from here on, since an End callback may set another animation or grow
  // the track list. Dropped queue entries end before the one that was playing.
  for (auto& queued : dropped) EndEntry(std::move(queued));
  EndEntry(std::move(old));
}

// Takes ownership, so the entry outlives its own callbacks; null is accepted. The raised stepping_
// keeps entries ended by those callbacks from being recycled until the outermost step is done.
void AnimationState::EndEntry(std::unique_ptr<TrackEntry> entry) {
  if (!entry || entry->ended_) return;
  entry->ended_ = true;
  ++stepping_;
  // By index: the list may not be copied (that allocates), and a callback
  // that adds End callbacks to its own entry adds them after the walk.
  const std::size_t count = entry->End.size();
  for (std::size_t i = 0; i < count && i < entry->End.size(); ++i) {
    // Copied because a callback that adds to End may move the list, and with it the function being
    // run.
    const TrackEntry::Callback call = entry->End[i];
    call(*entry);
  }
  --stepping_;
  ended_.push_back(std::move(entry));
  if (stepping_ == 0) RecycleEnded();
}

void AnimationState::RecycleEnded() {
  // Only outside every step and callback: an entry a callback still holds
  // is never handed out again under it.
  for (auto& ended : ended_) {
    // Entries beyond the limit stay in ended_ and are destroyed by the clear below.
    if (spare_.size() < kSpareEntries) spare_.push_back(std::move(ended));
  }
  ended_.clear();
}

TrackEntry* AnimationState::SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
  const AnimationData* animation = data_ ? data_->FindAnimation(animationName) : nullptr;
  // The name is looked up first, so an unknown animation creates no track.
  Track* track = animation ? TrackAt(trackIndex, true) : nullptr;
  if (!track) return nullptr;
  auto entry = MakeEntry(*animation, trackIndex, loop);
  TrackEntry* made = entry.get();
  Replace(*track, std::move(entry));
  return made;
}

TrackEntry* AnimationState::AddAnimation(int trackIndex, const std::string& animationName, bool loop, float delay) {
  const AnimationData* animation = data_ ? data_->FindAnimation(animationName) : nullptr;
  Track* track = animation ? TrackAt(trackIndex, true) : nullptr;
  if (!track) return nullptr;
  return Queue(*track, MakeEntry(*animation, trackIndex, loop), delay);
}

TrackEntry* AnimationState::AddEmptyAnimation(int trackIndex, float mixDuration, float delay) {
  Track* track = TrackAt(trackIndex, true);
  if (!track) return nullptr;
  auto entry = MakeEntry(EmptyAnimation(), trackIndex, false);
  entry->mixDuration = std::isfinite(mixDuration) ? std::max(mixDuration, 0.0f) : 0.0f;
  return Queue(*track, std::move(entry), delay);
}

// On an idle track the entry becomes current at once and Update runs its delay down. Otherwise the
// delay becomes a start in the track time of the entry before: if that one ends at 2, a delay of
// 0.3 starts at 0.3, 0 starts at 2 and -0.5 starts at 1.5. Negative or non-finite starts become 0.
TrackEntry* AnimationState::Queue(Track& track, std::unique_ptr<TrackEntry> entry, float delay) {
  TrackEntry* made = entry.get();
  if (!track.current) {
    entry->delay = std::isfinite(delay) && delay > 0.0f ? delay : 0.0f;
    entry->mixDuration = 0.0f;
    track.current = std::move(entry);
    return made;
  }
  // The start is in the track time of the entry before, which its time
  // scale already stretches; the entry's own end counts, not the data's.
  const TrackEntry& last = track.queue.empty() ? *track.current : *track.queue.back();
  float start = delay > 0.0f ? delay : last.animationEnd() + delay;
  if (!std::isfinite(start) || start < 0.0f) start = 0.0f;
  entry->delay = start;
  track.queue.push_back(std::move(entry));
  // Only the head of the queue sets nextStart; StartNext sets it for those behind.
  if (track.queue.size() == 1) track.nextStart = start;
  return made;
}

TrackEntry* AnimationState::GetCurrent(int trackIndex) const {
  if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<std::size_t>(trackIndex)].current.get();
}

void AnimationState::ClearTrack(int trackIndex) {
  Track* track = TrackAt(trackIndex, false);
  if (!track) return;
  auto dropped = std::move(track->queue);
  track->queue.clear();
  track->from = MixingFrom{};
  std::unique_ptr<TrackEntry> old = std::move(track->current);
  for (auto& queued : dropped) EndEntry(std::move(queued));
  EndEntry(std::move(old));
}

// The count is read again on each round, so tracks added by End callbacks are cleared too. Cleared
// tracks keep their place in the list.
void AnimationState::ClearTracks() {
  for (int i = 0; i < trackCount(); ++i) ClearTrack(i);
}

// Compares the passes due by now with those already reported. A looping entry of length 1 that
// jumps from 0.9 to 3.2 has 3 due and 0 reported, so its callbacks run three times. An entry
// without length has one pass, even when looping.
void AnimationState::RunCompletes(TrackEntry& entry) {
  const float duration = entry.animationEnd();
  int passes = 0;
  if (duration <= 0.0f) {
    passes = 1;
  } else if (entry.loop) {
    passes = static_cast<int>(std::floor(entry.trackTime / duration));
  } else {
    passes = entry.trackTime >= duration ? 1 : 0;
  }
  const int track = entry.trackIndex();
  while (entry.completions_ < passes) {
    ++entry.completions_;
    // By index, as for End: the callbacks there at the start of the pass.
    const std::size_t count = entry.Complete.size();
    for (std::size_t i = 0; i < count && i < entry.Complete.size(); ++i) {
      const TrackEntry::Callback call = entry.Complete[i];
      call(entry);
      // A callback that replaced the entry ends its completions here.
      if (GetCurrent(track) != &entry) return;
    }
    RunCompleteListeners(entry);
    if (GetCurrent(track) != &entry) return;
  }
}

// Listeners added during the run wait for the next pass.
void AnimationState::RunCompleteListeners(TrackEntry& entry) {
  // By id, so that a listener removed meanwhile is not called.
  std::vector<int> ids;
  ids.reserve(completeListeners_.size());
  for (const Listener& listener : completeListeners_) ids.push_back(listener.id);
  for (int id : ids) {
    auto found = std::find_if(completeListeners_.begin(), completeListeners_.end(),
                              [id](const Listener& l) { return l.id == id; });
    if (found == completeListeners_.end()) continue;
    // The copy keeps the function alive when the listener removes itself.
    const TrackEntry::Callback call = found->call;
    call(entry);
  }
}

// Ids start at 1 and are not reused, so the 0 returned for an empty callback matches no listener.
int AnimationState::AddCompleteListener(TrackEntry::Callback listener) {
  if (!listener) return 0;
  const int id = nextListenerId_++;
  completeListeners_.push_back({id, std::move(listener)});
  return id;
}

void AnimationState::RemoveCompleteListener(int id) {
  std::erase_if(completeListeners_, [id](const Listener& l) { return l.id == id; });
}

int AnimationState::completeListenerCount() const { return static_cast<int>(completeListeners_.size()); }

TrackEntry* AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
  Track* track = TrackAt(trackIndex, true);
  if (!track) return nullptr;
  auto entry = MakeEntry(EmptyAnimation(), trackIndex, false);
  // Must be set before Replace, which decides by it whether the old pose is kept for fading.
  entry->mixDuration = std::isfinite(mixDuration) ? std::max(mixDuration, 0.0f) : 0.0f;
  TrackEntry* made = entry.get();
  Replace(*track, std::move(entry));
  return made;
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
  for (int i = 0; i < trackCount(); ++i) SetEmptyAnimation(i, mixDuration);
}

// The queue must not be empty. The overshoot is in real seconds: 0.1 at a time scale of 2 gives a
// track time of 0.2 but a mix time of 0.1, as blends are not scaled.
void AnimationState::StartNext(Track& track, float overshoot) {
  std::unique_ptr<TrackEntry> next = std::move(track.queue.front());
  track.queue.erase(track.queue.begin());
  next->delay = 0.0f;
  next->trackTime = overshoot * next->timeScale;
  next->mixTime = overshoot;
  std::unique_ptr<TrackEntry> old = std::move(track.current);
  track.from = MixingFrom{};
  if (old && next->mixDuration > 0.0f) {
    track.from = MixingFrom{&old->animation(), old->trackTime, old->animationEnd(), old->timeScale,
                            old->weight * old->Mix(), old->loop};
  }
  track.current = std::move(next);
  if (!track.queue.empty()) track.nextStart = track.queue.front()->delay;
  EndEntry(std::move(old));
}

void AnimationState::Update(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  ++stepping_;
  // Walks by index because callbacks may add tracks and move the list.
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    TrackEntry* entry = tracks_[i].current.get();
    if (!entry) continue;
    float step = dt;
    if (entry->delay > 0.0f) {
      entry->delay -= step;
      if (entry->delay > 0.0f) continue;
      // Only the time left after the wait counts: a delay of 0.1 and a step of 0.25 leave 0.15 to
      // play.
      step = -entry->delay;
      entry->delay = 0.0f;
    }
    entry->trackTime += step * entry->timeScale;
    entry->mixTime += step;
    MixingFrom& from = tracks_[i].from;
    if (from.animation) {
      from.trackTime += step * from.timeScale;
      // The blend is over, so Apply stops giving the old pose.
      if (entry->Mix() >= 1.0f) from = MixingFrom{};
    }
    RunCompletes(*entry);
    // Callbacks may have changed the track (and grown the list).
    Track& track = tracks_[i];
    // One step can start several entries: at time scale 1, with two queued starts of 0.1 each, a
    // step of 0.25 starts the first with 0.15 on its clock and the second with 0.05.
    while (track.current && !track.queue.empty() && track.current->trackTime >= track.nextStart) {
      // The overshoot is in the old entry's track time; the next one starts
      // on the real seconds it stands for.
      const float scale = track.current->timeScale > 0.0f ? track.current->timeScale : 1.0f;
      StartNext(track, (track.current->trackTime - track.nextStart) / scale);
      RunCompletes(*track.current);
    }
  }
  --stepping_;
  if (stepping_ == 0) RecycleEnded();
}

void AnimationState::Apply(std::vector<AppliedTrack>& out) const {
  out.clear();
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const Track& track = tracks_[i];
    const TrackEntry* entry = track.current.get();
    if (!entry) continue;
    // A waiting entry gives nothing yet.
    if (entry->delay > 0.0f) continue;
    const int index = static_cast<int>(i);
    const float mix = entry->Mix();
    if (track.from.animation) {
      out.push_back({index, track.from.animation, PoseTime(track.from.trackTime, track.from.end, track.from.loop),
                     entry->holdPrevious ? track.from.weight : track.from.weight * (1.0f - mix), true});
    }
    out.push_back({index, &entry->animation(), entry->AnimationTime(), entry->weight * mix, false});
  }
}

// Lists waiting entries too, which Apply leaves out.
std::string AnimationState::Report() const {
  std::string out;
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const TrackEntry* entry = tracks_[i].current.get();
    if (!entry) continue;
    char times[64];
    std::snprintf(times, sizeof times, "%.4f/%.4f", static_cast<double>(entry->trackTime),
                  static_cast<double>(entry->animationEnd()));
    if (!out.empty()) out += ' ';
    out += std::to_string(i) + ":" + entry->animation().name + " " + times + (entry->loop ? " loop" : "");
  }
  return out.empty() ? "tracks=none" : "tracks " + out;
}

}  // namespace platform::skeleton
