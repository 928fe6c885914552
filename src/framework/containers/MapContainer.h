// Authored name maps over the engine's serialisable key-value map: MapContainer<T>
// (name to any value, with a setter hook for derived maps), SoundMapContainer (name
// to a sound clip and the path it loads from) and AnimationContainer (an engine
// component holding name to animation clip). Clips are shared with whoever plays
// them. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/SerializableDictionary.h"

namespace fw {

template <class T>
class MapContainer : public platform::engine::SerializableDictionary<std::string, T> {
 public:
  // A hook for derived maps; this one keeps nothing.
  virtual void Set(const std::string& /*strName*/, const T& /*v*/) {}
};

struct SoundInfo {
  // The clip, when loaded; otherwise the sound wrapper loads it from strPath.
  std::shared_ptr<platform::engine::AudioClip> clip;
  std::string strPath;
  friend bool operator==(const SoundInfo&, const SoundInfo&) = default;
};

class SoundMapContainer : public platform::engine::SerializableDictionary<std::string, SoundInfo> {};

class AnimationContainer : public platform::engine::Component {
 public:
  using Clip = std::shared_ptr<platform::engine::AnimationClip>;
  class AnimationResource : public platform::engine::SerializableDictionary<std::string, Clip> {};

  AnimationResource animationResourceKV;

  // The clip under key, or null.
  Clip GetAnimationClip(const std::string& key) const {
    const Clip* clip = animationResourceKV.Find(key);
    return clip ? *clip : nullptr;
  }
  // Every clip of the map, one per key, in the map's order.
  std::vector<Clip> ToArray() const {
    std::vector<Clip> out;
    for (const auto& [name, clip] : animationResourceKV.Entries()) out.push_back(clip);
    return out;
  }
};

}  // namespace fw
