// The engine's timeline facility as far as the battle reads it: an asset of a
// name, a length and its root tracks in order; a track of a name, a muted flag,
// clips (double start and end over a clip asset) and markers (a double time and
// an object name). The logic steps its own time over the data; the view plays
// it through a PlayableDirector. An asset owns its tracks, a track its clips and
// markers; clip assets and markers are shared. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::timeline {

class TrackAsset;

// A point on a track. A track sets itself as the parent when the marker is added.
class IMarker {
 public:
  virtual ~IMarker() = default;
  virtual double time() const = 0;
  virtual void time(double value) = 0;
  virtual TrackAsset* parent() const = 0;
  virtual void Initialize(TrackAsset* parentTrack) = 0;

  // The marker's object name.
  std::string name;
};

// The asset a clip plays; the kinds are the tracks' business.
class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
  // The asset's own length in seconds (0: none); a looping asset wraps its
  // clip's time at it.
  virtual double duration() const { return 0.0; }
  virtual bool loops() const { return false; }
};

struct TimelineClip {
  double start = 0.0;
  double end = 0.0;
  std::shared_ptr<PlayableAsset> asset;
  // Seconds into the asset at which the clip begins, and how fast it plays.
  double clipIn = 0.0;
  double timeScale = 1.0;
  double duration() const { return end - start; }
};

class TrackAsset {
 public:
  virtual ~TrackAsset() = default;

  std::string name;
  bool muted = false;
  std::vector<TimelineClip> clips;

  const std::vector<std::shared_ptr<IMarker>>& markers() const { return m_markers; }
  // Appends and makes this track the marker's parent; null is ignored.
  void AddMarker(std::shared_ptr<IMarker> marker);

 private:
  std::vector<std::shared_ptr<IMarker>> m_markers;
};

class TimelineAsset {
 public:
  virtual ~TimelineAsset() = default;

  std::string name;
  // Seconds.
  double duration = 0.0;

  const std::vector<std::shared_ptr<TrackAsset>>& rootTracks() const { return m_rootTracks; }
  // The first root track of kind T, or null.
  template <class T>
  T* GetFirstRootTrack() const {
    for (const auto& track : m_rootTracks) {
      if (auto* found = dynamic_cast<T*>(track.get())) return found;
    }
    return nullptr;
  }
  // A new empty root track of kind T, appended.
  template <class T>
  T* CreateTrack(std::string trackName) {
    auto track = std::make_shared<T>();
    track->name = std::move(trackName);
    T* made = track.get();
    AddTrack(std::move(track));
    return made;
  }
  // Appends; null is ignored.
  void AddTrack(std::shared_ptr<TrackAsset> track);

 private:
  std::vector<std::shared_ptr<TrackAsset>> m_rootTracks;
};

}  // namespace platform::timeline
