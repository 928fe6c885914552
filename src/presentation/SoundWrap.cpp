/*
 * Turns a name, address or index into a clip and starts it on an audio source picked by index.
 * Sounds look in clipMap first; when the entry holds no clip yet, it is loaded asynchronously,
 * written back into the map and then played, so the next request starts at once. Music goes
 * through StartMusic on source 0 instead, and a clip loaded for it is not kept. SoundTrack owns no
 * source: it times its begin sound and reaches the player through SoundWrap::Instance, staying
 * silent when there is none.
 */
#include "presentation/SoundWrap.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "ui/UIResLoaderManager.h"

namespace Vantor {

using platform::engine::AudioSource;
using platform::engine::Debug;
using platform::engine::ObjectRef;

float SoundWrap::m_fMusicVolume = 1;
float SoundWrap::m_fSoundVolume = 1;
bool SoundWrap::m_MusicMute = false;
bool SoundWrap::m_SoundMute = false;

void SoundWrap::Awake() { s_Instance = this; }

void SoundWrap::Start() {
  // Creation order fixes the indexes. With the default of 3 they run from 0 to 2, so a request for
  // source 3 finds null and returns.
  for (std::int32_t i = 0; i < m_nAudioSourceNumber; ++i) m_audioSources.emplace_back(gameObject()->AddComponent<AudioSource>());
}

void SoundWrap::OnDestroy() {
  // Another SoundWrap may have woken since and taken the slot; it must stay registered.
  if (s_Instance == this) s_Instance = nullptr;
}

AudioSource* SoundWrap::SourceAt(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(m_audioSources.size())) return nullptr;
  return m_audioSources[static_cast<std::size_t>(index)].Get();
}

void SoundWrap::Load(const std::string& address, std::function<void(SoundWrap&, ClipRef)> arrived) {
  // The load may end after this component is destroyed, so the callback holds a reference it can
  // test instead of `this`. A null clip stops here too, so `arrived` can store and play its clip
  // unchecked.
  ObjectRef<SoundWrap> self(this);
  ui::UIResLoaderManager::Instance()->LoadAudioAsync(address, [self, arrived](std::uint32_t, ClipRef clip) {
    SoundWrap* live = self.Get();
    if (live && clip) arrived(*live, std::move(clip));
  });
}

void SoundWrap::PlayOnSource(std::int32_t sourceIndex, const ClipRef& clip, bool loop) {
  // Looked up again although callers have checked it, because load callbacks come here later, when
  // the source may be gone.
  AudioSource* source = SourceAt(sourceIndex);
  if (!source || !clip) return;
  if (loop) {
    source->clip = clip;
    source->loop = true;
    source->Play();
  } else {
    source->PlayOneShot(clip);
  }
}

void SoundWrap::PlayNamed(const std::string& name, std::int32_t sourceIndex, bool loop) {
  AudioSource* source = SourceAt(sourceIndex);
  if (!source) return;
  const SoundInfo* info = clipMap.Find(name);
  if (!info) {
    Debug::Log("Can't not find " + name);
    return;
  }
  // Also brings source 2 back to the shared volume after a finished fade has left it at 0.
  source->volume = m_fSoundVolume;
  source->mute = m_SoundMute;
  if (info->clip) {
    PlayOnSource(sourceIndex, info->clip, loop);
    return;
  }
  // Copied out because `info` points into clipMap, whose entry the callback replaces.
  const std::string path = info->strPath;
  Load(path, [name, path, sourceIndex, loop](SoundWrap& wrap, ClipRef clip) {
    wrap.clipMap.Set(name, SoundInfo{clip, path});
    wrap.PlayOnSource(sourceIndex, clip, loop);
  });
}

void SoundWrap::PlayOneShot(const std::string& name) { PlayNamed(name, 1, false); }
void SoundWrap::PlayLoopSound(const std::string& name) { PlayNamed(name, 2, true); }

void SoundWrap::PlayOneShot(const ClipRef& clip) {
  if (AudioSource* source = SourceAt(1); source && clip) source->PlayOneShot(clip);
}

void SoundWrap::StopOneShot() {
  if (AudioSource* source = SourceAt(1)) source->Stop();
}

void SoundWrap::StopLoopSound() {
  if (AudioSource* source = SourceAt(2)) source->Stop();
}

// Only the volume moves, from its present value down to 0; the source is not stopped here. The
// tween can outlive the source, hence the reference tested at each step.
void SoundWrap::FadeOutLoopSound(float duration) {
  AudioSource* source = SourceAt(2);
  if (!source) return;
  ObjectRef<AudioSource> target(source);
  platform::engine::Tween::To(source, source->volume, 0.0f, duration, [target](float volume) {
    if (AudioSource* live = target.Get()) live->volume = volume;
  });
}

void SoundWrap::StopSpeech() {
  if (m_audioSources.size() < 4) return;
  if (AudioSource* source = SourceAt(3)) source->Stop();
}

void SoundWrap::PlayAudioByPath(const std::string& address, std::int32_t sourceIndex) {
  AudioSource* source = SourceAt(sourceIndex);
  if (!source) return;
  const SoundInfo* found = clipMap.Find(address);
  // The address doubles as the map key. An unknown address "a" becomes an entry with no clip and
  // path "a", is loaded, and is stored under "a", so a second call plays it directly. If the key
  // is already an authored name, that entry's own path is loaded.
  const SoundInfo info = found ? *found : SoundInfo{nullptr, address};
  source->volume = m_fSoundVolume;
  source->mute = m_SoundMute;
  if (info.clip) {
    source->PlayOneShot(info.clip);
    return;
  }
  Load(info.strPath, [address, path = info.strPath, sourceIndex](SoundWrap& wrap, ClipRef clip) {
    wrap.clipMap.Set(address, SoundInfo{clip, path});
    wrap.PlayOnSource(sourceIndex, clip, false);
  });
}

// Expects a volume already scaled by the music volume, and sets it as given.
void SoundWrap::StartMusic(const ClipRef& clip, float volume) {
  AudioSource* source = SourceAt(0);
  if (!source) return;
  source->Stop();
  source->volume = volume;
  source->mute = m_MusicMute;
  source->clip = clip;
  source->loop = true;
  source->Play();
}

void SoundWrap::PlayMusic(std::int32_t index) {
  if (!SourceAt(0)) return;
  if (index < 0 || index >= static_cast<std::int32_t>(m_music.size())) {
    Debug::Log("Can't get season music at " + std::to_string(index));
    return;
  }
  StartMusic(m_music[static_cast<std::size_t>(index)], m_fMusicVolume);
}

void SoundWrap::PlayCommonMusic(const std::string& name) {
  if (!SourceAt(0)) return;
  const ClipRef* clip = m_musicMap.Find(name);
  if (!clip) {
    Debug::LogError("Can't not find " + name);
    return;
  }
  StartMusic(*clip, m_fMusicVolume);
}

// The music volume is read when the clip arrives, not when it is asked for: `volume` 0.5 with a
// music volume of 0.8 by then plays at 0.4.
void SoundWrap::PlayMusicByPath(const std::string& address, float volume, bool /*loop*/) {
  if (!SourceAt(0)) return;
  // The music always loops, whatever the flag says.
  Load(address, [volume](SoundWrap& wrap, ClipRef clip) { wrap.StartMusic(clip, volume * m_fMusicVolume); });
}

void SoundWrap::PauseMusic() {
  if (AudioSource* source = SourceAt(0)) source->Pause();
}

void SoundWrap::UnPauseMusic() {
  if (AudioSource* source = SourceAt(0)) source->Play();
}

void SoundWrap::StopMusic() {
  if (AudioSource* source = SourceAt(0)) source->Stop();
}

// --- SoundTrack

void SoundTrack::StartBegin() {
  // Set before the player is looked up, so the begin counts as done even without one and Update
  // does not try it again.
  m_BeginTaskID = 1;
  SoundWrap* wrap = SoundWrap::Instance();
  if (!wrap) return;
  // Only a loop without an interval uses the looping source; with an interval, Update repeats a
  // one-shot instead.
  if (IsLoopAudio && IntervalTime == 0) {
    wrap->PlayLoopSound(BeginAudio);
  } else {
    wrap->PlayOneShot(BeginAudio);
  }
}

void SoundTrack::OnEnable() {
  if (m_IsActive) return;
  // With no delay and no begin sound the task stays at -1, so neither timer in Update runs.
  if (!BeginAudio.empty() && DelayTime < 0.001f) StartBegin();
  m_IsActive = true;
}

void SoundTrack::Update() {
  if (!m_IsActive) return;
  const float step = IsUnscaledTime ? platform::engine::Time::unscaledDeltaTime() : platform::engine::Time::deltaTime();
  if (DelayTime > 0 && m_BeginTaskID != 1) {
    // One accumulator serves first the delay, then the interval, and is zeroed at each firing. The
    // overshoot is dropped: an interval of 1 with steps of 0.4 fires at 1.2, every third frame.
    m_AccumTime += step;
    if (m_AccumTime >= DelayTime) {
      m_AccumTime = 0;
      StartBegin();
    }
  }
  if (IsLoopAudio && IntervalTime > 0 && m_BeginTaskID == 1) {
    m_AccumTime += step;
    if (m_AccumTime >= IntervalTime) {
      m_AccumTime = 0;
      if (SoundWrap* wrap = SoundWrap::Instance()) wrap->PlayOneShot(BeginAudio);
    }
  }
}

void SoundTrack::OnDisable() {
  if (!m_IsActive) return;
  SoundWrap* wrap = SoundWrap::Instance();
  // The loop source is shared by all tracks, so it is stopped only when this track has begun in
  // looping mode.
  if (IsLoopAudio && IntervalTime == 0 && m_BeginTaskID == 1 && wrap) wrap->StopLoopSound();
  if (!EndAudio.empty() && wrap) wrap->PlayOneShot(EndAudio);
  // Back to the initial state, so the next show waits its full delay again.
  m_BeginTaskID = -1;
  m_AccumTime = 0;
  m_IsActive = false;
}

}  // namespace Vantor
