/*
 * Plays combat sound events and layered music and keeps the player's volume and mute settings. A
 * posted event gets a group from its priority and its side of the camera, goes through the event
 * parser, and comes back through a callback to the play or stop call once its clip is there.
 * One-shots share the source of their group, while a loop gets a source of its own, recorded under
 * its host and recycled through a ring. Settings and music levels live in one process-wide state
 * that outlasts managers; sources, loops and parser belong to the active manager. Awake has to run
 * first, as events posted without an active manager are dropped.
 */
#include "presentation/AudioManager.h"

#include <array>
#include <cmath>
#include <optional>

#include "battle/world/AudioManager.h"
#include "framework/text/RegexHelper.h"
#include "platform/engine/AudioJournal.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SoundWrap.h"

namespace view {

using platform::engine::AudioJournal;
using platform::engine::AudioSource;
using platform::engine::GameObject;

namespace {

// What outlives every manager: the player's settings and the music levels.
struct ProcessState {
  // A negative value in these four means not read yet: the getter then asks the store, or takes
  // the default, and keeps the result here.
  float musicVolume = -1;
  float sfxVolume = -1;
  std::int32_t musicMute = -1;
  std::int32_t sfxMute = -1;
  // Seconds left before changed settings are written; 0 when there is nothing to write.
  float volumeDirtyTime = 0;
  int dirtyFrame = -1;
  std::optional<std::array<MusicTask, AudioManager::LEVEL_NUM>> musicTasks;
  int currentMusic = -1;  // index of the current task, -1 for none
  // Stays at the last level when the music ends, whereas currentMusic returns to -1.
  std::int32_t currentMusicLevel = 0;
  // Not owned: whoever sets it must keep it alive or replace it. Null means defaults on reading
  // and no writing.
  AudioSettingsStore* store = nullptr;
};

// Built on the first call, so it is ready no matter which code asks first.
ProcessState& State() {
  static ProcessState state;
  return state;
}

// The battle's door to the active manager, installed while there is one.
class CombatSoundPort final : public GameLogic::AudioManager {
 public:
  void PostEvent(const std::string& eventName, GameObject* target) override {
    view::AudioManager::PostEvent(eventName, target);
  }
  void PauseAllCombatSfx() override { view::AudioManager::PauseAllCombatSfx(); }
  void ResumeAllCombatSfx() override { view::AudioManager::ResumeAllCombatSfx(); }
};

// Holds no manager. It forwards to static calls that look up the active one, so a single port
// serves successive managers.
CombatSoundPort& Port() {
  static CombatSoundPort port;
  return port;
}

// The main camera, looked up again only when the one found stopped being it
// or some object's components changed: a post must not walk the scene.
platform::engine::Camera* MainCamera() {
  static platform::engine::ObjectRef<platform::engine::Camera> camera;
  static std::uint64_t epoch = 0;
  const std::uint64_t components = GameObject::componentsEpoch();
  platform::engine::Camera* found = camera.Get();
  // No camera at all does not count as lost. A scene without one is therefore searched again only
  // after components change, not on each post.
  const bool lost = found && !(found->enabled() && found->gameObject()->activeInHierarchy() &&
                              found->gameObject()->CompareTag(platform::engine::Camera::kMainCameraTag));
  if (lost || components != epoch) {
    epoch = components;
    camera = platform::engine::Camera::main();
  }
  return camera.Get();
}

// Creates the empty levels on first use, and again after ResetProcessState has dropped them.
std::array<MusicTask, AudioManager::LEVEL_NUM>& Tasks() {
  ProcessState& s = State();
  if (!s.musicTasks) s.musicTasks.emplace();
  return *s.musicTasks;
}

bool ValidLevel(std::int32_t level) { return level >= 0 && level < AudioManager::LEVEL_NUM; }

// Without an active manager the default is 1, and a getter that takes it keeps it. The manager's
// own default therefore counts only if the setting is first read after Awake has set s_Inst.
float DefaultMusicVolume() { return AudioManager::Inst() ? AudioManager::Inst()->MusicDefaultVolume : 1.0f; }
float DefaultSfxVolume() { return AudioManager::Inst() ? AudioManager::Inst()->SfxDefaultVolume : 1.0f; }

// A stored volume that is not a number reads as the default, one outside
// 0..1 as its bound: the file may have been edited or damaged.
float SaneVolume(float stored, float fallback) {
  if (std::isnan(stored)) stored = fallback;
  // The fallback is a public field and may itself be NaN. Comparisons with NaN are false, so the
  // clamp below would let it through. With a fallback of 0.8, NaN gives 0.8, 1.7 gives 1 and -0.2
  // gives 0.
  if (std::isnan(stored)) stored = 1.0f;
  return stored < 0 ? 0.0f : stored > 1 ? 1.0f : stored;
}

float Clamp01(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

// Starts the countdown afresh at each change, so dragging a slider leads to one write after the
// last move and not one per step.
void MarkDirty() { State().volumeDirtyTime = AudioManager::VOL_DIRTY_TIME; }

// Looks only at the levels above; the level itself may be empty. With a single source at level 1,
// level 0 is not top and level 1 is. A source that is gone no longer blocks the levels below it.
bool IsTop(std::int32_t level) {
  auto& tasks = Tasks();
  for (std::int32_t above = level + 1; above < AudioManager::LEVEL_NUM; ++above) {
    if (tasks[static_cast<std::size_t>(above)].Source.Get()) return false;
  }
  return true;
}

// Null can also mean that the current task's source is gone, so it does not prove that
// currentMusic is -1.
AudioSource* CurrentSource() {
  const int current = State().currentMusic;
  return current < 0 ? nullptr : Tasks()[static_cast<std::size_t>(current)].Source.Get();
}

void ApplyMusicSettings(AudioSource& source, const MusicTask& task) {
  // The player's volume scales the track's own: 0.5 with a raw volume of 0.8 plays at 0.4.
  source.volume = AudioManager::GetMusicVolume() * task.RawVolume;
  source.mute = AudioManager::GetMusicMute() > 0;
}

// A switch of the audible music; the silence between a stopped level and
// the one it falls back to is not one.
void NoteMusic(int task) {
  if (!AudioJournal::recording()) return;
  if (task < 0) {
    AudioJournal::Record(AudioJournal::Kind::Music, "none");
    return;
  }
  AudioSource* source = Tasks()[static_cast<std::size_t>(task)].Source.Get();
  AudioJournal::Record(AudioJournal::Kind::Music,
                       "level " + std::to_string(task) + " " + AudioJournal::PathOf(source ? source->gameObject() : nullptr));
}

// The task (or none, -1) becomes the current music.
void SwitchTo(int task) {
  auto& tasks = Tasks();
  AudioSource* next = task < 0 ? nullptr : tasks[static_cast<std::size_t>(task)].Source.Get();
  // Done before Play, so the music does not begin with the volume or mute it had when it last
  // played.
  if (next) ApplyMusicSettings(*next, tasks[static_cast<std::size_t>(task)]);
  AudioSource* current = CurrentSource();
  // Two levels may hold the same source; it then plays on without a restart.
  if (current != next) {
    if (current) current->Stop();
    if (next) next->Play();
  }
  // Compares with the old index, so this has to come before the assignment below.
  if (State().currentMusic != task && task >= 0) NoteMusic(task);
  State().currentMusic = task;
}

void MakeCurrent(std::int32_t level, AudioSource* source) {
  MusicTask& task = Tasks()[static_cast<std::size_t>(level)];
  // Replacing the source of the current level cannot go through SwitchTo: that reads the current
  // source from this same task, would find the new one already there, and would never call Play.
  // The caller has already stopped the previous source.
  if (State().currentMusic == level) {
    AudioSource* previous = task.Source.Get();
    task.Source = source;
    ApplyMusicSettings(*source, task);
    // Asking again for the source that is already current updates its volume and mute but does not
    // restart it.
    if (previous != source) source->Play();
    return;
  }
  task.Source = source;
  SwitchTo(level);
}

void StopTask(std::int32_t level) {
  auto& tasks = Tasks();
  // A level with music above it is not being heard, so it is just emptied below and the current
  // music plays on.
  if (IsTop(level)) {
    // Stops the current music and leaves none, so the next SwitchTo sees a change and starts the
    // level it is given. With sources at 0 and 1, stopping 1 starts 0 and makes 0 the current
    // level.
    SwitchTo(-1);
    bool fellBack = false;
    for (std::int32_t below = level - 1; below >= 0; --below) {
      if (!tasks[static_cast<std::size_t>(below)].Source.Get()) continue;
      SwitchTo(below);
      State().currentMusicLevel = below;
      fellBack = true;
      break;
    }
    // The journal gets "none" only when no lower level takes over.
    if (!fellBack) NoteMusic(-1);
  }
  MusicTask& task = tasks[static_cast<std::size_t>(level)];
  if (AudioSource* source = task.Source.Get()) source->Stop();
  task.Source = nullptr;
  task.RawVolume = 0;
}

}  // namespace

AudioManager::AudioManager() {
  // Captures no manager: both calls are static and look up the active one when they run, so a clip
  // that arrives late is played by whichever manager is active then, or refused.
  m_OnEventParser = [](const ClipRef& clip, std::int32_t hostId, std::int32_t group, bool loop, bool stop) {
    if (stop) {
      TryStopCombatSfx(clip, hostId);
    } else {
      TryPlayCombatSfx(clip, hostId, group, loop);
    }
  };
}

AudioManager::~AudioManager() {
  // Only the manager that holds Inst clears it: another one going must not
  // silence the active one.
  if (s_Inst == this) {
    s_Inst = nullptr;
    RepresentWorld::SetAudioManager(nullptr);
  }
}

// Settings already read are not read again from the new store, so set it before the first getter
// or Awake.
void AudioManager::SetSettingsStore(AudioSettingsStore* store) { State().store = store; }

void AudioManager::Awake() {
  // The first manager to wake becomes the active one. A later one leaves sources, parser and port
  // alone and merely compiles its own pattern.
  if (s_Inst == nullptr) {
    s_Inst = this;
    SetEnabled(true);
    m_CombatLoopCaches.reserve(16);
    m_CombatLoopUses.reserve(16);
    m_LoopIndex.reserve(16);
    TakeCombatSources();
    m_EventParser = std::make_unique<AudioEventParser>(CombatAudioPath);
    RepresentWorld::SetAudioManager(&Port());
  }
  CompilePattern();
  Tasks();
  // The results are not needed: these calls load the settings now and hand them to SoundWrap. They
  // come after s_Inst is set, so that missing values take the active manager's defaults.
  GetMusicVolume();
  GetSfxVolume();
  GetMusicMute();
  GetSfxMute();
}

void AudioManager::ApplyFields() {
  // For fields that are filled in after Awake: sources and parser were derived from the old
  // values. The parser keeps the path it was built with, so a new path needs a new parser.
  if (s_Inst == this) {
    TakeCombatSources();
    // Nothing was posted yet when the fields come, so the fresh parser
    // loses nothing.
    if (!m_EventParser || m_EventParser->size() == 0) m_EventParser = std::make_unique<AudioEventParser>(CombatAudioPath);
  }
  CompilePattern();
}

void AudioManager::OnDestroy() {
  // After this the destructor finds that s_Inst is no longer this object, and leaves alone a
  // manager that became active in between.
  if (s_Inst == this) {
    s_Inst = nullptr;
    RepresentWorld::SetAudioManager(nullptr);
  }
}

// The order of the sources on the disc is their group number, as PostEvent computes it: 0 left, 1
// right, 2 left with low priority, 3 right with low priority. Without a disc, plays are refused.
void AudioManager::TakeCombatSources() {
  m_CombatSources.clear();
  GameObject* disc = CombatDisc.Get();
  m_HasCombatSources = disc != nullptr;
  if (!disc) return;
  for (AudioSource* source : disc->GetComponents<AudioSource>()) m_CombatSources.emplace_back(source);
}

// Joins the keys into one alternation, so "step" and "cloth" become step|cloth. Keys are not
// escaped and count as pattern text. The old pattern is dropped first; with no keys, or a refused
// pattern, no event has low priority.
void AudioManager::CompilePattern() {
  m_LowPriorKeyPattern.reset();
  if (LowPriorityKeys.empty()) return;
  std::string joined;
  for (const std::string& key : LowPriorityKeys) {
    if (!joined.empty()) joined += '|';
    joined += key;
  }
  std::string error;
  m_LowPriorKeyPattern = fw::CompiledRegex::Compile(joined, fw::RegexOptions::None, &error);
  if (!m_LowPriorKeyPattern) {
    platform::engine::Debug::LogError("AudioManager: LowPriorityKeys pattern \"" + joined + "\" is refused: " + error);
  }
}

bool AudioManager::IsLowPriority(std::string_view eventName) {
  // A match that reaches the limit gives no verdict, and is taken as none.
  return m_LowPriorKeyPattern && m_LowPriorKeyPattern->Search(eventName) == fw::CompiledRegex::Result::Match;
}

void AudioManager::Update() {
  ProcessState& s = State();
  if (s.volumeDirtyTime <= 0) return;
  // The countdown is process-wide: with two managers awake it runs once a frame.
  const int frame = platform::engine::Time::frameCount();
  if (s.dirtyFrame == frame) return;
  s.dirtyFrame = frame;
  s.volumeDirtyTime -= platform::engine::Time::deltaTime();
  if (s.volumeDirtyTime > 0) return;
  s.volumeDirtyTime = 0;
  // Read through the getters, so a setting still marked as unread is loaded and the marker itself
  // is not written. Without a store the changes last as long as the process state.
  const float music = GetMusicVolume();
  const float sfx = GetSfxVolume();
  const std::int32_t musicMute = GetMusicMute();
  const std::int32_t sfxMute = GetSfxMute();
  if (s.store) s.store->Write(music, sfx, musicMute, sfxMute);
}

float AudioManager::volumeDirtyTime() { return State().volumeDirtyTime; }

// Returns settings and music levels to unread and empty but keeps the store. Music that is playing
// is forgotten, not stopped.
void AudioManager::ResetProcessState() {
  AudioSettingsStore* store = State().store;
  State() = ProcessState{};
  State().store = store;
}

// --- combat sound

void AudioManager::PostEvent(std::string_view eventName, GameObject* host) {
  AudioManager* m = s_Inst;
  if (!m || !m->m_EventParser) return;
  bool right = false;
  if (host) {
    platform::engine::Camera* camera = MainCamera();
    // A host at exactly the camera's x counts as left, and so does a post without a host or a
    // camera.
    right = camera && camera->transform().position().x < host->transform().position().x;
  }
  const bool low = m->IsLowPriority(eventName);
  // With the camera at x 4 and the host at x 6, a low-priority event gets 2 + 1 = 3.
  const std::int32_t group = (low ? 2 : 0) + (right ? 1 : 0);
  if (AudioJournal::recording()) {
    AudioJournal::Record(AudioJournal::Kind::Post, std::string(eventName) + " host=" + AudioJournal::PathOf(host) +
                                                       " group=" + std::to_string(group));
  }
  // The group is settled at the time of the post: if the clip arrives later, it plays on the side
  // the host was on then.
  m->m_EventParser->Parse(eventName, host, group, m->m_OnEventParser);
}

void AudioManager::StopEvent(std::string_view eventName, GameObject* host) {
  AudioManager* m = s_Inst;
  // A host is required because loops are recorded by host id; without one not even a pending play
  // is cancelled.
  if (!m || !m->m_EventParser || !host) return;
  if (ClipRef clip = m->m_EventParser->StopAndGet(eventName)) TryStopCombatSfx(clip, host->GetInstanceID());
}

// Limits how often one clip starts, over all hosts and groups, since entries go by clip name. A
// gap of 0 or less turns the limit off. The clip must not be null.
bool AudioManager::CheckCombatSfxGap(const ClipRef& clip) {
  if (CombatAudioGap <= 0) return true;
  const float now = platform::engine::Time::time();
  auto found = m_CombatGaps.find(std::string_view(clip->name()));
  if (found == m_CombatGaps.end()) {
    if (m_CombatGaps.empty()) m_CombatGaps.reserve(32);
    found = m_CombatGaps.emplace(clip->name(), AudioGap{}).first;
  }
  AudioGap& gap = found->second;
  // With a gap of 0.1 and a pile number of 3, a play at 10.00 opens the window, one at 10.04 makes
  // the pile 2 and passes, one at 10.06 makes it 3 and is refused, and one at 10.11 opens a new
  // window.
  if (now - gap.Time > CombatAudioGap) {
    gap = AudioGap{now, 1};
    return true;
  }
  // The window does not move and refused plays count: at most
  // CombatAudioPileNum - 1 plays start within it.
  gap.Pile += 1;
  return gap.Pile < CombatAudioPileNum;
}

// Hands out the source parked longest, dropping references whose source is gone. When the ring is
// empty it adds a source to the disc, not to the host; null means the disc is gone too.
AudioSource* AudioManager::TakeLoopSource() {
  while (m_LoopCacheCount > 0) {
    AudioSource* source = m_CombatLoopCaches[m_LoopCacheHead].Get();
    m_LoopCacheHead = (m_LoopCacheHead + 1) % m_CombatLoopCaches.size();
    --m_LoopCacheCount;
    if (source) return source;
  }
  GameObject* disc = CombatDisc.Get();
  return disc ? disc->AddComponent<AudioSource>() : nullptr;
}

void AudioManager::ReturnLoopSource(AudioSource* source) {
  if (!source) return;
  // Also true for a ring with no slots yet, which gets 16 here, so the modulo below never divides
  // by zero.
  if (m_LoopCacheCount == m_CombatLoopCaches.size()) {
    // Full: unroll the ring into a larger one.
    std::vector<platform::engine::ObjectRef<AudioSource>> grown;
    grown.reserve(m_CombatLoopCaches.empty() ? 16 : m_CombatLoopCaches.size() * 2);
    for (std::size_t i = 0; i < m_LoopCacheCount; ++i) {
      // Copies in ring order: with 16 slots and the head at 5, slots 5 to 15 come first, then 0 to
      // 4, and the head restarts at 0.
      grown.push_back(m_CombatLoopCaches[(m_LoopCacheHead + i) % m_CombatLoopCaches.size()]);
    }
    // The ring counts slots by size, so the reserved room has to become real, empty elements.
    grown.resize(grown.capacity());
    m_CombatLoopCaches = std::move(grown);
    m_LoopCacheHead = 0;
  }
  m_CombatLoopCaches[(m_LoopCacheHead + m_LoopCacheCount) % m_CombatLoopCaches.size()] = source;
  ++m_LoopCacheCount;
}

// The pointer holds until LoopsOf adds a host, which may move the vector.
AudioManager::HostLoops* AudioManager::FindLoops(std::int32_t hostId) {
  auto found = m_LoopIndex.find(hostId);
  return found == m_LoopIndex.end() ? nullptr : &m_CombatLoopUses[found->second];
}

AudioManager::HostLoops& AudioManager::LoopsOf(std::int32_t hostId) {
  if (HostLoops* loops = FindLoops(hostId)) return *loops;
  // Stores the index the new entry is about to get, so it must come before push_back. Entries
  // remain even when their loops end; erasing one would shift the indices of those behind it.
  m_LoopIndex.emplace(hostId, m_CombatLoopUses.size());
  m_CombatLoopUses.push_back(HostLoops{hostId, {}});
  m_CombatLoopUses.back().uses.reserve(8);
  return m_CombatLoopUses.back();
}

bool AudioManager::TryPlayCombatSfx(const ClipRef& clip, std::int32_t hostId, std::int32_t group, bool loop) {
  AudioManager* m = s_Inst;
  if (!clip || !m || !m->m_HasCombatSources) return false;
  if (group < 0 || group >= static_cast<std::int32_t>(m->m_CombatSources.size())) return false;
  // Comes after the clip and group checks, so a call refused there does not add to the pile.
  if (!m->CheckCombatSfxGap(clip)) {
    if (AudioJournal::recording()) {
      AudioJournal::Record(AudioJournal::Kind::Refused, clip->name() + " group=" + std::to_string(group));
    }
    return false;
  }
  AudioSource* groupSource = m->m_CombatSources[static_cast<std::size_t>(group)].Get();
  if (!groupSource) return false;
  if (!loop) {
    // Set at each play because SetSfxVolume and SetSfxMute do not touch the combat sources.
    groupSource->volume = GetSfxVolume();
    groupSource->mute = GetSfxMute() > 0;
    groupSource->PlayOneShot(clip);
    return true;
  }
  // The reference stays valid to the end, as nothing below adds a host.
  HostLoops& loops = m->LoopsOf(hostId);
  // A second start of the clip for the host replaces the first, which is
  // stopped and parked so that nothing loops out of reach.
  for (std::size_t i = 0; i < loops.uses.size(); ++i) {
    if (loops.uses[i].clip != clip) continue;
    if (AudioSource* earlier = loops.uses[i].source.Get()) {
      earlier->Stop();
      // A parked source must not keep its clip alive.
      earlier->clip.reset();
      m->ReturnLoopSource(earlier);
    }
    loops.uses.erase(loops.uses.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  // May hand back the very source parked a moment ago.
  AudioSource* source = m->TakeLoopSource();
  if (!source) return false;
  loops.uses.push_back(LoopUse{clip, source});
  source->clip = clip;
  source->loop = true;
  // Sends the loop through the same mixer group as the one-shots of its side and priority.
  source->outputAudioMixerGroup = groupSource->outputAudioMixerGroup;
  source->volume = GetSfxVolume();
  source->mute = GetSfxMute() > 0;
  source->Play();
  return true;
}

bool AudioManager::TryStopCombatSfx(const ClipRef& clip, std::int32_t hostId) {
  AudioManager* m = s_Inst;
  if (!m || !clip) return false;
  HostLoops* loops = m->FindLoops(hostId);
  if (!loops) return false;
  for (std::size_t i = 0; i < loops->uses.size(); ++i) {
    // Compares the clip object, not its name, so the stop needs the clip the loop was started
    // with. A host has at most one loop per clip, so the first match ends the search.
    if (loops->uses[i].clip != clip) continue;
    if (AudioSource* source = loops->uses[i].source.Get()) {
      source->Stop();
      source->clip.reset();
      m->ReturnLoopSource(source);
    }
    loops->uses.erase(loops->uses.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

void AudioManager::StopAllEvent() {
  AudioManager* m = s_Inst;
  if (!m) return;
  // Pending plays go first, so that a clip still loading does not start after everything was
  // silenced.
  if (m->m_EventParser) m->m_EventParser->StopAll();
  for (auto& ref : m->m_CombatSources) {
    if (AudioSource* source = ref.Get()) source->Stop();
  }
  for (HostLoops& loops : m->m_CombatLoopUses) {
    for (LoopUse& use : loops.uses) {
      if (AudioSource* source = use.source.Get()) {
        source->Stop();
        source->clip.reset();
        m->ReturnLoopSource(source);
      }
    }
    // Empties the host's list but keeps its entry, to which m_LoopIndex still points.
    loops.uses.clear();
  }
}

// Pauses the sources in use at this moment, leaving music alone. No paused state is kept, so a
// loop started afterwards is not held back.
void AudioManager::PauseAllCombatSfx() {
  AudioManager* m = s_Inst;
  if (!m) return;
  for (auto& ref : m->m_CombatSources) {
    if (AudioSource* source = ref.Get()) source->Pause();
  }
  for (HostLoops& loops : m->m_CombatLoopUses) {
    for (LoopUse& use : loops.uses) {
      if (AudioSource* source = use.source.Get()) source->Pause();
    }
  }
}

// Reaches loops through the same lists as the pause, so one stopped in between has left them and
// stays silent.
void AudioManager::ResumeAllCombatSfx() {
  AudioManager* m = s_Inst;
  if (!m) return;
  for (auto& ref : m->m_CombatSources) {
    if (AudioSource* source = ref.Get()) source->UnPause();
  }
  for (HostLoops& loops : m->m_CombatLoopUses) {
    for (LoopUse& use : loops.uses) {
      if (AudioSource* source = use.source.Get()) source->UnPause();
    }
  }
}

// --- settings

float AudioManager::GetMusicVolume() {
  ProcessState& s = State();
  if (s.musicVolume < 0 || std::isnan(s.musicVolume)) {
    const float fallback = DefaultMusicVolume();
    // The result lies in 0..1 and so never looks unread again: the store is asked once, and
    // SoundWrap is told once here.
    s.musicVolume = SaneVolume(s.store ? s.store->GetFloat(MUSIC_VOLUME, fallback) : fallback, fallback);
    Vantor::SoundWrap::SetMusicVolume(s.musicVolume);
  }
  return s.musicVolume;
}

float AudioManager::GetSfxVolume() {
  ProcessState& s = State();
  if (s.sfxVolume < 0 || std::isnan(s.sfxVolume)) {
    const float fallback = DefaultSfxVolume();
    s.sfxVolume = SaneVolume(s.store ? s.store->GetFloat(SFX_VOLUME, fallback) : fallback, fallback);
    Vantor::SoundWrap::SetSoundVolume(s.sfxVolume);
  }
  return s.sfxVolume;
}

std::int32_t AudioManager::GetMusicMute() {
  ProcessState& s = State();
  if (s.musicMute < 0) {
    // A negative stored mute would read as unread forever.
    const std::int32_t stored = s.store ? s.store->GetInt(MUSIC_MUTE, 0) : 0;
    s.musicMute = stored < 0 ? 0 : stored;
    Vantor::SoundWrap::SetMusicMute(s.musicMute > 0);
  }
  return s.musicMute;
}

std::int32_t AudioManager::GetSfxMute() {
  ProcessState& s = State();
  if (s.sfxMute < 0) {
    const std::int32_t stored = s.store ? s.store->GetInt(SFX_MUTE, 0) : 0;
    s.sfxMute = stored < 0 ? 0 : stored;
    Vantor::SoundWrap::SetSoundMute(s.sfxMute > 0);
  }
  return s.sfxMute;
}

void AudioManager::SetMusicVolume(float volume) {
  // Not a number passes both the guard and the clamp; it changes nothing.
  if (std::isnan(volume)) return;
  // A change this small counts as none, so setting the same value again does not restart the
  // countdown to the write.
  if (std::fabs(GetMusicVolume() - volume) <= 0.00001f) return;
  ProcessState& s = State();
  s.musicVolume = Clamp01(volume);
  Vantor::SoundWrap::SetMusicVolume(s.musicVolume);
  MarkDirty();
  // Only the current music is updated; a waiting level gets the new volume from ApplyMusicSettings
  // when its turn comes.
  if (s.currentMusic >= 0) {
    MusicTask& task = Tasks()[static_cast<std::size_t>(s.currentMusic)];
    if (AudioSource* source = task.Source.Get()) source->volume = task.RawVolume * s.musicVolume;
  }
}

void AudioManager::SetSfxVolume(float volume) {
  if (std::isnan(volume)) return;
  if (std::fabs(GetSfxVolume() - volume) <= 0.00001f) return;
  ProcessState& s = State();
  // Loops already playing keep the volume they started with; the new one applies from the next
  // play.
  s.sfxVolume = Clamp01(volume);
  Vantor::SoundWrap::SetSoundVolume(s.sfxVolume);
  MarkDirty();
}

void AudioManager::SetMusicMute(std::int32_t mute) {
  if (GetMusicMute() == mute) return;
  ProcessState& s = State();
  s.musicMute = mute;
  Vantor::SoundWrap::SetMusicMute(mute > 0);
  MarkDirty();
  // Waiting levels take the mute when they become current. A value above 0 mutes.
  if (AudioSource* source = CurrentSource()) source->mute = mute > 0;
}

void AudioManager::SetSfxMute(std::int32_t mute) {
  if (GetSfxMute() == mute) return;
  State().sfxMute = mute;
  Vantor::SoundWrap::SetSoundMute(mute > 0);
  MarkDirty();
}

// --- music

bool AudioManager::TryPlayMusic(Source* source, std::int32_t level, float rawVolume) {
  if (!ValidLevel(level)) return false;
  MusicTask& task = Tasks()[static_cast<std::size_t>(level)];
  if (!source) return false;
  AudioSource* present = task.Source.Get();
  // Needed for a waiting level as well as the current one: once the task is overwritten, nothing
  // here could reach the old source.
  if (present && present != source) present->Stop();
  // Set before MakeCurrent, which works out the source's volume from it.
  task.RawVolume = rawVolume;
  if (IsTop(level)) {
    MakeCurrent(level, source);
    State().currentMusicLevel = level;
  } else {
    // Kept but not played: StopTask starts it when the levels above are empty.
    task.Source = source;
  }
  return true;
}

bool AudioManager::TryStopMusic(Source* source, std::int32_t level) {
  if (!ValidLevel(level) || !source) return false;
  // A caller can stop only its own music: if another source has taken the level since, this
  // changes nothing.
  if (Tasks()[static_cast<std::size_t>(level)].Source.Get() != source) return false;
  StopTask(level);
  return true;
}

void AudioManager::StopMusic(std::int32_t level) {
  if (!ValidLevel(level)) return;
  // An empty level must not reach StopTask. With music at 0 alone, level 1 would count as top, and
  // level 0 would be stopped and started again.
  if (Tasks()[static_cast<std::size_t>(level)].Source.Get()) StopTask(level);
}

void AudioManager::TrySetMusicVolume(std::int32_t level, float rawVolume) {
  if (!ValidLevel(level)) return;
  MusicTask& task = Tasks()[static_cast<std::size_t>(level)];
  task.RawVolume = rawVolume;
  AudioSource* source = task.Source.Get();
  // Only audible music changes at once. A waiting level keeps the value in its task until it
  // becomes current.
  if (source && source == CurrentSource()) source->volume = GetMusicVolume() * rawVolume;
}

AudioManager::Source* AudioManager::CurrentMusicSource() { return CurrentSource(); }
std::int32_t AudioManager::CurrentMusicLevel() { return State().currentMusicLevel; }

// Yields a line such as "active sources=4 loops=1 clips=7". The loop count sums the entries of all
// hosts, including those whose source is gone.
std::string AudioManager::ReportState() const {
  std::size_t loops = 0;
  for (const HostLoops& host : m_CombatLoopUses) loops += host.uses.size();
  return std::string(s_Inst == this ? "active" : "inactive") + " sources=" + std::to_string(m_CombatSources.size()) +
         " loops=" + std::to_string(loops) + " clips=" + std::to_string(m_EventParser ? m_EventParser->size() : 0);
}

}  // namespace view
