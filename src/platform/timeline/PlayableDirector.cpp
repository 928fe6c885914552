/*
 * Play turns the clips of the asset's unmuted tracks into nodes, and each Evaluate moves the time,
 * then pauses the clips it has left and plays and feeds those it is in. Update drives this in
 * game-time mode; in manual mode the owner calls Evaluate itself. Stop, Play and destruction all
 * end in Teardown, which empties the node list before it runs a hook. Since hooks may call back
 * into the director, a generation number tells a running evaluation that its graph is gone, and
 * the old behaviours are kept until the outermost evaluation ends.
 */
#include "platform/timeline/PlayableDirector.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace platform::timeline {

ControlPlayable::ControlPlayable(engine::GameObject* instance, std::vector<std::unique_ptr<PlayableBehaviour>> inputs)
    : instance_(instance), inputs_(std::move(inputs)) {
  // Shown only while its clip plays.
  if (instance) instance->SetActive(false);
}

ControlPlayable::~ControlPlayable() = default;

void ControlPlayable::OnBehaviourPlay(const FrameInfo& info) {
  // The instance is switched on before the inputs' play hooks, so they find it active. It may have
  // been destroyed elsewhere meanwhile, hence the null check.
  if (engine::GameObject* object = instance_.Get()) object->SetActive(true);
  for (auto& input : inputs_) input->OnBehaviourPlay(info);
}

void ControlPlayable::ProcessFrame(const FrameInfo& info, engine::Object* binding) {
  for (auto& input : inputs_) input->ProcessFrame(info, binding);
}

void ControlPlayable::OnBehaviourPause(const FrameInfo& info) {
  if (engine::GameObject* object = instance_.Get()) object->SetActive(false);
  for (auto& input : inputs_) input->OnBehaviourPause(info);
}

void ControlPlayable::OnGraphStop() {
  for (auto& input : inputs_) input->OnGraphStop();
}

void ControlPlayable::OnPlayableDestroy() {
  // The inputs are told first, while the instance has not yet been handed to Destroy.
  for (auto& input : inputs_) input->OnPlayableDestroy();
  if (engine::GameObject* object = instance_.Get()) engine::Object::Destroy(object);
  instance_ = nullptr;
}

std::map<std::type_index, PlayableDirector::Maker>& PlayableDirector::Makers() {
  static std::map<std::type_index, Maker> makers;
  // A function-local static is built on first use, so makers can be registered even during the
  // static initialization of other sources.
  return makers;
}

void PlayableDirector::Awake() {
  if (playOnAwake && playableAsset) Play();
}

void PlayableDirector::Update() {
  if (timeUpdateMode == DirectorUpdateMode::GameTime && playing_) Evaluate(engine::Time::deltaTime());
}

void PlayableDirector::OnDestroy() { Teardown(false); }

void PlayableDirector::Play() {
  // Unlike Stop, this leaves the time alone, so playback starts from whatever time was set before.
  Teardown(true);
  if (!playableAsset) return;
  Build();
  playing_ = true;
}

void PlayableDirector::Stop() {
  Teardown(true);
  time = 0.0;
}

void PlayableDirector::Build() {
  built_ = playableAsset;
  const auto& makers = Makers();
  for (const auto& track : built_->rootTracks()) {
    if (!track || track->muted) continue;
    for (const TimelineClip& clip : track->clips) {
      if (!clip.asset) continue;
      // The match is on the exact type: an asset of a class derived from a registered one finds no
      // maker and gets no node.
      auto maker = makers.find(std::type_index(typeid(*clip.asset)));
      if (maker == makers.end()) continue;
      std::unique_ptr<PlayableBehaviour> behaviour = maker->second(*clip.asset, *this, *track, clip);
      if (behaviour) nodes_.push_back(Node{track.get(), &clip, std::move(behaviour), false});
    }
  }
}

void PlayableDirector::Teardown(bool stopped) {
  playing_ = false;
  if (nodes_.empty()) {
    built_.reset();
    return;
  }
  // Taken out first: a hook that plays or stops the director again finds
  // an empty graph, and the behaviours live until every hook of theirs ran.
  std::vector<Node> nodes = std::move(nodes_);
  nodes_.clear();
  auto asset = std::move(built_);
  // Tells an Evaluate further up the stack that the nodes it was walking are gone, even if a new
  // graph has been built since.
  ++generation_;
  if (stopped) {
    // Every active clip is paused before the first graph-stop hook runs. When the component is
    // destroyed this block is skipped and behaviours get the destroy hook alone.
    for (Node& node : nodes) {
      if (node.active) node.behaviour->OnBehaviourPause(InfoFor(node, 0.0));
      node.active = false;
    }
    for (Node& node : nodes) node.behaviour->OnGraphStop();
  }
  for (Node& node : nodes) node.behaviour->OnPlayableDestroy();
  // One of these behaviours may have a hook still running up the stack, so freeing it here would
  // destroy the object under its own call.
  if (evaluating_ > 0) {
    for (Node& node : nodes) graveyard_.push_back(std::move(node.behaviour));
    graveyardAssets_.push_back(std::move(asset));
  }
}

FrameInfo PlayableDirector::InfoFor(const Node& node, double dt) const {
  FrameInfo info;
  info.director = const_cast<PlayableDirector*>(this);
  info.track = node.track;
  info.clip = node.clip;
  info.speed = node.clip->timeScale;
  info.deltaTime = dt;
  // With clip-in 0.5, start 2 and scale 2, director time 3 gives 0.5 + 1 × 2 = 2.5; a looping
  // asset of length 1 then wraps it to 0.5.
  double local = node.clip->clipIn + (time - node.clip->start) * node.clip->timeScale;
  const double length = node.clip->asset ? node.clip->asset->duration() : 0.0;
  if (node.clip->asset && node.clip->asset->loops() && length > 0.0 && std::isfinite(local)) {
    local = std::fmod(local, length);
    // fmod keeps the sign of its first argument: -0.25 over length 1 stays -0.25 and becomes 0.75
    // here.
    if (local < 0.0) local += length;
  }
  info.time = local;
  return info;
}

void PlayableDirector::Evaluate(double dt) {
  if (!playing_) return;
  // A negative, infinite or NaN step counts as 0: the clips are still evaluated, but the time does
  // not move.
  if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
  time += dt;
  const double end = duration();
  bool hold = false;
  if (time >= end) {
    switch (extrapolationMode) {
      case DirectorWrapMode::Loop:
        // Time 2.5 in an asset of 2 seconds becomes 0.5; a zero length would make fmod return NaN.
        // A clip active both before and after the wrap gets no pause and play in between.
        time = end > 0.0 ? std::fmod(time, end) : 0.0;
        break;
      case DirectorWrapMode::Hold:
        time = end;
        hold = true;
        break;
      case DirectorWrapMode::None:
        // The clips leave at the end they reached, then the time goes back.
        time = end;
        Stop();
        return;
    }
  }
  ++evaluating_;
  const int generation = generation_;
  // Clips leaving go first, so that one entering at the same time is the
  // last to set what they share.
  for (std::size_t i = 0; i < nodes_.size() && generation == generation_; ++i) {
    Node& node = nodes_[i];
    // The end is exclusive: a clip from 1 to 2 is active at 1 but not at 2, so clips placed back
    // to back never overlap. When holding at the asset's end, clips that reach it stay active.
    const bool active = node.clip->start <= time && (time < node.clip->end || (hold && node.clip->end >= end));
    if (active || !node.active) continue;
    node.active = false;
    node.behaviour->OnBehaviourPause(InfoFor(node, dt));
  }
  for (std::size_t i = 0; i < nodes_.size() && generation == generation_; ++i) {
    Node& node = nodes_[i];
    const bool active = node.clip->start <= time && (time < node.clip->end || (hold && node.clip->end >= end));
    if (!active) continue;
    const FrameInfo info = InfoFor(node, dt);
    if (!node.active) {
      node.active = true;
      node.behaviour->OnBehaviourPlay(info);
      // The play hook may have torn the graph down, and its behaviour has then had its destroy
      // hook already, so it must get no frame.
      if (generation != generation_) break;
    }
    node.behaviour->ProcessFrame(info, GetGenericBinding(node.track));
  }
  // A hook may call Evaluate again, so the kept behaviours are freed only when the outermost call
  // finishes.
  if (--evaluating_ == 0) {
    graveyard_.clear();
    graveyardAssets_.clear();
  }
}

void PlayableDirector::SetGenericBinding(const TrackAsset* track, engine::Object* binding) {
  // A track has at most one entry; unbinding keeps the entry with a null object, and a later
  // binding reuses it.
  for (auto& [bound, object] : bindings_) {
    if (bound != track) continue;
    object = binding;
    return;
  }
  if (binding) bindings_.emplace_back(track, binding);
}

engine::Object* PlayableDirector::GetGenericBinding(const TrackAsset* track) const {
  for (const auto& [bound, object] : bindings_) {
    if (bound == track) return object.Get();
  }
  return nullptr;
}

std::string PlayableDirector::ReportState() const {
  // Indexed by the wrap mode's numeric value, so the order must follow the enum: Hold 0, Loop 1,
  // None 2.
  static const char* const kModes[] = {"Hold", "Loop", "None"};
  int active = 0;
  for (const Node& node : nodes_) active += node.active ? 1 : 0;
  char text[160];
  std::snprintf(text, sizeof text, "director=%s time=%.4f %s wrap=%s clips=%d active=%d",
                playableAsset ? playableAsset->name.c_str() : "none", time, playing_ ? "playing" : "paused",
                kModes[static_cast<int>(extrapolationMode)], static_cast<int>(nodes_.size()), active);
  return text;
}

}  // namespace platform::timeline
