// The single owner of battle sound and of the player's sound settings. The
// active manager (Inst) turns combat sound events into clip plays on the group
// sources of its CombatDisc (normal or low priority, left or right of the
// camera), limits how often one clip restarts, keeps looping sounds per host
// so they can be stopped, and pauses and resumes them with the battle; while
// it is Inst, it is what every represent world posts to. The volumes, mutes
// and the three music levels are process-wide and outlive every manager; the
// settings are read lazily from the installed store and written back once per
// 0.5 s burst of changes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "presentation/AudioEventParser.h"

namespace fw {
class CompiledRegex;
}

namespace view {

// Where the sound settings persist. The client installs one over its player
// settings store; without one, reads give the defaults and writes go nowhere.
class AudioSettingsStore {
 public:
  virtual ~AudioSettingsStore() = default;
  virtual float GetFloat(std::string_view key, float defaultValue) = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
  // The four settings in one write.
  virtual void Write(float musicVolume, float sfxVolume, std::int32_t musicMute, std::int32_t sfxMute) = 0;
};

struct MusicTask {
  platform::engine::ObjectRef<platform::engine::AudioSource> Source;
  float RawVolume = 0;
};

struct AudioGap {
  float Time = 0;
  std::int32_t Pile = 0;
};

class AudioManager : public platform::engine::Component {
 public:
  static constexpr const char* MUSIC_VOLUME = "MUSIC_VOLUME";
  static constexpr const char* SFX_VOLUME = "SFX_VOLUME";
  static constexpr const char* MUSIC_MUTE = "MUSIC_MUTE";
  static constexpr const char* SFX_MUTE = "SFX_MUTE";
  static constexpr float VOL_DIRTY_TIME = 0.5f;
  static constexpr std::int32_t LEVEL_NUM = 3;

  using Source = platform::engine::AudioSource;
  using ClipRef = std::shared_ptr<platform::engine::AudioClip>;
  using GameObject = platform::engine::GameObject;

  float MusicDefaultVolume = 1;
  float SfxDefaultVolume = 1;
  platform::engine::ObjectRef<GameObject> CombatDisc;
  std::string CombatAudioPath;
  float CombatAudioGap = 0;
  std::int32_t CombatAudioPileNum = 4;
  std::vector<std::string> LowPriorityKeys;

  AudioManager();
  ~AudioManager() override;

  static AudioManager* Inst() { return s_Inst; }
  // Null: no store (see AudioSettingsStore).
  static void SetSettingsStore(AudioSettingsStore* store);

  // Combat sound: nothing (false) without an active manager.
  static void PostEvent(std::string_view eventName, GameObject* host);
  static void StopEvent(std::string_view eventName, GameObject* host);
  static void StopAllEvent();
  static bool TryPlayCombatSfx(const ClipRef& clip, std::int32_t hostId, std::int32_t group, bool loop);
  static bool TryStopCombatSfx(const ClipRef& clip, std::int32_t hostId);
  static void PauseAllCombatSfx();
  static void ResumeAllCombatSfx();

  // Settings; these work without a manager.
  static void SetMusicVolume(float volume);
  static float GetMusicVolume();
  static void SetSfxVolume(float volume);
  static float GetSfxVolume();
  static void SetMusicMute(std::int32_t mute);
  static std::int32_t GetMusicMute();
  static void SetSfxMute(std::int32_t mute);
  static std::int32_t GetSfxMute();

  // Music levels 0..2 (2 the highest); others are refused.
  static bool TryPlayMusic(Source* source, std::int32_t level, float rawVolume);
  static bool TryStopMusic(Source* source, std::int32_t level);
  static void StopMusic(std::int32_t level);
  static void TrySetMusicVolume(std::int32_t level, float rawVolume);
  static Source* CurrentMusicSource();
  static std::int32_t CurrentMusicLevel();

  // Re-applies what creation takes from the authored fields: a scene file
  // sets them after the component woke.
  void ApplyFields();
  // Seconds until the settings are written; 0 when nothing is pending.
  static float volumeDirtyTime();
  const AudioEventParser* eventParser() const { return m_EventParser.get(); }
  // Forgets the process-wide settings and music, as at process start (tests).
  static void ResetProcessState();

  std::string TypeName() const override { return "AudioManager"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct LoopUse {
    ClipRef clip;
    platform::engine::ObjectRef<Source> source;
  };
  struct HostLoops {
    std::int32_t hostId;
    std::vector<LoopUse> uses;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  void TakeCombatSources();
  void CompilePattern();
  bool CheckCombatSfxGap(const ClipRef& clip);
  Source* TakeLoopSource();
  void ReturnLoopSource(Source* source);
  HostLoops& LoopsOf(std::int32_t hostId);
  HostLoops* FindLoops(std::int32_t hostId);
  bool IsLowPriority(std::string_view eventName);

  std::vector<platform::engine::ObjectRef<Source>> m_CombatSources;
  bool m_HasCombatSources = false;
  std::unordered_map<std::string, AudioGap, NameHash, std::equal_to<>> m_CombatGaps;
  // A ring of idle looping sources.
  std::vector<platform::engine::ObjectRef<Source>> m_CombatLoopCaches;
  std::size_t m_LoopCacheHead = 0;
  std::size_t m_LoopCacheCount = 0;
  // Hosts in first-use order, so that stop-all and pause walk them the same
  // way every run.
  std::vector<HostLoops> m_CombatLoopUses;
  std::unordered_map<std::int32_t, std::size_t> m_LoopIndex;
  std::unique_ptr<AudioEventParser> m_EventParser;
  AudioEventParser::Callback m_OnEventParser;
  std::unique_ptr<fw::CompiledRegex> m_LowPriorKeyPattern;

  static inline AudioManager* s_Inst = nullptr;
};

}  // namespace view
