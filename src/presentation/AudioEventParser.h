// The grammar of combat sound event names and the clip cache behind
// AudioManager::PostEvent: a plain name plays its clip once, a name ending in
// "_Loop" plays it looping and a name ending in "_Stop" stops the looping
// clip of its base name. Clips load once per name from the prefix + base name
// + ".wav" through the UI loader and stay cached; the map only grows. A clip
// that arrives after its parser is gone is dropped. Owned by its manager;
// main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/AudioClip.h"
#include "platform/engine/GameObject.h"

namespace view {

class AudioEventParser {
 public:
  static constexpr std::string_view TAG_LOOP = "_Loop";
  static constexpr std::string_view TAG_STOP = "_Stop";

  using ClipRef = std::shared_ptr<platform::engine::AudioClip>;
  // (clip, host id, group, loop, stop).
  using Callback = std::function<void(const ClipRef&, std::int32_t, std::int32_t, bool, bool)>;

  struct Info {
    ClipRef Clip;
    std::string Key;
    bool Loop = false;
    // 1: requested, plays on arrival; 0: idle (known or cancelled); -1: a
    // stop entry.
    std::int32_t Flag = 0;
  };

  explicit AudioEventParser(std::string path);
  ~AudioEventParser();
  AudioEventParser(const AudioEventParser&) = delete;
  AudioEventParser& operator=(const AudioEventParser&) = delete;

  void Parse(std::string_view name, platform::engine::GameObject* host, std::int32_t group, const Callback& callback);
  // A pending play of the name is cancelled; its clip, or none.
  ClipRef StopAndGet(std::string_view name);
  // Every pending play is cancelled.
  void StopAll();

  // The entry of that name, or null.
  const Info* Find(std::string_view name) const;
  std::size_t size() const;
  const std::string& path() const { return m_Path; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using ClipMap = std::unordered_map<std::string, Info, Hash, std::equal_to<>>;

  bool CheckStop(std::string_view name, std::int32_t hostId, std::int32_t group, const Callback& callback);
  static void AddClip(ClipMap& map, const std::string& name, const ClipRef& clip, std::int32_t hostId, std::int32_t group,
                      const Callback& callback);

  std::string m_Path;
  // Shared with the loads in flight, which hold it weakly: what lets a clip
  // that arrives after the parser went find nothing.
  std::shared_ptr<ClipMap> m_ClipMap;
};

}  // namespace view
