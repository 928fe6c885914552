/*
 * Turns posted sound names into clips, loading each from a path on demand and handing it to the
 * caller's callback. Parse answers a settled name from the map, gives stop names to CheckStop and
 * otherwise starts a load whose answer reaches AddClip. The shared state is each entry's Flag: 1
 * means wanted while loading, 0 means loaded or cancelled, and -1 marks a stop entry. Cancelling
 * only lowers the flag; the load itself runs on.
 */
#include "presentation/AudioEventParser.h"

#include <cctype>

#include "platform/engine/AudioJournal.h"
#include "ui/UIResLoaderManager.h"

namespace view {

using platform::engine::AudioJournal;

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tag) {
  if (text.size() < tag.size()) return false;
  const std::string_view end = text.substr(text.size() - tag.size());
  for (std::size_t i = 0; i < tag.size(); ++i) {
    // The casts matter: tolower is undefined for negative char values, which bytes above 127 can
    // be.
    if (std::tolower(static_cast<unsigned char>(end[i])) != std::tolower(static_cast<unsigned char>(tag[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The map is shared so that pending loads can hold a weak reference to it and notice when the
// parser is gone.
AudioEventParser::AudioEventParser(std::string path) : m_Path(std::move(path)), m_ClipMap(std::make_shared<ClipMap>()) {
  m_ClipMap->reserve(32);
}

AudioEventParser::~AudioEventParser() = default;

const AudioEventParser::Info* AudioEventParser::Find(std::string_view name) const {
  auto found = m_ClipMap->find(name);
  return found == m_ClipMap->end() ? nullptr : &found->second;
}

std::size_t AudioEventParser::size() const { return m_ClipMap->size(); }

void AudioEventParser::Parse(std::string_view name, platform::engine::GameObject* host, std::int32_t group,
                             const Callback& callback) {
  if (name.empty() || host == nullptr) return;
  const std::int32_t hostId = host->GetInstanceID();
  ClipMap& map = *m_ClipMap;
  if (auto known = map.find(name); known != map.end() && known->second.Flag < 1) {
    if (callback) callback(known->second.Clip, hostId, group, known->second.Loop, known->second.Flag < 0);
    return;
  }
  // Checked before an entry is made, so a stop name is not taken for a sound file to load.
  if (CheckStop(name, hostId, group, callback)) return;

  const bool loop = EndsWithNoCase(name, TAG_LOOP);
  const std::string_view base = loop ? name.substr(0, name.size() - TAG_LOOP.size()) : name;
  // The entry has to exist before the load starts: AddClip drops answers for unknown names, and
  // the stop calls cancel through its Flag. An entry already waiting is kept as it is.
  if (map.find(name) == map.end()) {
    Info info;
    info.Key = std::string(base);
    info.Loop = loop;
    info.Flag = 1;
    map.emplace(std::string(name), std::move(info));
  }
  // Every post while the clip loads asks again; the first answer plays.
  const std::string address = m_Path + std::string(base) + ".wav";
  if (AudioJournal::recording()) AudioJournal::Record(AudioJournal::Kind::Load, address);
  std::weak_ptr<ClipMap> alive = m_ClipMap;
  // The name is copied into the callback because the view may not outlive this call, and the load
  // can answer later.
  ui::UIResLoaderManager::Instance()->LoadAudioAsync(
      address, [alive, address, entry = std::string(name), hostId, group, callback](std::uint32_t, ClipRef clip) {
        if (AudioJournal::recording()) {
          AudioJournal::Record(AudioJournal::Kind::Load, address + (clip ? " -> " + clip->name() : " -> none"));
        }
        std::shared_ptr<ClipMap> map = alive.lock();
        if (!map) return;
        AddClip(*map, entry, clip, hostId, group, callback);
      });
}

bool AudioEventParser::CheckStop(std::string_view name, std::int32_t hostId, std::int32_t group,
                                 const Callback& callback) {
  if (!EndsWithNoCase(name, TAG_STOP)) return false;
  ClipMap& map = *m_ClipMap;
  const std::string base(name.substr(0, name.size() - TAG_STOP.size()));
  ClipRef clip;
  if (auto found = map.find(base); found != map.end()) {
    // If the clip is still loading, AddClip will find 0 here and store it without playing.
    found->second.Flag = 0;
    clip = found->second.Clip;
    if (clip) {
      Info stop;
      stop.Clip = clip;
      stop.Key = found->second.Key;
      stop.Loop = false;
      stop.Flag = -1;
      // Remembers the stop name with its clip, so the next post of it is answered by the first
      // lookup in Parse, with the stop argument true.
      map.insert_or_assign(std::string(name), std::move(stop));
    }
  }
  // A loop still loading will not start.
  if (auto loop = map.find(base + std::string(TAG_LOOP)); loop != map.end()) loop->second.Flag = 0;
  if (callback && clip) callback(clip, hostId, group, false, true);
  // True even when nothing was known to stop, which keeps Parse from loading the name.
  return true;
}

void AudioEventParser::AddClip(ClipMap& map, const std::string& name, const ClipRef& clip, std::int32_t hostId,
                               std::int32_t group, const Callback& callback) {
  if (!clip) return;
  auto found = map.find(name);
  if (found == map.end()) return;
  Info& info = found->second;
  // Flag is 1 for the first answer and 0 afterwards, so three posts during one load play once. A
  // cancelled entry also has 0: its clip is kept for later but stays silent.
  if (callback && info.Flag >= 1) callback(clip, hostId, group, info.Loop, false);
  // The callback may have grown the map; look again before writing.
  found = map.find(name);
  if (found == map.end()) return;
  found->second.Clip = clip;
  found->second.Flag = 0;
  // CheckStop looks up the plain name to find its clip. A sound posted only as a loop would have
  // no such entry, so one is added here with the same clip.
  if (found->second.Loop && map.find(found->second.Key) == map.end()) {
    Info plain;
    plain.Clip = clip;
    plain.Key = found->second.Key;
    plain.Loop = false;
    plain.Flag = 0;
    std::string key = found->second.Key;
    map.emplace(std::move(key), std::move(plain));
  }
}

// Cancels a pending play and returns the clip, null while it is still loading or when the name is
// unknown. Stop entries keep their -1.
AudioEventParser::ClipRef AudioEventParser::StopAndGet(std::string_view name) {
  auto found = m_ClipMap->find(name);
  if (found == m_ClipMap->end()) return nullptr;
  if (found->second.Flag > 0) found->second.Flag = 0;
  return found->second.Clip;
}

void AudioEventParser::StopAll() {
  for (auto& [name, info] : *m_ClipMap) {
    // Only waiting entries change, so their clips arrive silently; lowering the flag sends no stop
    // for sounds already playing.
    if (info.Flag > 0) info.Flag = 0;
  }
}

}  // namespace view
