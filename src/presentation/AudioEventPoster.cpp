/*
 * Starts a looping sound when its object is enabled and stops it when the object is disabled, by
 * posting the base name with one of two suffixes. Both posts pass the same game object, so the
 * stop reaches the loop that this host started.
 */
#include "presentation/AudioEventPoster.h"

#include "presentation/RepresentWorld.h"

namespace GameClient::Wwise {

AudioEventPoster* AudioEventPoster::Create(platform::engine::GameObject* host, const std::string& eventName) {
  if (!host) return nullptr;
  auto* poster = host->AddComponent<AudioEventPoster>();
  if (!poster) return nullptr;
  poster->audioEvent = eventName;
  // Without this OnDisable returns before it posts, and the loop would outlast the host.
  poster->destroyToStop = true;
  // Added to an active object, it was enabled before it knew its event.
  if (poster->isActiveAndEnabled()) poster->OnEnable();
  return poster;
}

void AudioEventPoster::OnEnable() {
  view::RepresentWorld* world = view::RepresentWorld::Instance();
  if (audioEvent.empty() || !world) return;
  world->PostAudioEvent(audioEvent + "_Loop", gameObject());
}

void AudioEventPoster::OnDisable() {
  view::RepresentWorld* world = view::RepresentWorld::Instance();
  if (!destroyToStop || audioEvent.empty() || !world) return;
  world->PostAudioEvent(audioEvent + "_Stop", gameObject());
}

AudioEventsConfig::AudioEventData AudioEventsConfig::GetBankAddresWithEvent(const std::string& eventName) const {
  const AudioEventData* found = banks.Find(eventName);
  return found ? *found : AudioEventData{};
}

}  // namespace GameClient::Wwise
