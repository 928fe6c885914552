// A skin of the skeletal runtime stand-in: attachments keyed by (slot index,
// name), kept in the order they were first set; setting a key again replaces
// its attachment in place. Also the names of the bones and constraints the
// skin adds. Held by std::shared_ptr; main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/skeleton/Attachment.h"

namespace platform::skeleton {

class Skin {
 public:
  struct Entry {
    int slotIndex;
    std::string name;
    std::shared_ptr<Attachment> attachment;
  };

  explicit Skin(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void SetAttachment(int slotIndex, const std::string& name, std::shared_ptr<Attachment> attachment);
  // Null when the skin has no such entry.
  std::shared_ptr<Attachment> GetAttachment(int slotIndex, const std::string& name) const;
  void RemoveAttachment(int slotIndex, const std::string& name);
  // Every entry of `other` set into this skin, in its order; its bones and
  // constraints added when missing.
  void AddSkin(const Skin& other);
  const std::vector<Entry>& entries() const { return entries_; }
  // Drops every entry (bones and constraints stay).
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  std::vector<std::string> bones;
  std::vector<std::string> constraints;

 private:
  std::string name_;
  std::vector<Entry> entries_;
  std::map<std::pair<int, std::string>, std::size_t> index_;
};

}  // namespace platform::skeleton
