/*
 * Looks up skeleton data by name and builds posed instances from it. The lookups walk their lists
 * in order and give the first match, or else -1 or null. A Skeleton places its bones once, on
 * construction, and fills its slots; both keep raw pointers into the shared data, which data_
 * keeps alive. Attachments named by the setup pose reach the slots through GetAttachment, which
 * asks the current skin before the default one.
 */
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

int SkeletonData::FindSlotIndex(const std::string& slotName) const {
  for (const auto& slot : slots)
    if (slot.name == slotName) return slot.index;
  return -1;
}

const BoneData* SkeletonData::FindBone(const std::string& boneName) const {
  for (const auto& bone : bones)
    if (bone.name == boneName) return &bone;
  return nullptr;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(const std::string& skinName) const {
  for (const auto& skin : skins)
    if (skin->name() == skinName) return skin;
  return nullptr;
}

std::shared_ptr<AtlasRegion> SkeletonData::FindRegion(const std::string& regionName) const {
  for (const auto& region : regions)
    if (region->name == regionName) return region;
  return nullptr;
}

const AnimationData* SkeletonData::FindAnimation(const std::string& animationName) const {
  for (const auto& animation : animations)
    if (animation.name == animationName) return &animation;
  return nullptr;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  if (!data_) return;
  // Parents come before their children in the data, so one walk poses all.
  bones_.reserve(data_->bones.size());
  for (const auto& boneData : data_->bones) {
    Bone bone{&boneData, boneData.x, boneData.y};
    if (boneData.parent >= 0) {
      const Bone& parent = bones_[static_cast<std::size_t>(boneData.parent)];
      // Only offsets add up, with no rotation or scale: a parent at 10, 5 and a child offset of 3,
      // 2 put the child at 13, 7.
      bone.worldX = parent.worldX + boneData.x;
      bone.worldY = parent.worldY + boneData.y;
    }
    bones_.push_back(bone);
  }
  slots_.reserve(data_->slots.size());
  for (const auto& slotData : data_->slots) slots_.push_back({&slotData, nullptr, slotData.color});
  SetSlotsToSetupPose();
}

void Skeleton::SetSkin(std::shared_ptr<Skin> skin) {
  if (skin == skin_) return;
  if (skin) {
    if (skin_) {
      for (const auto& entry : skin_->entries()) {
        if (entry.slotIndex < 0 || entry.slotIndex >= static_cast<int>(slots_.size())) continue;
        Slot& slot = slots_[static_cast<std::size_t>(entry.slotIndex)];
        // Only a slot still showing the old skin's attachment is switched; one set to something
        // else keeps it.
        if (slot.attachment != entry.attachment) continue;
        if (auto next = skin->GetAttachment(entry.slotIndex, entry.name)) slot.attachment = next;
      }
    } else {
      for (auto& slot : slots_) {
        if (slot.data->attachmentName.empty()) continue;
        if (auto next = skin->GetAttachment(slot.data->index, slot.data->attachmentName)) slot.attachment = next;
      }
    }
  }
  // A null skin comes straight here: the slots keep what they show until SetSlotsToSetupPose or
  // another change.
  skin_ = std::move(skin);
}

void Skeleton::SetSlotsToSetupPose() {
  for (auto& slot : slots_) {
    slot.color = slot.data->color;
    // Resolved through the current skin, so a setup pose after SetSkin shows that skin's
    // attachments; a name found in neither skin leaves the slot empty.
    slot.attachment = slot.data->attachmentName.empty() ? nullptr
                                                        : GetAttachment(slot.data->index, slot.data->attachmentName);
  }
}

Slot* Skeleton::FindSlot(const std::string& slotName) {
  for (auto& slot : slots_)
    if (slot.data->name == slotName) return &slot;
  return nullptr;
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slotIndex, const std::string& attachmentName) const {
  if (skin_)
    if (auto found = skin_->GetAttachment(slotIndex, attachmentName)) return found;
  if (data_ && data_->defaultSkin) return data_->defaultSkin->GetAttachment(slotIndex, attachmentName);
  return nullptr;
}

const Bone* Skeleton::FindBone(const std::string& boneName) const {
  for (const auto& bone : bones_)
    if (bone.data->name == boneName) return &bone;
  return nullptr;
}

}  // namespace platform::skeleton
