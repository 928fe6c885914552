/*
 * Plays clips as bookkeeping: Play and PlayOneShot start voices, the per-frame Update moves their
 * times on, and each change is written to the journal. The assigned `clip` is only what the next
 * Play will use; `playing_` holds what the clip voice is sounding, so reassigning `clip` does not
 * disturb it. One pause flag freezes the clip voice and the one-shots together. The file also
 * registers how a source is filled from fields and copied.
 */
#include "platform/engine/AudioSource.h"

#include <cmath>
#include <map>

#include "platform/engine/AudioJournal.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Time.h"

namespace platform::engine {

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Named(const std::string& name) {
  static std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> groups;
  // A new name gets an empty slot that is filled below. The map keeps its own reference, so a
  // group outlives the sources that use it and later lookups return the same object.
  auto& group = groups[name];
  if (!group) {
    group = std::make_shared<AudioMixerGroup>();
    group->SetName(name);
  }
  return group;
}

// Pausing keeps the voices, so a paused source answers false here while still holding them.
bool AudioSource::isPlaying() const { return !paused_ && (voice_ || !oneShots_.empty()); }

void AudioSource::Note(int kind, const AudioClip* played, float playedVolume, bool looping) const {
  // Texts are built only while the journal keeps them: the combat sound
  // path allocates nothing once warm.
  if (!AudioJournal::recording()) return;
  std::string text = AudioJournal::PathOf(gameObject());
  text += " clip=";
  text += played ? played->name() : std::string("none");
  text += " group=";
  text += outputAudioMixerGroup ? outputAudioMixerGroup->name() : std::string("none");
  text += " volume=" + ShortestNumber(playedVolume);
  text += mute ? " mute=1" : " mute=0";
  text += looping ? " loop=1" : " loop=0";
  // The loop mark is set for Play alone. Stopping a looping source still writes "loop=1" in the
  // text but does not raise the journal's loop count.
  AudioJournal::Record(static_cast<AudioJournal::Kind>(kind), std::move(text),
                       looping && kind == static_cast<int>(AudioJournal::Kind::Play));
}

void AudioSource::Play() {
  if (!clip) return;
  // Calling this during playback restarts the clip voice without an end entry. One-shots keep
  // sounding, and since the pause flag is shared, paused ones resume too.
  playing_ = clip;
  time_ = 0;
  voice_ = true;
  paused_ = false;
  Note(static_cast<int>(AudioJournal::Kind::Play), clip.get(), volume, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
  if (!shot) return;
  // Noted before the move below empties `shot`. A source volume of 0.5 and a scale of 0.5 are
  // noted as 0.25. The pause flag is left alone, so a shot added while paused waits at time 0.
  Note(static_cast<int>(AudioJournal::Kind::OneShot), shot.get(), volume * volumeScale, false);
  oneShots_.push_back({std::move(shot), 0.0f});
}

void AudioSource::Stop() {
  // Must come before the resets, because it names the clip that was sounding. The entry is written
  // even when nothing plays.
  Note(static_cast<int>(AudioJournal::Kind::Stop), voice_ ? playing_.get() : clip.get(), volume, loop);
  voice_ = false;
  paused_ = false;
  time_ = 0;
  playing_.reset();
  oneShots_.clear();
}

void AudioSource::Pause() {
  Note(static_cast<int>(AudioJournal::Kind::Pause), voice_ ? playing_.get() : clip.get(), volume, loop);
  // Holds without any voice as well, until Play, UnPause or Stop clears it.
  paused_ = true;
}

void AudioSource::UnPause() {
  Note(static_cast<int>(AudioJournal::Kind::Resume), voice_ ? playing_.get() : clip.get(), volume, loop);
  paused_ = false;
}

void AudioSource::OnDisable() {
  // Tests the voices rather than isPlaying(), so paused ones are ended too, while a source with
  // none leaves no stop entry.
  if (voice_ || !oneShots_.empty()) Stop();
}

void AudioSource::Update() {
  if (paused_) return;
  const float dt = Time::unscaledDeltaTime();
  if (voice_ && playing_) {
    time_ += dt;
    const float length = playing_->length;
    if (time_ >= length) {
      // `loop` is read when the end is reached, so clearing it during playback lets the clip
      // finish. The length test keeps fmod from dividing by 0; a looping clip of length 0 takes
      // neither branch and its voice stays on.
      if (loop && length > 0) {
        // Keeps the overshoot, even over several rounds: 5.5 s into a 2 s clip becomes 1.5 s.
        time_ = std::fmod(time_, length);
      } else if (!loop) {
        if (AudioJournal::recording()) {
          // Written before the reset below, while the clip's name can still be read.
          AudioJournal::Record(AudioJournal::Kind::End, AudioJournal::PathOf(gameObject()) + " clip=" + playing_->name());
        }
        voice_ = false;
        time_ = 0;
        playing_.reset();
      }
    }
  }
  // The index moves on only past a voice that is kept; after an erase the next voice has slid into
  // the same place.
  for (std::size_t i = 0; i < oneShots_.size();) {
    Voice& v = oneShots_[i];
    v.time += dt;
    if (v.time < v.clip->length) {
      ++i;
      continue;
    }
    if (AudioJournal::recording()) {
      AudioJournal::Record(AudioJournal::Kind::End, AudioJournal::PathOf(gameObject()) + " clip=" + v.clip->name());
    }
    oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::string AudioSource::ReportState() const {
  // "paused" shows whenever the flag is set, even with no voice held.
  std::string state = std::string(isPlaying() ? "playing" : paused_ ? "paused" : "stopped");
  state += " clip=" + (voice_ && playing_ ? playing_->name() : clip ? clip->name() : std::string("none"));
  state += " group=" + (outputAudioMixerGroup ? outputAudioMixerGroup->name() : std::string("none"));
  state += " volume=" + ShortestNumber(volume);
  state += mute ? " mute" : "";
  state += loop ? " loop" : "";
  if (!oneShots_.empty()) state += " voices=" + std::to_string(oneShots_.size());
  return state;
}

void RegisterAudioComponents() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterComponentFields<AudioSource>(
      "AudioSource",
      [](AudioSource& source, const ComponentFields& fields) {
        // Fields that are absent leave the source's values as they are; an empty group name
        // likewise keeps the current group.
        if (fields.Has("clip")) source.clip = fields.Asset<AudioClip>("clip");
        fields.Get("volume", source.volume);
        fields.Get("mute", source.mute);
        fields.Get("loop", source.loop);
        std::string group;
        fields.Get("outputAudioMixerGroup", group);
        if (!group.empty()) source.outputAudioMixerGroup = AudioMixerGroup::Named(group);
      },
      [](const AudioSource& from, AudioSource& to) {
        // Only the settings are copied, with clip and group shared. Voices, position and pause
        // state stay behind, so copying a sounding source does not start the copy.
        to.clip = from.clip;
        to.volume = from.volume;
        to.mute = from.mute;
        to.loop = from.loop;
        to.outputAudioMixerGroup = from.outputAudioMixerGroup;
      });
}

}  // namespace platform::engine
