// The timeline director: an engine component that plays one timeline asset on
// its object. Playing builds a graph of behaviours, one per clip whose asset
// kind has a registered playable maker (kinds without one, the logic's data
// clips, make none); each evaluation moves the time on, applies the wrap mode
// and runs the behaviours' hooks. The director owns its behaviours until the
// graph stops; the asset is shared. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/timeline/TimelineAsset.h"

namespace platform::engine {
class GameObject;
}

namespace platform::timeline {

class PlayableDirector;

// What happens once the time reaches the asset's end.
enum class DirectorWrapMode : int { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode : int { GameTime = 0, Manual = 1 };
enum class PlayState : int { Paused = 0, Playing = 1 };

// The clip a behaviour plays and where its time stands in this evaluation.
struct FrameInfo {
  PlayableDirector* director = nullptr;
  const TrackAsset* track = nullptr;
  const TimelineClip* clip = nullptr;
  // The clip's own time: clip-in + (director time − start) × time scale,
  // wrapped when the clip loops.
  double time = 0.0;
  // The clip's time scale.
  double speed = 1.0;
  // The step of this evaluation, in the director's seconds.
  double deltaTime = 0.0;
};

// One clip's behaviour in a playing graph. The hooks come in this order for
// each stretch the clip is active: play, frames, pause; graph stop when the
// director stops, destroy last (also after a stop).
class PlayableBehaviour {
 public:
  virtual ~PlayableBehaviour() = default;
  virtual void OnBehaviourPlay(const FrameInfo& /*info*/) {}
  // `binding` is the object bound to the clip's track, or null.
  virtual void ProcessFrame(const FrameInfo& /*info*/, engine::Object* /*binding*/) {}
  virtual void OnBehaviourPause(const FrameInfo& /*info*/) {}
  virtual void OnGraphStop() {}
  virtual void OnPlayableDestroy() {}
};

// Keeps an instance of a template active exactly while its clip is, and
// hands its frames on to the behaviours mixed under it (their time is the
// control's time). The instance goes when the graph is destroyed.
class ControlPlayable : public PlayableBehaviour {
 public:
  ControlPlayable(engine::GameObject* instance, std::vector<std::unique_ptr<PlayableBehaviour>> inputs);
  ~ControlPlayable() override;
  engine::GameObject* instance() const { return instance_.Get(); }
  void OnBehaviourPlay(const FrameInfo& info) override;
  void ProcessFrame(const FrameInfo& info, engine::Object* binding) override;
  void OnBehaviourPause(const FrameInfo& info) override;
  void OnGraphStop() override;
  void OnPlayableDestroy() override;

 private:
  engine::ObjectRef<engine::GameObject> instance_;
  std::vector<std::unique_ptr<PlayableBehaviour>> inputs_;
};

class PlayableDirector : public engine::Component {
 public:
  // Makes the behaviour of one clip of the registered kind; null makes none.
  using Maker = std::function<std::unique_ptr<PlayableBehaviour>(PlayableAsset& asset, PlayableDirector& director,
                                                                 const TrackAsset& track, const TimelineClip& clip)>;
  // Once per asset kind, before graphs are built; a later maker replaces it.
  template <class Asset>
  static void RegisterPlayableMaker(Maker maker) {
    Makers()[std::type_index(typeid(Asset))] = std::move(maker);
  }

  std::shared_ptr<TimelineAsset> playableAsset;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  bool playOnAwake = true;
  // Seconds into the asset.
  double time = 0.0;

  PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }
  double duration() const { return playableAsset ? playableAsset->duration : 0.0; }
  // (Re)builds the graph over the asset and plays from the current time;
  // what played before is stopped first.
  void Play();
  // Pauses every active clip, stops and destroys the graph, time back to 0.
  void Stop();
  // Moves the time on by `dt` (0: evaluates where it stands) and runs the
  // hooks; nothing while not playing. Hold keeps the time at the end with
  // the clips ending there active; Loop wraps; None stops the graph.
  void Evaluate(double dt);
  // The object each track's clips are given; null unbinds.
  void SetGenericBinding(const TrackAsset* track, engine::Object* binding);
  engine::Object* GetGenericBinding(const TrackAsset* track) const;
  // Behaviours of the built graph (tests, dumps).
  int behaviourCount() const { return static_cast<int>(nodes_.size()); }

  std::string TypeName() const override { return "PlayableDirector"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Node {
    const TrackAsset* track = nullptr;
    const TimelineClip* clip = nullptr;
    std::unique_ptr<PlayableBehaviour> behaviour;
    bool active = false;
  };
  static std::map<std::type_index, Maker>& Makers();
  void Build();
  void Teardown(bool stopped);
  FrameInfo InfoFor(const Node& node, double dt) const;

  std::vector<Node> nodes_;
  std::vector<std::pair<const TrackAsset*, engine::ObjectRef<engine::Object>>> bindings_;
  // Keeps the clips the nodes point to alive while the graph stands.
  std::shared_ptr<TimelineAsset> built_;
  bool playing_ = false;
  // A hook may stop or replay the director inside an evaluation: the graph
  // it tore down lives on here until the evaluation is over.
  int evaluating_ = 0;
  int generation_ = 0;
  std::vector<std::unique_ptr<PlayableBehaviour>> graveyard_;
  std::vector<std::shared_ptr<TimelineAsset>> graveyardAssets_;
};

}  // namespace platform::timeline
