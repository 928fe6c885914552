/*
 * Ties component types to the names used in scene files, giving most of them a reader that fills
 * the fields from the file and a copier that carries them to another instance.
 * RegisterPresentation is the entry point and does its work once, guarded by s_registered.
 * References to other objects are written as paths: a reader queues them with
 * SceneFile::ResolveLater, and the callback checks that its component is still there before it
 * stores the result. Copiers pass such references through CopyRemap and assign plain values
 * directly. A new authored field therefore needs a line in both the reader and the copier of its
 * type.
 */
#include "presentation/Presentation.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneFile.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/content/Catalog.h"
#include "platform/engine/AudioSource.h"
#include "presentation/AnimationObject.h"
#include "presentation/AudioEventPoster.h"
#include "presentation/AudioManager.h"
#include "presentation/MusicTurntable.h"
#include "presentation/SoundWrap.h"
#include "presentation/AgentAnimationClips.h"
#include "presentation/CharacterStateRepresent.h"
#include "presentation/HangUpSystem.h"
#include "presentation/MaterialEffector.h"
#include "presentation/RunAbilityPreview.h"
#include "presentation/SpineAnimatReplay.h"
#include "presentation/HudRegistration.h"
#include "presentation/LinesRegistration.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SynRenderSort.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/VfxManager.h"
#include "presentation/VfxPlayer.h"
#include "presentation/VfxResourceIconsFly.h"
#include "presentation/ViewMotions.h"
#include "presentation/debug/DebugRegistration.h"
#include "platform/engine/ParticleSystem.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::SceneFile;

// Set on the first registration and not cleared here. It is a plain bool without a lock, so
// registration must not run on two threads at once.
bool s_registered = false;

using Fields = platform::engine::ComponentFields;

// T has to be named at the call, because it cannot be deduced from a lambda that still has to
// become a std::function. Leaving out both functions registers the type by name alone.
template <class T>
void Register(const char* name, std::function<void(T&, const Fields&)> read = nullptr,
              std::function<void(const T&, T&)> copy = nullptr) {
  platform::engine::RegisterComponentFields<T>(name, std::move(read), std::move(copy));
}

// Serves the animation types that share these field names; T::RendererType decides which component
// is fetched from the object the path leads to.
template <class T>
void RegisterAnimationObject(const char* name) {
  Register<T>(
      name,
      [](T& animation, const Fields& fields) {
        // The file's key is "auto" while the member is autoPlay; the other keys here match their
        // members, apart from "renderer".
        fields.Get("auto", animation.autoPlay);
        fields.Get("bronAnimation", animation.bronAnimation);
        fields.Get("activeAnimation", animation.activeAnimation);
        fields.Get("destroyAnimation", animation.destroyAnimation);
        std::string rendererPath;
        fields.Get("renderer", rendererPath);
        if (rendererPath.empty()) return;
        // The callback may run after the component is gone, so it holds an ObjectRef and asks
        // again instead of keeping the raw pointer.
        platform::engine::ObjectRef<T> self(&animation);
        SceneFile::ResolveLater(fields.object(), rendererPath, [self](GameObject* found) {
          T* live = self.Get();
          // A path that leads nowhere leaves the renderer as it was.
          if (live && found) live->m_animationRenderer = found->GetComponent<typename T::RendererType>();
        });
      },
      [](const T& from, T& to) {
        to.autoPlay = from.autoPlay;
        to.bronAnimation = from.bronAnimation;
        to.activeAnimation = from.activeAnimation;
        to.destroyAnimation = from.destroyAnimation;
        to.m_animationRenderer = platform::engine::CopyRemap::Of(from.m_animationRenderer.Get());
      });
}

// "vfxs": a list of entries {"name", "Description", "templateObject" (a path
// in the file's tree), "fDuration", "strPath"}.
void ReadVfxMap(VfxManager& manager, const Fields& fields) {
  // Without the key the dictionary keeps what it has. With it, entries are added to the dictionary
  // or replace those of the same name, so the last of two equal names in the file wins.
  if (!fields.Has("vfxs")) return;
  const auto& list = fields.Raw("vfxs");
  if (!list.is_array()) fields.Refuse("vfxs", "not a list");
  for (const auto& entry : list) {
    // The name is read unchecked right below, so this code counts on Refuse not returning. The
    // same holds for the other type checks in these readers.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
      fields.Refuse("vfxs", "an entry without a name");
    const std::string name = entry["name"].get<std::string>();
    vfxPool::VfxInfo info;
    // A Description of another type is passed over, whereas a wrong fDuration or strPath is
    // refused.
    if (entry.contains("Description") && entry["Description"].is_string()) info.Description = entry["Description"];
    if (entry.contains("fDuration")) {
      if (!entry["fDuration"].is_number()) fields.Refuse("vfxs", name + ".fDuration is not a number");
      info.fDuration = entry["fDuration"].get<float>();
    }
    if (entry.contains("strPath")) {
      if (!entry["strPath"].is_string()) fields.Refuse("vfxs", name + ".strPath is not a string");
      info.strPath = entry["strPath"].get<std::string>();
    }
    // The entry goes in before its template is queued, because the callback finds it again by
    // name.
    manager.m_vfxDictionary.insert_or_assign(name, info);
    if (entry.contains("templateObject")) {
      if (!entry["templateObject"].is_string()) fields.Refuse("vfxs", name + ".templateObject is not a path");
      platform::engine::ObjectRef<VfxManager> self(&manager);
      SceneFile::ResolveLater(fields.object(), entry["templateObject"].get<std::string>(),
                              [self, name](GameObject* found) {
                                VfxManager* live = self.Get();
                                if (live == nullptr) return;
                                // Looked up afresh rather than through a kept iterator or
                                // reference, since the dictionary may have changed since the file
                                // was read. An entry that has been removed is skipped.
                                auto it = live->m_vfxDictionary.find(name);
                                if (it != live->m_vfxDictionary.end()) it->second.templateObject = found;
                              });
    }
  }
}

// A field naming an object of the file by path, set once the tree is whole,
// then handed to `then` (the component's own re-application of its fields).
template <class T, class C>
void ResolveRef(const Fields& fields, const char* key, C& component, platform::engine::ObjectRef<T> C::*member,
                void (C::*then)()) {
  // Without the key nothing is queued, so `then` is not called either. A reader that needs its
  // fields applied in that case has to do it itself, as ReadAudioManager does.
  if (!fields.Has(key)) return;
  std::string path;
  fields.Get(key, path);
  platform::engine::ObjectRef<C> self(&component);
  SceneFile::ResolveLater(fields.object(), path, [self, member, then](GameObject* found) {
    C* live = self.Get();
    if (!live) return;
    // A reference to a GameObject takes the found object itself; for other types the component of
    // type T is fetched from it. If nothing was found the member becomes null, and `then` still
    // runs.
    if constexpr (std::is_same_v<T, GameObject>) {
      live->*member = found;
    } else {
      live->*member = found ? found->GetComponent<T>() : nullptr;
    }
    (live->*then)();
  });
}

// A missing key and an empty list both give an empty result, so a caller that wants to keep its
// default must test Has first. One item that is not a string refuses the whole list.
std::vector<std::string> Strings(const Fields& fields, const char* key) {
  std::vector<std::string> out;
  if (!fields.Has(key)) return out;
  const auto& list = fields.Raw(key);
  if (!list.is_array()) fields.Refuse(key, "not a list of strings");
  for (const auto& item : list) {
    if (!item.is_string()) fields.Refuse(key, "not a list of strings");
    out.push_back(item.get<std::string>());
  }
  return out;
}

using ClipRef = std::shared_ptr<platform::engine::AudioClip>;

// `key` only names the field in the refusal; the clip is found by `address` alone.
ClipRef ClipAt(const Fields& fields, const char* key, const nlohmann::json& address) {
  if (!address.is_string()) fields.Refuse(key, "not an address");
  return SceneFile::ResolveAsset<platform::engine::AudioClip>(address.get<std::string>());
}

void ReadAudioManager(AudioManager& manager, const Fields& fields) {
  fields.Get("MusicDefaultVolume", manager.MusicDefaultVolume);
  fields.Get("SfxDefaultVolume", manager.SfxDefaultVolume);
  fields.Get("CombatAudioPath", manager.CombatAudioPath);
  fields.Get("CombatAudioGap", manager.CombatAudioGap);
  fields.Get("CombatAudioPileNum", manager.CombatAudioPileNum);
  // Without the Has test a file that leaves the key out would replace the manager's own list with
  // an empty one.
  if (fields.Has("LowPriorityKeys")) manager.LowPriorityKeys = Strings(fields, "LowPriorityKeys");
  // Applied at once for files that name no CombatDisc, then again when that reference resolves.
  // ApplyFields must therefore bear being called twice, and the plain fields have to be read
  // before this line.
  manager.ApplyFields();
  ResolveRef(fields, "CombatDisc", manager, &AudioManager::CombatDisc, &AudioManager::ApplyFields);
}

void ReadSoundWrap(Vantor::SoundWrap& wrap, const Fields& fields) {
  fields.Get("m_nAudioSourceNumber", wrap.m_nAudioSourceNumber);
  if (fields.Has("clipMap")) {
    const auto& map = fields.Raw("clipMap");
    if (!map.is_object()) fields.Refuse("clipMap", "not a map of names");
    // An entry is either a bare string, taken as strPath, or an object with strPath, clip, both or
    // neither. So "hit": "a/b" and "hit": {"strPath": "a/b"} give the same sound.
    for (const auto& [name, entry] : map.items()) {
      Vantor::SoundInfo info;
      if (entry.is_string()) {
        info.strPath = entry.get<std::string>();
      } else if (entry.is_object()) {
        if (entry.contains("strPath")) {
          if (!entry["strPath"].is_string()) fields.Refuse("clipMap", "strPath of '" + name + "' is not an address");
          info.strPath = entry["strPath"].get<std::string>();
        }
        // Only the object form can bring a clip with it, resolved while the file is read; the
        // string form leaves info.clip at its default.
        if (entry.contains("clip")) info.clip = ClipAt(fields, "clipMap", entry["clip"]);
      } else {
        fields.Refuse("clipMap", "entry '" + name + "' is neither an address nor a sound");
      }
      wrap.clipMap.Set(name, info);
    }
  }
  if (fields.Has("m_music")) {
    const auto& list = fields.Raw("m_music");
    if (!list.is_array()) fields.Refuse("m_music", "not a list of addresses");
    // Clips are appended in file order to what m_music already holds, so reading the fields into
    // the same component twice would list them twice.
    for (const auto& address : list) wrap.m_music.push_back(ClipAt(fields, "m_music", address));
  }
  if (fields.Has("m_musicMap")) {
    const auto& map = fields.Raw("m_musicMap");
    if (!map.is_object()) fields.Refuse("m_musicMap", "not a map of names");
    for (const auto& [name, address] : map.items()) wrap.m_musicMap.Set(name, ClipAt(fields, "m_musicMap", address));
  }
}

constexpr const char* kDrawModes[] = {"Simple", "Sliced", "Tiled"};
constexpr const char* kMaskInteractions[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"};

// These four tables list their names in the order of the enum values in MusicTurntable.h, so
// "UI_2" at position 2 stands beside LevelFlag::UI_2 = 2. Change a table and its enum together.
constexpr const char* kTurntableLevels[] = {"Scene", "UI_1", "UI_2"};
constexpr const char* kTurntableTimings[] = {"Awake", "Enable", "Open"};
constexpr const char* kStopLevels[] = {"Scene", "UI"};
constexpr const char* kStopTimings[] = {"Awake", "Enable"};

// Registers the audio components and the decoder for AudioClip, the asset type that ClipAt
// resolves for SoundWrap.
void RegisterAudio() {
  platform::engine::RegisterAudioComponents();
  platform::content::Catalog::RegisterDecoder<platform::engine::AudioClip>(&platform::engine::AudioClip::Read);
  Register<AudioManager>("AudioManager", &ReadAudioManager, [](const AudioManager& from, AudioManager& to) {
    to.MusicDefaultVolume = from.MusicDefaultVolume;
    to.SfxDefaultVolume = from.SfxDefaultVolume;
    to.CombatDisc = platform::engine::CopyRemap::Of(from.CombatDisc.Get());
    to.CombatAudioPath = from.CombatAudioPath;
    to.CombatAudioGap = from.CombatAudioGap;
    to.CombatAudioPileNum = from.CombatAudioPileNum;
    to.LowPriorityKeys = from.LowPriorityKeys;
  });
  Register<MusicTurntable>(
      "MusicTurntable",
      [](MusicTurntable& turntable, const Fields& fields) {
        fields.Enum("Level", turntable.Level, kTurntableLevels);
        fields.Enum("Timing", turntable.Timing, kTurntableTimings);
        fields.Get("SharedSource", turntable.SharedSource);
        fields.Get("m_Delay", turntable.m_Delay);
        // Comes last so that Level, Timing, SharedSource and m_Delay are in place when ApplyFields
        // runs. That call depends on the "Audio" key being in the file.
        ResolveRef(fields, "Audio", turntable, &MusicTurntable::Audio, &MusicTurntable::ApplyFields);
      },
      [](const MusicTurntable& from, MusicTurntable& to) {
        // The source belongs to another object, so it goes through CopyRemap; the rest are plain
        // values. The copier does not call ApplyFields.
        to.Audio = platform::engine::CopyRemap::Of(from.Audio.Get());
        to.Level = from.Level;
        to.Timing = from.Timing;
        to.SharedSource = from.SharedSource;
        to.m_Delay = from.m_Delay;
      });
  Register<StopMusic>(
      "StopMusic",
      [](StopMusic& stop, const Fields& fields) {
        fields.Enum("Level", stop.Level, kStopLevels);
        fields.Enum("Timing", stop.Timing, kStopTimings);
        fields.Get("m_Delay", stop.m_Delay);
      },
      [](const StopMusic& from, StopMusic& to) {
        to.Level = from.Level;
        to.Timing = from.Timing;
        to.m_Delay = from.m_Delay;
      });
  // The copier takes both maps and the music list whole, including clips that the reader has
  // already resolved.
  Register<Vantor::SoundWrap>("SoundWrap", &ReadSoundWrap, [](const Vantor::SoundWrap& from, Vantor::SoundWrap& to) {
    to.clipMap = from.clipMap;
    to.m_nAudioSourceNumber = from.m_nAudioSourceNumber;
    to.m_music = from.m_music;
    to.m_musicMap = from.m_musicMap;
  });
  Register<Vantor::SoundTrack>(
      "SoundTrack",
      [](Vantor::SoundTrack& track, const Fields& fields) {
        fields.Get("BeginAudio", track.BeginAudio);
        fields.Get("IsLoopAudio", track.IsLoopAudio);
        fields.Get("EndAudio", track.EndAudio);
        fields.Get("IsUnscaledTime", track.IsUnscaledTime);
        fields.Get("DelayTime", track.DelayTime);
        fields.Get("IntervalTime", track.IntervalTime);
      },
      [](const Vantor::SoundTrack& from, Vantor::SoundTrack& to) {
        to.BeginAudio = from.BeginAudio;
        to.IsLoopAudio = from.IsLoopAudio;
        to.EndAudio = from.EndAudio;
        to.IsUnscaledTime = from.IsUnscaledTime;
        to.DelayTime = from.DelayTime;
        to.IntervalTime = from.IntervalTime;
      });
  Register<GameClient::Wwise::AudioEventPoster>(
      "AudioEventPoster",
      [](GameClient::Wwise::AudioEventPoster& poster, const Fields& fields) {
        fields.Get("audioEvent", poster.audioEvent);
        fields.Get("destroyToStop", poster.destroyToStop);
      },
      [](const GameClient::Wwise::AudioEventPoster& from, GameClient::Wwise::AudioEventPoster& to) {
        to.audioEvent = from.audioEvent;
        to.destroyToStop = from.destroyToStop;
      });
}

}  // namespace

bool PresentationRegistered() { return s_registered; }

// Has to run before scene files that use these type names are read. Later calls return at once.
void RegisterPresentation() {
  if (s_registered) return;
  // Set before the work starts, so a call made from within one of the registrations below returns
  // instead of registering everything again.
  s_registered = true;
  platform::skeleton::RegisterSkeletonComponents();
  RegisterAudio();
  Register<platform::engine::SpriteRenderer>(
      "SpriteRenderer",
      [](platform::engine::SpriteRenderer& renderer, const Fields& fields) {
        fields.Get("sortingOrder", renderer.sortingOrder);
        fields.Get("sortingLayerName", renderer.sortingLayerName);
        fields.Enum("drawMode", renderer.drawMode, kDrawModes);
        fields.Get("size", renderer.size);
        fields.Enum("maskInteraction", renderer.maskInteraction, kMaskInteractions);
      },
      [](const platform::engine::SpriteRenderer& from, platform::engine::SpriteRenderer& to) {
        to.sortingOrder = from.sortingOrder;
        to.sortingLayerName = from.sortingLayerName;
        // The sprite is not among the fields read above, yet a copy must carry it or it would lose
        // the picture set on the source.
        to.sprite = from.sprite;
        to.drawMode = from.drawMode;
        to.size = from.size;
        to.maskInteraction = from.maskInteraction;
      });
  RegisterLineComponents();
  Register<SynRenderSort>(
      "SynRenderSort", [](SynRenderSort& sort, const Fields& fields) { fields.Get("ratio", sort.ratio); },
      [](const SynRenderSort& from, SynRenderSort& to) { to.ratio = from.ratio; });
  Register<Transform3DTo2D>(
      "Transform3DTo2D",
      [](Transform3DTo2D& projection, const Fields& fields) { fields.Get("offset", projection.offset); },
      [](const Transform3DTo2D& from, Transform3DTo2D& to) {
        to.offset = from.offset;
        // obj3D has no file key in this reader; a value set by code reaches a copy only through
        // this line.
        to.obj3D = platform::engine::CopyRemap::Of(from.obj3D.Get());
      });
  // These four are registered by name alone, with no authored fields to read and none to carry to
  // a copy.
  Register<RepresentWorld>("RepresentWorld");
  Register<HangUpSystem>("HangUpSystem");
  Register<CharacterNode>("CharacterNode");
  Register<RunAbilityPreview>("RunAbilityPreview");
  Register<SpineAnimatReplay>(
      "SpineAnimatReplay",
      [](SpineAnimatReplay& replay, const Fields& fields) {
        fields.Get("Animation", replay.Animation);
        fields.Get("Loop", replay.Loop);
        fields.Get("Delay", replay.Delay);
      },
      [](const SpineAnimatReplay& from, SpineAnimatReplay& to) {
        to.Animation = from.Animation;
        to.Loop = from.Loop;
        to.Delay = from.Delay;
      });
  Register<SpineAnimatorUtil>(
      "SpineAnimatorUtil", [](SpineAnimatorUtil& util, const Fields& fields) { fields.Get("xyR", util.xyR); },
      [](const SpineAnimatorUtil& from, SpineAnimatorUtil& to) { to.xyR = from.xyR; });
  Register<MaterialEffector>(
      "MaterialEffector",
      [](MaterialEffector& effector, const Fields& fields) { fields.Get("SpendTime", effector.SpendTime); },
      [](const MaterialEffector& from, MaterialEffector& to) {
        to.SpendTime = from.SpendTime;
        // Color is carried over to copies although the reader takes only SpendTime from the file.
        to.Color = from.Color;
      });
  RegisterViewPlayables();
  Register<MoveProxy>(
      "MoveProxy",
      [](MoveProxy& proxy, const Fields& fields) {
        // The file gives the dispose type as a number, not a name. It is read into an integer and
        // checked before the cast, so 3 or -1 is refused and never becomes a DisposeType. A
        // missing key leaves 0 and so sets the type with value 0.
        std::int32_t dispose = 0;
        fields.Get("MoveEndDispose", dispose);
        if (dispose < 0 || dispose > 2) fields.Refuse("MoveEndDispose", "must be 0, 1 or 2");
        proxy.MoveEndDispose = static_cast<MoveProxy::DisposeType>(dispose);
        fields.Get("MoveEndDisposeDelay", proxy.MoveEndDisposeDelay);
      },
      [](const MoveProxy& from, MoveProxy& to) {
        to.MoveEndDispose = from.MoveEndDispose;
        to.MoveEndDisposeDelay = from.MoveEndDisposeDelay;
      });
  Register<platform::engine::ParticleSystem>(
      "ParticleSystem",
      [](platform::engine::ParticleSystem& particles, const Fields& fields) {
        fields.Get("sortingOrder", particles.sortingOrder);
        fields.Get("sortingLayerName", particles.sortingLayerName);
        fields.Get("useUnscaledTime", particles.main.useUnscaledTime);
        fields.Get("playOnAwake", particles.main.playOnAwake);
      },
      [](const platform::engine::ParticleSystem& from, platform::engine::ParticleSystem& to) {
        to.sortingOrder = from.sortingOrder;
        to.sortingLayerName = from.sortingLayerName;
        // Copies the whole main block, not just the two members the reader can set, so settings
        // made by code are kept as well.
        to.main = from.main;
      });
  Register<VfxPlayer>("VfxPlayer");
  Register<VfxManager>("VfxManager", ReadVfxMap, [](const VfxManager& from, VfxManager& to) {
    to.m_vfxDictionary = from.m_vfxDictionary;
    // The dictionary copy above still refers to the source's template objects, so each reference
    // is replaced in place. Without this loop the copy would go on using the source's templates.
    for (auto& [name, info] : to.m_vfxDictionary)
      info.templateObject = platform::engine::CopyRemap::Of(info.templateObject.Get());
  });
  Register<VfxResourceIconsFly>(
      "VfxResourceIconsFly",
      [](VfxResourceIconsFly& fly, const Fields& fields) {
        std::string path;
        fields.Get("m_template", path);
        // A missing or empty path leaves m_template alone, but a path that leads nowhere sets it
        // to null in the callback below.
        if (path.empty()) return;
        platform::engine::ObjectRef<VfxResourceIconsFly> self(&fly);
        SceneFile::ResolveLater(fields.object(), path, [self](GameObject* found) {
          if (VfxResourceIconsFly* live = self.Get()) live->m_template = found;
        });
      },
      [](const VfxResourceIconsFly& from, VfxResourceIconsFly& to) {
        to.m_template = platform::engine::CopyRemap::Of(from.m_template.Get());
      });
  RegisterAnimationObject<SkeletonAnimationObject>("SkeletonAnimationObject");
  RegisterAnimationObject<SkeletonGraphicObject>("SkeletonGraphicObject");
  RegisterHudComponents();
  RegisterDebugComponents();
  // Lets the game logic create the view's world without naming its type: the maker passes the
  // string on to view::RepresentWorld::Make and returns the result as a GameLogic::RepresentWorld
  // pointer. Inside this namespace the unqualified RepresentWorld is the view's class, so the
  // qualifier on the logic type is needed.
  GameLogic::RepresentWorld::SetMaker([](const std::string& representWorld) -> GameLogic::RepresentWorld* {
    return RepresentWorld::Make(representWorld);
  });
}

}  // namespace view
