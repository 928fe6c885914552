// The sound-engine shells: AudioEventPoster turns an object's enabling and
// disabling into "_Loop" and "_Stop" combat sound events of its base name,
// posted through the represent world (nothing without one); AudioEventsConfig
// and WwiseContentSoundBank only hold authored data. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SerializableDictionary.h"

namespace GameClient::Wwise {

class AudioEventPoster : public platform::engine::Component {
 public:
  std::string audioEvent;
  bool destroyToStop = false;

  // A poster on the host with that event and destroyToStop set.
  static AudioEventPoster* Create(platform::engine::GameObject* host, const std::string& eventName);

  std::string TypeName() const override { return "AudioEventPoster"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

struct WwiseContentSoundBank {};

class AudioEventsConfig {
 public:
  struct AudioEventData {
    const WwiseContentSoundBank* bank = nullptr;
    std::uint32_t id = 0;
  };
  class BankMap : public platform::engine::SerializableDictionary<std::string, AudioEventData> {};

  BankMap banks;

  // The event's record; an empty one (no bank, id 0) when it is absent.
  AudioEventData GetBankAddresWithEvent(const std::string& eventName) const;
};

}  // namespace GameClient::Wwise
