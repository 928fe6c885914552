/*
 * Entries live in a vector that keeps their order, while a map gives the position of each (slot
 * index, name) key in it, and every change here has to leave the two agreeing.
 */
#include "platform/skeleton/Skin.h"

#include <algorithm>

namespace platform::skeleton {

void Skin::SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment) {
  // The size passed here is the position the push below fills: with two entries stored, a new key
  // maps to 2. An existing key keeps its old position.
  auto [it, added] = index_.try_emplace({slotIndex, name}, entries_.size());
  if (added) entries_.push_back({slotIndex, name, std::move(attachment)});
  else entries_[it->second].attachment = std::move(attachment);
}

std::shared_ptr<Attachment> Skin::GetAttachment(int slotIndex, const std::string& name) const {
  auto it = index_.find({slotIndex, name});
  return it == index_.end() ? nullptr : entries_[it->second].attachment;
}

void Skin::RemoveAttachment(int slotIndex, const std::string& name) {
  auto it = index_.find({slotIndex, name});
  if (it == index_.end()) return;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing moves the later entries down one place, so their stored positions are rebuilt: without
  // entry 0 of three, 1 and 2 become 0 and 1.
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_[{entries_[i].slotIndex, entries_[i].name}] = i;
}

void Skin::AddSkin(const Skin& other) {
  for (const auto& bone : other.bones)
    if (std::find(bones.begin(), bones.end(), bone) == bones.end()) bones.push_back(bone);
  for (const auto& constraint : other.constraints)
    if (std::find(constraints.begin(), constraints.end(), constraint) == constraints.end())
      constraints.push_back(constraint);
  for (const auto& entry : other.entries_) SetAttachment(entry.slotIndex, entry.name, entry.attachment);
}

}  // namespace platform::skeleton
