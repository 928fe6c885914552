/*
 * Plays clips through audio sources held on one scene object. A looping play takes a source from
 * the free queue, or adds a component when the queue has none, and hands back a node naming both
 * the source and its player. Freeing that node, at once or through a timed call, disables the
 * source and queues it for the next play. One-shots stay outside this cycle and share the default
 * source.
 */
#include "presentation/AudioPlayer.h"

#include "framework/events/DelayCall.h"
#include "platform/engine/Camera.h"

namespace GameClient {

using platform::engine::GameObject;

void AudioPlayer::Awake() {
  if (!m_defultAudioSource.Get()) m_defultAudioSource = gameObject()->AddComponent<AudioSource>();
}

AudioPlayer* AudioPlayer::GlobalAudioPlayer() {
  // Held weakly: the camera's object may go with its scene.
  if (AudioPlayer* live = s_globalAudioPlayer.Get()) return live;
  platform::engine::Camera* camera = platform::engine::Camera::main();
  GameObject* host = camera ? camera->gameObject() : GameObject::Create("GlobalAudioPlayer");
  if (!host) return nullptr;
  AudioPlayer* player = GetAudioPlayer(host);
  if (!player) return nullptr;
  // Stocks the queue up front, so the first 20 loops held at once need no new component.
  for (int i = 0; i < kGlobalSources; ++i) {
    if (AudioSource* source = host->AddComponent<AudioSource>()) player->ReturnAudioSource(source);
  }
  s_globalAudioPlayer = player;
  return player;
}

AudioPlayer* AudioPlayer::GetAudioPlayer(GameObject* object) {
  if (!object) return nullptr;
  if (auto* player = object->GetComponent<AudioPlayer>()) return player;
  return object->AddComponent<AudioPlayer>();
}

void AudioPlayer::PlayOneShot(const ClipRef& clip, float volume) {
  // Checked again here because the source made in Awake may have been destroyed since.
  if (!m_defultAudioSource.Get()) m_defultAudioSource = gameObject()->AddComponent<AudioSource>();
  if (AudioSource* source = m_defultAudioSource.Get()) source->PlayOneShot(clip, volume);
}

AudioPlayer::AudioSource* AudioPlayer::GetAudioSource() {
  while (!m_freeAudioSource.empty()) {
    AudioSource* source = m_freeAudioSource.front().Get();
    m_freeAudioSource.pop_front();
    // Entries whose source is gone are dropped: a queue of one dead and one live source yields the
    // live one.
    if (!source) continue;
    source->SetEnabled(true);
    return source;
  }
  return gameObject()->AddComponent<AudioSource>();
}

void AudioPlayer::ReturnAudioSource(AudioSource* source) {
  if (!source) return;
  source->SetEnabled(false);
  m_freeAudioSource.emplace_back(source);
}

AudioPlayer::AudioSourceNode AudioPlayer::AddAudioClip(const ClipRef& clip, float volume) {
  return AddAudioClip(GetAudioSource(), clip, volume);
}

AudioPlayer::AudioSourceNode AudioPlayer::AddAudioClip(AudioSource* source, const ClipRef& clip, float volume) {
  if (!source) return {};
  source->clip = clip;
  source->volume = volume;
  source->loop = true;
  source->Play();
  AudioSourceNode node;
  node.audioSource = source;
  node.audioPlayer = this;
  return node;
}

AudioPlayer::AudioSourceNode AudioPlayer::AddAudioClip(const ClipRef& clip, float volume, GameObject* object) {
  AudioPlayer* player = GetAudioPlayer(object);
  return player ? player->AddAudioClip(clip, volume) : AudioSourceNode{};
}

void AudioPlayer::AudioSourceNode::Stop() {
  // The pending call goes before Free; its copy still names the source and would return it a
  // second time.
  if (AudioPlayer* player = audioPlayer.Get(); player && release) {
    if (auto* delays = player->GetComponent<fw::DelayCall>()) delays->Stop(release);
  }
  release = {};
  Free();
}

void AudioPlayer::AudioSourceNode::Free() {
  if (AudioPlayer* player = audioPlayer.Get()) player->ReturnAudioSource(audioSource.Get());
  audioSource = nullptr;
  audioPlayer = nullptr;
}

void AudioPlayer::AudioSourceNode::SetDuration(float seconds) {
  AudioPlayer* player = audioPlayer.Get();
  if (!player || !audioSource.Get() || seconds <= 0) return;
  // A new duration replaces the pending one, counted from now.
  if (release) {
    if (auto* delays = player->GetComponent<fw::DelayCall>()) delays->Stop(release);
  }
  // The callback owns a copy, so the caller's node may go out of scope before the time is up.
  AudioSourceNode copy = *this;
  copy.release = {};
  release = fw::DelayCall::Call(seconds, [copy]() mutable { copy.Free(); }, player->gameObject());
}

}  // namespace GameClient
