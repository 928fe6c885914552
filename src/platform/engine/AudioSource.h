// The engine's sound player on a scene object, and the mixer groups its output
// goes to. A source plays one clip of its own (Play, looping or not) and any
// number of overlapping one-shot voices (PlayOneShot); playback advances on
// the frame's unscaled time, a one-shot voice ends at its clip's length and a
// looping clip wraps. Nothing is heard: every play, one-shot, stop, pause,
// resume and voice end goes to the AudioJournal. Owned by its GameObject;
// clips and groups are shared. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"

namespace platform::engine {

// A named output group that templates refer to by name; one group per name
// for the process, shared by every source that names it.
class AudioMixerGroup final : public Object {
 public:
  static std::shared_ptr<AudioMixerGroup> Named(const std::string& name);
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  // The clip voice or a one-shot voice plays and the source is not paused.
  bool isPlaying() const;
  // Seconds into the clip voice.
  float time() const { return time_; }
  // One-shot voices still sounding.
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // Starts `clip` from its beginning (nothing without one); unpauses.
  void Play();
  // One more voice of the clip at volume × volumeScale, over whatever plays.
  void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);
  // Ends every voice.
  void Stop();
  void Pause();
  void UnPause();

  std::string TypeName() const override { return "AudioSource"; }
  std::string ReportState() const override;

 protected:
  void Update() override;
  // A disabled source falls silent, as it would in the engine.
  void OnDisable() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    float time;
  };
  void Note(int kind, const AudioClip* played, float playedVolume, bool looping) const;

  std::shared_ptr<AudioClip> playing_;
  float time_ = 0;
  bool voice_ = false;
  bool paused_ = false;
  std::vector<Voice> oneShots_;
};

// Makes AudioSource known to scene files, templates and copies: fields
// "clip" (an address), "volume", "mute", "loop" and "outputAudioMixerGroup"
// (a group name). Once per process; later calls do nothing.
void RegisterAudioComponents();

}  // namespace platform::engine
