/*
 * Plays a level's music at the moment in the object's life that Timing picks, and a second
 * component stops a level's music in the same way. Play remembers its source in m_Source, and Stop
 * passes that one on. With SharedSource the disable, close and destroy hooks leave the music
 * running.
 */
#include "presentation/MusicTurntable.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/AudioManager.h"

namespace view {

using platform::engine::AudioSource;
using platform::engine::GameObject;

namespace {
constexpr float kDelayThreshold = 0.01f;
constexpr const char* kPlay = "Play";
constexpr const char* kStop = "Stop";
}  // namespace

void MusicTurntable::Awake() {
  m_Woke = true;
  AudioSource* audio = Audio.Get();
  m_RawVolume = audio ? audio->volume : 0.0f;
  if (Timing == TimingFlag::Awake) PlayByDelay();
}

// Before Awake there is nothing to do, as Awake reads the fields itself. Afterwards the volume is
// read again and the start that Awake or OnEnable decided on the old fields is made up for.
void MusicTurntable::ApplyFields() {
  if (!m_Woke) return;
  AudioSource* audio = Audio.Get();
  m_RawVolume = audio ? audio->volume : 0.0f;
  if (Timing == TimingFlag::Awake || (Timing == TimingFlag::Enable && isActiveAndEnabled())) PlayByDelay();
}

void MusicTurntable::OnEnable() {
  if (Timing == TimingFlag::Enable) PlayByDelay();
}

void MusicTurntable::OnDisable() {
  if (!SharedSource && Timing == TimingFlag::Enable) StopByDelay();
}

void MusicTurntable::OnOpen() {
  if (Timing == TimingFlag::Open) PlayByDelay();
}

void MusicTurntable::OnClose() {
  if (!SharedSource && Timing == TimingFlag::Open) StopByDelay();
}

void MusicTurntable::OnDestroy() {
  // Stops at once, with no delay, as the object is going.
  if (!SharedSource) Stop();
}

void MusicTurntable::PlayByDelay() {
  // Here x is the wait before playing and y the one before stopping; 0.01 or less acts at once.
  if (m_Delay.x > kDelayThreshold) {
    Invoke(kPlay, m_Delay.x, [this] { Play(); });
  } else {
    Play();
  }
}

void MusicTurntable::StopByDelay() {
  if (m_Delay.y > kDelayThreshold) {
    Invoke(kStop, m_Delay.y, [this] { Stop(); });
  } else {
    Stop();
  }
}

AudioSource* MusicTurntable::SharedCopy() {
  AudioSource* audio = Audio.Get();
  if (!audio) return nullptr;
  const std::string& name = audio->gameObject()->name();
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (!engine) return nullptr;
  // Another scene's shared source of the same name, when one lives.
  for (AudioSource* candidate : engine->FindObjectsOfType<AudioSource>()) {
    if (candidate != audio && candidate->gameObject()->name() == name && candidate->gameObject()->keepOnLoad()) {
      return candidate;
    }
  }
  GameObject* copy = platform::engine::Object::Instantiate(audio->gameObject());
  if (!copy) return nullptr;
  // The search above matches by name, so the copy must bear the original's for a later turntable
  // to find it.
  copy->SetName(name);
  platform::engine::Object::KeepOnLoad(copy);
  return copy->GetComponent<AudioSource>();
}

void MusicTurntable::Play() {
  if (!SharedSource) {
    m_Source = Audio.Get();
  } else if (!m_Source.Get()) {
    m_Source = SharedCopy();
  }
  AudioManager::TryPlayMusic(m_Source.Get(), static_cast<std::int32_t>(Level), m_RawVolume);
}

void MusicTurntable::Stop() {
  // Also drops a delayed Play still waiting, which would otherwise start the music after the stop.
  CancelInvoke();
  AudioManager::TryStopMusic(m_Source.Get(), static_cast<std::int32_t>(Level));
  m_Source = nullptr;
}

void StopMusic::Awake() {
  if (Timing == TimingFlag::Awake) Run();
}

void StopMusic::OnEnable() {
  if (Timing == TimingFlag::Enable) Run();
}

void StopMusic::Run() {
  const auto level = static_cast<std::int32_t>(Level);
  if (m_Delay > kDelayThreshold) {
    // Captures the level by value, so the call does not read the component later.
    Invoke("StopMusic", m_Delay, [level] { AudioManager::StopMusic(level); });
  } else {
    AudioManager::StopMusic(level);
  }
}

}  // namespace view
