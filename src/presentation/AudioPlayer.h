// A small pooled sound player any scene object may carry: one-shots on its
// own source, and looping clips on sources it hands out as nodes and takes
// back (disabled and queued as free). The shared player lives on the main
// camera's object (or a "GlobalAudioPlayer" object without one) and is held
// weakly: once that object goes, the next use makes a new one. Main thread
// only.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "framework/tasks/RoutineRunner.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace GameClient {

class AudioPlayer : public platform::engine::Component {
 public:
  using ClipRef = std::shared_ptr<platform::engine::AudioClip>;
  using AudioSource = platform::engine::AudioSource;

  struct AudioClipConfig {
    ClipRef audio;
    float volume = 1;
  };

  // One looping play handed out by a player; a copy names the same play.
  struct AudioSourceNode {
    platform::engine::ObjectRef<AudioSource> audioSource;
    platform::engine::ObjectRef<AudioPlayer> audioPlayer;
    fw::RoutineHandle release;

    // Cancels a pending timed release, then Free.
    void Stop();
    // Returns the source to its player, then clears both references.
    void Free();
    // Frees a copy of the node after that many scaled seconds; nothing for
    // 0 or less, or without player or source.
    void SetDuration(float seconds);
  };

  static constexpr int kGlobalSources = 20;
  static AudioPlayer* GlobalAudioPlayer();
  // The object's player, added when it has none; null for no object.
  static AudioPlayer* GetAudioPlayer(platform::engine::GameObject* object);

  void PlayOneShot(const AudioClipConfig& config) { PlayOneShot(config.audio, config.volume); }
  void PlayOneShot(const ClipRef& clip, float volume);
  AudioSourceNode AddAudioClip(const AudioClipConfig& config) { return AddAudioClip(config.audio, config.volume); }
  AudioSourceNode AddAudioClip(const ClipRef& clip, float volume);
  AudioSourceNode AddAudioClip(AudioSource* source, const ClipRef& clip, float volume);
  static AudioSourceNode AddAudioClip(const ClipRef& clip, float volume, platform::engine::GameObject* object);

  // A free source, enabled again, or a new one.
  AudioSource* GetAudioSource();
  void ReturnAudioSource(AudioSource* source);
  void ReturnAudioSource(const AudioSourceNode& node) { ReturnAudioSource(node.audioSource.Get()); }

  int freeCount() const { return static_cast<int>(m_freeAudioSource.size()); }
  std::string TypeName() const override { return "AudioPlayer"; }

 protected:
  void Awake() override;

 private:
  platform::engine::ObjectRef<AudioSource> m_defultAudioSource;
  std::deque<platform::engine::ObjectRef<AudioSource>> m_freeAudioSource;
  static inline platform::engine::ObjectRef<AudioPlayer> s_globalAudioPlayer;
};

}  // namespace GameClient
