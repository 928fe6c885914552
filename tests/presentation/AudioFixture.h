// The sound under test: an engine on a virtual clock, a journal cleared for
// the test, the process-wide settings forgotten, a settings store in memory
// and the UI loader's audio kind answered by the test (Deliver), so that a
// test decides when and whether each clip arrives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioJournal.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/AudioManager.h"
#include "presentation/Presentation.h"
#include "presentation/SoundWrap.h"
#include "ui/UIResLoaderManager.h"

namespace view::test {

class MemoryAudioStore final : public AudioSettingsStore {
 public:
  std::map<std::string, float, std::less<>> floats;
  std::map<std::string, std::int32_t, std::less<>> ints;
  int writes = 0;
  int reads = 0;

  float GetFloat(std::string_view key, float defaultValue) override {
    ++reads;
    auto found = floats.find(key);
    return found == floats.end() ? defaultValue : found->second;
  }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
    ++reads;
    auto found = ints.find(key);
    return found == ints.end() ? defaultValue : found->second;
  }
  void Write(float musicVolume, float sfxVolume, std::int32_t musicMute, std::int32_t sfxMute) override {
    ++writes;
    floats[AudioManager::MUSIC_VOLUME] = musicVolume;
    floats[AudioManager::SFX_VOLUME] = sfxVolume;
    ints[AudioManager::MUSIC_MUTE] = musicMute;
    ints[AudioManager::SFX_MUTE] = sfxMute;
  }
};

class AudioFixture : public ::testing::Test {
 protected:
  using Clip = std::shared_ptr<platform::engine::AudioClip>;
  using GameObject = platform::engine::GameObject;
  using AudioSource = platform::engine::AudioSource;
  using Journal = platform::engine::AudioJournal;

  AudioFixture() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    // Sources and the sound components copy with their fields, as in the client.
    RegisterPresentation();
    Journal::SetRecording(true);
    Journal::Clear();
    AudioManager::SetSettingsStore(&store);
    AudioManager::ResetProcessState();
    ResetSoundWrap();
    ui::UIResLoaderManager::Instance()->audioClipLoadDelegate = [this](const std::string& path,
                                                                       ui::AudioLoaded done) -> std::uint32_t {
      requests.push_back({path, std::move(done)});
      return 0;
    };
  }
  ~AudioFixture() override {
    AudioManager::SetSettingsStore(nullptr);
    AudioManager::ResetProcessState();
    ResetSoundWrap();
    Journal::Clear();
  }
  static void ResetSoundWrap() {
    Vantor::SoundWrap::SetMusicVolume(1);
    Vantor::SoundWrap::SetSoundVolume(1);
    Vantor::SoundWrap::SetMusicMute(false);
    Vantor::SoundWrap::SetSoundMute(false);
  }

  // Answers every pending request of the address, in order: a clip named
  // after the file (1 s long) or none. Answers how many were pending.
  int Deliver(const std::string& address, bool loads = true) {
    std::vector<Request> matching;
    for (auto it = requests.begin(); it != requests.end();) {
      if (it->path == address) {
        matching.push_back(std::move(*it));
        it = requests.erase(it);
      } else {
        ++it;
      }
    }
    for (Request& r : matching) {
      Clip clip = loads ? ClipFor(address) : nullptr;
      if (r.done) r.done(0, clip);
    }
    return static_cast<int>(matching.size());
  }
  int Pending(const std::string& address) const {
    int n = 0;
    for (const Request& r : requests) n += r.path == address;
    return n;
  }
  // One clip object per address, as the loader's cache would give.
  Clip ClipFor(const std::string& address) {
    Clip& clip = clips[address];
    if (!clip) {
      std::string name = address.substr(address.find_last_of('/') + 1);
      name = name.substr(0, name.rfind('.'));
      clip = platform::engine::AudioClip::Create(name, 1, 100, 100);
    }
    return clip;
  }

  // A manager whose CombatDisc holds the four group sources, its fields set
  // before it wakes.
  AudioManager* MakeManager(float gap = 0, std::vector<std::string> lowKeys = {}, bool withDisc = true) {
    GameObject* object = GameObject::Create("AudioManager");
    object->SetActive(false);
    GameObject* disc = nullptr;
    if (withDisc) {
      disc = GameObject::Create("CombatDisc");
      disc->SetParent(object);
      for (const char* group : {"CombatNormalLeft", "CombatNormalRight", "CombatLowLeft", "CombatLowRight"}) {
        disc->AddComponent<AudioSource>()->outputAudioMixerGroup = platform::engine::AudioMixerGroup::Named(group);
      }
    }
    auto* manager = object->AddComponent<AudioManager>();
    manager->CombatDisc = disc;
    manager->CombatAudioPath = "Audio/";
    manager->CombatAudioGap = gap;
    manager->LowPriorityKeys = std::move(lowKeys);
    object->SetActive(true);
    return manager;
  }
  static std::vector<AudioSource*> GroupSources(AudioManager* manager) {
    return manager->CombatDisc.Get()->GetComponents<AudioSource>();
  }
  void Frames(int count, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < count; ++i) engine.RunFrame(dt);
  }

  struct Request {
    std::string path;
    ui::AudioLoaded done;
  };
  platform::engine::Engine engine;
  MemoryAudioStore store;
  std::vector<Request> requests;
  std::map<std::string, Clip> clips;
};

}  // namespace view::test
