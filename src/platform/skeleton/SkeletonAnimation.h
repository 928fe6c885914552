// The skeletal runtime's scene components: SkeletonAnimation draws a skeleton
// in the world (a Renderer), SkeletonGraphic on a UI canvas; each holds the
// skeleton made from its data file and an AnimationState stepped per frame
// on scaled time. BoneFollower keeps its object on a bone of a renderer.
// Data files are read once per address and shared by every component that
// names them. Scene files give "skeletonData" (address), "animation" and
// "loop" (played when the component wakes). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Renderer.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

// What both skeleton components hold.
class SkeletonHolder {
 public:
  std::string skeletonDataAsset;
  std::string startingAnimation;
  bool startingLoop = false;
  float timeScale = 1.0f;
  // Stepped by the frame's unscaled time instead of its scaled time.
  bool useUnscaledTime = false;
  // Off: the frame leaves the state alone and its owner steps and applies
  // it by hand (Update(dt), Apply).
  bool selfUpdate = true;

  // Null until initialized from loadable data.
  Skeleton* skeleton() const { return skeleton_.get(); }
  AnimationState* state() const { return state_.get(); }
  // (Re)makes skeleton and state from the address; a file that does not load
  // is logged and leaves both null.
  void Initialize();
  // Without overwrite a holder that already has a state keeps it (and its
  // tracks); with overwrite, or without a state, as Initialize: the skeleton
  // at its setup pose and the state playing only the starting animation.
  void Initialize(bool overwrite);
  // Steps the state by `dt` scaled by timeScale at once, as a frame does;
  // 0 moves nothing.
  void Update(float dt) { Step(dt); }
  // Poses the skeleton from the state's current entries. The stand-in keeps
  // no bone motion: a pose is counted and what each track gave is recorded.
  void Apply();
  int applyCount() const { return applyCount_; }
  // The tracks of the last Apply, lowest first; valid until the next one.
  const std::vector<AppliedTrack>& appliedTracks() const { return applied_; }
  // From data in hand (tests, generated skeletons); null clears both.
  void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
  // The data shared under the address, read on first use; null, logged, when
  // it does not load.
  static std::shared_ptr<const SkeletonData> DataFor(const std::string& address);
  // Tests: forget what was read.
  static void ClearDataCache();
  // A forced refresh outside the frame: the state stepped by `dt` and the
  // mesh rebuilt once (nothing is drawn; the count of rebuilds shows it).
  void UpdateAndRebuild(float dt);
  int meshBuildCount() const { return meshBuilds_; }

 protected:
  void Step(float dt);
  float FrameTime() const;
  std::string StateReport() const;

 private:
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  std::vector<AppliedTrack> applied_;
  int meshBuilds_ = 0;
  int applyCount_ = 0;
};

class SkeletonAnimation : public engine::Renderer, public SkeletonHolder {
 public:
  using SkeletonHolder::Update;
  // Slots at which a render separator splits the drawing into parts.
  std::vector<std::string> separatorSlotNames;
  skeleton::AnimationState* AnimationState() const { return state(); }
  // Null when the skeleton has no such bone (or there is no skeleton).
  const Bone* FindBone(const std::string& boneName) const;
  // The bone's setup point placed by this object's transform.
  engine::Vector3 BoneWorldPosition(const Bone& bone) const;

  std::string ReportState() const override;
  std::string TypeName() const override { return "SkeletonAnimation"; }

 protected:
  void Awake() override;
  void Update() override;
};

class SkeletonGraphic : public engine::Component, public SkeletonHolder {
 public:
  using SkeletonHolder::Update;
  skeleton::AnimationState* AnimationState() const { return state(); }
  std::string ReportState() const override { return StateReport(); }
  std::string TypeName() const override { return "SkeletonGraphic"; }

 protected:
  void Awake() override;
  void Update() override;
};

// A world skeleton whose pose an animator on its object drives: it holds a
// skeleton but no animation state of its own to play (none is stepped here).
class SkeletonMecanim : public engine::Renderer, public SkeletonHolder {
 public:
  std::string ReportState() const override { return Renderer::ReportState() + " " + StateReport(); }
  std::string TypeName() const override { return "SkeletonMecanim"; }

 protected:
  void Awake() override;
};

// One part of a skeleton drawn in parts: the slots between two separator
// slots, drawn by a renderer of its own.
class SkeletonPartsRenderer : public engine::Renderer {
 public:
  std::string TypeName() const override { return "SkeletonPartsRenderer"; }
};

// Draws its skeleton in parts split at the skeleton's separator slots: one
// part renderer more than there are separator slots, in draw order. The
// parts are children the separator refers to, never owns.
class SkeletonRenderSeparator : public engine::Component {
 public:
  engine::ObjectRef<SkeletonAnimation> skeletonRenderer;
  std::vector<engine::ObjectRef<SkeletonPartsRenderer>> partsRenderers;
  std::string TypeName() const override { return "SkeletonRenderSeparator"; }
};

class BoneFollower : public engine::Component {
 public:
  engine::ObjectRef<SkeletonAnimation> skeletonRenderer;
  std::string boneName;

  void SetBone(SkeletonAnimation* renderer, std::string bone);
  std::string TypeName() const override { return "BoneFollower"; }

 protected:
  void LateUpdate() override;
};

// Makes the components known to scene files and copies; once per process.
void RegisterSkeletonComponents();

}  // namespace platform::skeleton
