// Skeleton data and skeleton instances of the skeletal runtime stand-in.
// SkeletonData is what a data file holds (bones, slots, skins, atlas pages
// and regions) and is shared, read-only, by every skeleton made from it; a
// Skeleton is one posed instance: its slots' current attachments and its skin.
// Bones carry their setup position relative to the parent; a skeleton's
// bones stand in the setup pose (animations are names and durations: they
// time tracks, they do not move bones). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/skeleton/Atlas.h"
#include "platform/skeleton/Skin.h"

namespace platform::skeleton {

struct BoneData {
  int index = 0;
  std::string name;
  // -1 for the root.
  int parent = -1;
  // The setup position relative to the parent bone.
  float x = 0.0f;
  float y = 0.0f;
};

// A keyed event of an animation: a name at a time into it. Names may repeat.
struct AnimationEvent {
  std::string name;
  // Seconds into the animation; 0 or more.
  float time = 0.0f;
};

struct AnimationData {
  std::string name;
  // Seconds; 0 or more.
  float duration = 0.0f;
  // In time order as the file lists them (the reader does not sort).
  std::vector<AnimationEvent> events;
};

// A bone of a posed skeleton: its point in the skeleton's own space.
struct Bone {
  const BoneData* data = nullptr;
  float worldX = 0.0f;
  float worldY = 0.0f;
};

struct SlotData {
  int index = 0;
  std::string name;
  int boneIndex = 0;
  // The setup pose's attachment; empty for none.
  std::string attachmentName;
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class SkeletonData {
 public:
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::shared_ptr<Skin>> skins;
  std::shared_ptr<Skin> defaultSkin;
  std::vector<std::shared_ptr<AtlasPage>> pages;
  std::vector<std::shared_ptr<AtlasRegion>> regions;
  std::vector<AnimationData> animations;
  // Seconds a newly set animation blends in from the one it replaces.
  float defaultMix = 0.0f;

  // -1 when there is none of that name.
  int FindSlotIndex(const std::string& slotName) const;
  const BoneData* FindBone(const std::string& boneName) const;
  std::shared_ptr<Skin> FindSkin(const std::string& skinName) const;
  std::shared_ptr<AtlasRegion> FindRegion(const std::string& regionName) const;
  const AnimationData* FindAnimation(const std::string& animationName) const;
};

struct Slot {
  const SlotData* data = nullptr;
  std::shared_ptr<Attachment> attachment;
  engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

class Skeleton {
 public:
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  const std::shared_ptr<Skin>& skin() const { return skin_; }
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }

  // Without a skin before, every slot takes the new skin's attachment of its
  // setup name; else slots showing an attachment of the old skin take the
  // new skin's of the same key (or keep theirs when it has none).
  void SetSkin(std::shared_ptr<Skin> skin);
  // Slot colours and setup attachments back as the data says.
  void SetSlotsToSetupPose();
  // Null when there is none of that name; valid while the skeleton lives.
  Slot* FindSlot(const std::string& slotName);
  const Bone* FindBone(const std::string& boneName) const;
  const std::vector<Bone>& bones() const { return bones_; }
  // The skin's attachment, then the default skin's; null for none.
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, const std::string& attachmentName) const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<Slot> slots_;
  std::vector<Bone> bones_;
  std::shared_ptr<Skin> skin_;
};

}  // namespace platform::skeleton
