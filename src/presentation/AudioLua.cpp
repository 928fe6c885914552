/*
 * Opens the sound code to Lua scripts: engine sources and the journal, the combat and music
 * manager, and the sound components of a scene. Object and clip arguments arrive as optional
 * handles, which small helpers turn into plain pointers, an empty handle becoming null, before the
 * call goes on to the C++ method. Clips travel back the other way, wrapped in an asset handle or
 * given as an empty optional. Numbers meant for an enum are checked against its range before they
 * are stored. The bindings keep no state of their own.
 */
#include "presentation/AudioLua.h"

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/AudioJournal.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/AudioEventPoster.h"
#include "presentation/AudioManager.h"
#include "presentation/MusicTurntable.h"
#include "presentation/SoundWrap.h"
#include "ui/UILua.h"

namespace view {
namespace {

using platform::engine::AudioClip;
using platform::engine::AudioJournal;
using platform::engine::AudioSource;
using platform::engine::Component;
using platform::engine::GameObject;
using platform::engine::GameObjectHandle;

// An empty handle becomes null, which the manager's calls take differently: PostEvent still plays
// the event, on the left side, while StopEvent does nothing without a host.
GameObject* ObjectOf(const std::optional<GameObjectHandle>& handle) { return handle ? &handle->Get() : nullptr; }

// The cast is a checked one, so a handle to another type of asset gives null just as an empty
// handle does. TryPlayCombatSfx and TryStopCombatSfx answer false to a null clip.
std::shared_ptr<AudioClip> ClipOf(const std::optional<ui::AssetHandle>& handle) {
  return handle ? std::dynamic_pointer_cast<AudioClip>(handle->asset) : nullptr;
}

// The reverse of ClipOf. A null clip becomes an empty optional and not a handle around null, so a
// script can test for a missing clip. The handle shares ownership, so the clip lives at least as
// long as the script keeps it.
std::optional<ui::AssetHandle> HandleOf(std::shared_ptr<AudioClip> clip) {
  if (!clip) return std::nullopt;
  return ui::AssetHandle{std::move(clip), "AudioClip"};
}

void BindEngineAudio(platform::lua::LuaEnv& env) {
  // What a script reaches a scene's sound objects by.
  env.Class<GameObjectHandle>("platform.engine.GameObject")
      .Function("Find", [](const std::string& name) -> std::optional<GameObjectHandle> {
        // Get() on a handle yields a reference, so a handle must have an object to refer to; a
        // failed search is answered with an empty optional instead.
        GameObject* found = GameObject::Find(name);
        if (!found) return std::nullopt;
        return GameObjectHandle{found};
      });
  // isPlaying and time have no setter and change through the playback methods. Assigning clip goes
  // through ClipOf, so an empty handle or one to another asset type clears it. PlayOneShot is
  // bound twice, with and without a volume scale.
  env.Class<AudioSource>("platform.engine.AudioSource")
      .Base<Component>()
      .Property("volume", &AudioSource::volume)
      .Property("mute", &AudioSource::mute)
      .Property("loop", &AudioSource::loop)
      .Property("clip", [](const AudioSource& s) { return HandleOf(s.clip); },
                [](AudioSource& s, std::optional<ui::AssetHandle> clip) { s.clip = ClipOf(clip); })
      .Property("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
      .Property("time", [](const AudioSource& s) { return s.time(); })
      .Method("Play", [](AudioSource& s) { s.Play(); })
      .Method("PlayOneShot", [](AudioSource& s, std::optional<ui::AssetHandle> clip) { s.PlayOneShot(ClipOf(clip)); })
      .Method("PlayOneShot", [](AudioSource& s, std::optional<ui::AssetHandle> clip, float scale) {
        s.PlayOneShot(ClipOf(clip), scale);
      })
      .Method("Stop", [](AudioSource& s) { s.Stop(); })
      .Method("Pause", [](AudioSource& s) { s.Pause(); })
      .Method("UnPause", [](AudioSource& s) { s.UnPause(); });
  platform::gui::RegisterScriptComponent<AudioSource>("AudioSource");

  env.Class<AudioJournal>("platform.engine.AudioJournal")
      .Function("Write", [](const std::string& path) { return AudioJournal::Write(path); })
      .Function("Clear", [] { AudioJournal::Clear(); })
      .Function("Count", [](const std::string& kind) -> std::int64_t {
        // Finds the kind by comparing names from 0 up to Music, which relies on Music being the
        // last kind and on the values having no gaps. A kind added after Music would count as 0
        // until this bound moves.
        for (int k = 0; k <= static_cast<int>(AudioJournal::Kind::Music); ++k) {
          const auto candidate = static_cast<AudioJournal::Kind>(k);
          if (AudioJournal::KindName(candidate) == kind) return static_cast<std::int64_t>(AudioJournal::Count(candidate));
        }
        // An unknown name gives 0, the same answer as a kind with no records.
        return 0;
      })
      .Function("LoopCount", [] { return static_cast<std::int64_t>(AudioJournal::LoopCount()); });
}

void BindAudioManager(platform::lua::LuaEnv& env) {
  // The functions are static and act on the active manager, so a script needs Inst just for the
  // fields. These take effect at different times: CombatAudioGap and CombatAudioPileNum are read
  // at each play, the default volumes when a setting is first loaded, and CombatAudioPath when an
  // event parser is built.
  env.Class<AudioManager>("view.AudioManager")
      .Base<Component>()
      .StaticProperty("Inst", [] { return AudioManager::Inst(); })
      .Property("MusicDefaultVolume", &AudioManager::MusicDefaultVolume)
      .Property("SfxDefaultVolume", &AudioManager::SfxDefaultVolume)
      .Property("CombatAudioPath", &AudioManager::CombatAudioPath)
      .Property("CombatAudioGap", &AudioManager::CombatAudioGap)
      .Property("CombatAudioPileNum", &AudioManager::CombatAudioPileNum)
      .Function("PostEvent", [](const std::string& name, std::optional<GameObjectHandle> host) {
        AudioManager::PostEvent(name, ObjectOf(host));
      })
      .Function("StopEvent", [](const std::string& name, std::optional<GameObjectHandle> host) {
        AudioManager::StopEvent(name, ObjectOf(host));
      })
      .Function("StopAllEvent", [] { AudioManager::StopAllEvent(); })
      .Function("TryPlayCombatSfx",
                [](std::optional<ui::AssetHandle> clip, std::int32_t hostId, std::int32_t group, bool loop) {
                  // Goes around the event parser, so the script picks the group itself. PostEvent
                  // uses 0 to 3, adding 1 for the right side and 2 for low priority; a group
                  // without a source is refused with false.
                  return AudioManager::TryPlayCombatSfx(ClipOf(clip), hostId, group, loop);
                })
      .Function("TryStopCombatSfx", [](std::optional<ui::AssetHandle> clip, std::int32_t hostId) {
        // Ends a loop that was started with the same clip and host id. One-shots are not tracked,
        // so for them the answer is false.
        return AudioManager::TryStopCombatSfx(ClipOf(clip), hostId);
      })
      .Function("PauseAllCombatSfx", [] { AudioManager::PauseAllCombatSfx(); })
      .Function("ResumeAllCombatSfx", [] { AudioManager::ResumeAllCombatSfx(); })
      .Function("SetMusicVolume", [](float v) { AudioManager::SetMusicVolume(v); })
      .Function("GetMusicVolume", [] { return AudioManager::GetMusicVolume(); })
      .Function("SetSfxVolume", [](float v) { AudioManager::SetSfxVolume(v); })
      .Function("GetSfxVolume", [] { return AudioManager::GetSfxVolume(); })
      .Function("SetMusicMute", [](std::int32_t m) { AudioManager::SetMusicMute(m); })
      .Function("GetMusicMute", [] { return AudioManager::GetMusicMute(); })
      .Function("SetSfxMute", [](std::int32_t m) { AudioManager::SetSfxMute(m); })
      .Function("GetSfxMute", [] { return AudioManager::GetSfxMute(); })
      .Function("TryPlayMusic", [](AudioSource* source, std::int32_t level, float raw) {
        // True means the level took the source, not that it is heard: while a higher level has
        // music, the source waits for its turn.
        return AudioManager::TryPlayMusic(source, level, raw);
      })
      .Function("TryStopMusic",
                [](AudioSource* source, std::int32_t level) { return AudioManager::TryStopMusic(source, level); })
      .Function("StopMusic", [](std::int32_t level) { AudioManager::StopMusic(level); })
      .Function("TrySetMusicVolume", [](std::int32_t level, float raw) { AudioManager::TrySetMusicVolume(level, raw); })
      .Function("CurrentMusicSource", [] { return AudioManager::CurrentMusicSource(); })
      .Function("CurrentMusicLevel", [] { return AudioManager::CurrentMusicLevel(); });
}

void BindWrappers(platform::lua::LuaEnv& env) {
  env.Class<MusicTurntable>("view.MusicTurntable")
      .Base<Component>()
      .Property("Audio", [](const MusicTurntable& t) { return t.Audio.Get(); },
                [](MusicTurntable& t, AudioSource* source) { t.Audio = source; })
      .Property("Level", [](const MusicTurntable& t) { return static_cast<std::int32_t>(t.Level); },
                [](MusicTurntable& t, std::int32_t level) {
                  // A number outside 0..2 leaves the level as it was, so the enum cannot take a
                  // value that has no name: 2 is stored, 3 is dropped.
                  if (level >= 0 && level <= 2) t.Level = static_cast<MusicTurntable::LevelFlag>(level);
                })
      .Property("Timing", [](const MusicTurntable& t) { return static_cast<std::int32_t>(t.Timing); },
                [](MusicTurntable& t, std::int32_t timing) {
                  // Guarded like Level, here for the three timings.
                  if (timing >= 0 && timing <= 2) t.Timing = static_cast<MusicTurntable::TimingFlag>(timing);
                })
      .Property("SharedSource", &MusicTurntable::SharedSource)
      .Property("m_Delay", &MusicTurntable::m_Delay)
      .Property("RawVolume", [](const MusicTurntable& t) { return t.RawVolume(); })
      .Method("OnOpen", [](MusicTurntable& t) { t.OnOpen(); })
      .Method("OnClose", [](MusicTurntable& t) { t.OnClose(); });
  // These numbers must agree with the C++ enum, because the Level property casts between the two
  // without a table.
  env.Enum<std::int32_t>("view.MusicTurntable.LevelFlag", {{"Scene", 0}, {"UI_1", 1}, {"UI_2", 2}});
  // Must agree with TimingFlag for the same reason.
  env.Enum<std::int32_t>("view.MusicTurntable.TimingFlag", {{"Awake", 0}, {"Enable", 1}, {"Open", 2}});
  platform::gui::RegisterScriptComponent<MusicTurntable>("MusicTurntable");

  using Vantor::SoundWrap;
  // Instance can be replaced by a script, unlike the manager's Inst. The static volume and mute
  // setters at the end are the ones AudioManager calls when it loads or changes a setting, so its
  // next such call overwrites a value set here.
  env.Class<SoundWrap>("view.SoundWrap")
      .Base<Component>()
      .StaticProperty("Instance", [] { return SoundWrap::Instance(); },
                      [](SoundWrap* wrap) { SoundWrap::SetInstance(wrap); })
      .Property("m_nAudioSourceNumber", &SoundWrap::m_nAudioSourceNumber)
      .Property("clipMap",
                [](const SoundWrap& w) {
                  // The names are copied, so the script gets a snapshot: changing the list does
                  // not change clipMap, which takes new entries through SetSound.
                  std::vector<std::string> names;
                  for (const auto& [name, info] : w.clipMap.Entries()) names.push_back(name);
                  return names;
                })
      .Method("SetSound",
              [](SoundWrap& w, const std::string& name, const std::string& path) {
                // A script supplies just a path, so the other field of the entry starts as null.
                w.clipMap.Set(name, Vantor::SoundInfo{nullptr, path});
              })
      .Property("m_musicCount", [](const SoundWrap& w) { return static_cast<std::int32_t>(w.m_music.size()); })
      .Property("m_musicMap",
                [](const SoundWrap& w) {
                  // A snapshot as well; m_music beside it shows its size alone.
                  std::vector<std::string> names;
                  for (const auto& [name, clip] : w.m_musicMap.Entries()) names.push_back(name);
                  return names;
                })
      .Method("GetAudioSource",
              [](const SoundWrap& w, const std::string& name) -> AudioSource* {
                // Uses find and not the index operator, which would add an entry for an unknown
                // name and is not allowed on a const wrapper. An unknown name and an entry with an
                // empty reference both give null.
                auto found = w.m_audioSourceMap.find(name);
                return found == w.m_audioSourceMap.end() ? nullptr : found->second.Get();
              })
      .Method("SetAudioSource", [](SoundWrap& w, const std::string& name,
                                   AudioSource* source) { w.m_audioSourceMap[name] = source; })
      .Method("PlayOneShot", [](SoundWrap& w, const std::string& name) { w.PlayOneShot(name); })
      .Method("PlayOneShotClip", [](SoundWrap& w, std::optional<ui::AssetHandle> clip) { w.PlayOneShot(ClipOf(clip)); })
      .Method("StopOneShot", [](SoundWrap& w) { w.StopOneShot(); })
      .Method("PlayLoopSound", [](SoundWrap& w, const std::string& name) { w.PlayLoopSound(name); })
      .Method("StopLoopSound", [](SoundWrap& w) { w.StopLoopSound(); })
      .Method("FadeOutLoopSound", [](SoundWrap& w, float duration) { w.FadeOutLoopSound(duration); })
      .Method("PlayOneShotByPath", [](SoundWrap& w, const std::string& path) { w.PlayOneShotByPath(path); })
      .Method("PlaySpeechByPath", [](SoundWrap& w, const std::string& path) { w.PlaySpeechByPath(path); })
      .Method("StopSpeech", [](SoundWrap& w) { w.StopSpeech(); })
      .Method("PlayMusic", [](SoundWrap& w, std::int32_t index) { w.PlayMusic(index); })
      .Method("PlayCommonMusic", [](SoundWrap& w, const std::string& name) { w.PlayCommonMusic(name); })
      .Method("PlayMusicByPath", [](SoundWrap& w, const std::string& path, float volume, bool loop) {
        w.PlayMusicByPath(path, volume, loop);
      })
      .Method("PauseMusic", [](SoundWrap& w) { w.PauseMusic(); })
      .Method("UnPauseMusic", [](SoundWrap& w) { w.UnPauseMusic(); })
      .Method("StopMusic", [](SoundWrap& w) { w.StopMusic(); })
      .Function("SetMusicVolume", [](float v) { SoundWrap::SetMusicVolume(v); })
      .Function("SetSoundVolume", [](float v) { SoundWrap::SetSoundVolume(v); })
      .Function("SetMusicMute", [](bool m) { SoundWrap::SetMusicMute(m); })
      .Function("SetSoundMute", [](bool m) { SoundWrap::SetSoundMute(m); });
  platform::gui::RegisterScriptComponent<SoundWrap>("SoundWrap");

  // Offers the track's fields and adds no method to start or stop it; a script configures the
  // component and reads it back.
  env.Class<Vantor::SoundTrack>("view.SoundTrack")
      .Base<Component>()
      .Property("BeginAudio", &Vantor::SoundTrack::BeginAudio)
      .Property("IsLoopAudio", &Vantor::SoundTrack::IsLoopAudio)
      .Property("EndAudio", &Vantor::SoundTrack::EndAudio)
      .Property("IsUnscaledTime", &Vantor::SoundTrack::IsUnscaledTime)
      .Property("DelayTime", &Vantor::SoundTrack::DelayTime)
      .Property("IntervalTime", &Vantor::SoundTrack::IntervalTime);
  platform::gui::RegisterScriptComponent<Vantor::SoundTrack>("SoundTrack");

  using GameClient::Wwise::AudioEventPoster;
  // Keep audioEvent unchanged while the poster is enabled. OnDisable builds the stop name from the
  // value it finds then: a poster enabled with "fire" and renamed to "rain" posts rain_Stop, and
  // fire_Loop plays on.
  env.Class<AudioEventPoster>("view.AudioEventPoster")
      .Base<Component>()
      .Property("audioEvent", &AudioEventPoster::audioEvent)
      .Property("destroyToStop", &AudioEventPoster::destroyToStop)
      .Function("Create", [](const GameObjectHandle& host, const std::string& name) {
        // The host is a plain handle here, not an optional one, so a script has to pass an object.
        // If that object is active, the loop has been posted by the time the poster is returned.
        return AudioEventPoster::Create(&host.Get(), name);
      });
}

}  // namespace

// The engine's types come first, as the functions bound after them take and return object handles
// and AudioSource pointers.
void RegisterAudioLua(platform::lua::LuaEnv& env) {
  BindEngineAudio(env);
  BindAudioManager(env);
  BindWrappers(env);
}

}  // namespace view
