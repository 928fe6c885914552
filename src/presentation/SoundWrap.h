// The menus' sound player that scripts reach, and the component that plays
// its named sounds when an object shows. SoundWrap plays named one-shot and
// looping sounds of an authored map, sounds and speech by content address,
// season music by index, common music by name and music by address, on the
// sources it makes at Start (0 music, 1 one-shots, 2 loop, 3 speech when
// there are four); before Start every operation does nothing. Its volumes and
// mutes are process-wide and AudioManager keeps them in step. A clip that
// arrives after its facade is gone is dropped. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/containers/MapContainer.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/SerializableDictionary.h"

namespace Vantor {

using SoundInfo = fw::SoundInfo;

class SoundWrap : public platform::engine::Component {
 public:
  using ClipRef = std::shared_ptr<platform::engine::AudioClip>;
  using AudioSource = platform::engine::AudioSource;
  class SoundClipMap : public platform::engine::SerializableDictionary<std::string, ClipRef> {};

  static SoundWrap* Instance() { return s_Instance; }
  static void SetInstance(SoundWrap* wrap) { s_Instance = wrap; }

  fw::SoundMapContainer clipMap;
  std::int32_t m_nAudioSourceNumber = 3;
  std::vector<ClipRef> m_music;
  SoundClipMap m_musicMap;
  // Offered to the scripts; the component itself does not use it.
  std::map<std::string, platform::engine::ObjectRef<AudioSource>> m_audioSourceMap;

  static float m_fMusicVolume;
  static float m_fSoundVolume;
  static bool m_MusicMute;
  static bool m_SoundMute;
  // Set the process-wide value only; sources take it at their next play.
  static void SetMusicVolume(float volume) { m_fMusicVolume = volume; }
  static void SetSoundVolume(float volume) { m_fSoundVolume = volume; }
  static void SetMusicMute(bool mute) { m_MusicMute = mute; }
  static void SetSoundMute(bool mute) { m_SoundMute = mute; }

  void PlayOneShot(const std::string& name);
  void PlayOneShot(const ClipRef& clip);
  void StopOneShot();
  void PlayLoopSound(const std::string& name);
  void StopLoopSound();
  void FadeOutLoopSound(float duration);
  void PlayOneShotByPath(const std::string& address) { PlayAudioByPath(address, 1); }
  void PlaySpeechByPath(const std::string& address) { PlayAudioByPath(address, 3); }
  void StopSpeech();
  void PlayMusic(std::int32_t index);
  void PlayCommonMusic(const std::string& name);
  void PlayMusicByPath(const std::string& address, float volume, bool loop);
  void PauseMusic();
  void UnPauseMusic();
  void StopMusic();

  // The source at that index (0 music, 1 one-shot, 2 loop, 3 speech), or
  // null before Start or past the sources.
  AudioSource* SourceAt(std::int32_t index) const;

  std::string TypeName() const override { return "SoundWrap"; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayNamed(const std::string& name, std::int32_t sourceIndex, bool loop);
  void PlayAudioByPath(const std::string& address, std::int32_t sourceIndex);
  void PlayOnSource(std::int32_t sourceIndex, const ClipRef& clip, bool loop);
  void StartMusic(const ClipRef& clip, float volume);
  // Loads the clip at the address; `arrived` runs only while this facade lives.
  void Load(const std::string& address, std::function<void(SoundWrap&, ClipRef)> arrived);

  std::vector<platform::engine::ObjectRef<AudioSource>> m_audioSources;
  static inline SoundWrap* s_Instance = nullptr;
};

// Plays a named SoundWrap sound when its object shows (after an optional
// delay, optionally repeated) and an end sound when it hides.
class SoundTrack : public platform::engine::Component {
 public:
  std::string BeginAudio;
  bool IsLoopAudio = false;
  std::string EndAudio;
  bool IsUnscaledTime = true;
  float DelayTime = 0;
  float IntervalTime = 0;

  bool isActive() const { return m_IsActive; }
  std::string TypeName() const override { return "SoundTrack"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void StartBegin();
  bool m_IsActive = false;
  std::int32_t m_BeginTaskID = -1;
  float m_AccumTime = 0;
};

}  // namespace Vantor
