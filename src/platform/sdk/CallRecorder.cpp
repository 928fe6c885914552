/*
 * Keeps calls in memory and appends them to a file when a folder is set. The folder is shared by
 * all recorders under its own mutex, while each recorder guards its list with another.
 */
#include "platform/sdk/CallRecorder.h"

#include <filesystem>
#include <fstream>

namespace platform::sdk {
namespace {

std::mutex& FolderMutex() {
  static std::mutex m;
  return m;
}

std::string& Folder() {
  static std::string folder;
  return folder;
}

}  // namespace

void SetRecordFolder(std::string folder) {
  std::lock_guard lock(FolderMutex());
  Folder() = std::move(folder);
}

std::string RecordFolder() {
  std::lock_guard lock(FolderMutex());
  return Folder();
}

void CallRecorder::Record(nlohmann::ordered_json call) {
  // Copied before mutex_ is taken, so the two locks are never held together.
  const std::string folder = RecordFolder();
  std::lock_guard lock(mutex_);
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream out(std::filesystem::path(folder) / (name_ + ".jsonl"), std::ios::app | std::ios::binary);
    // Invalid UTF-8 is replaced rather than thrown on, so the record still reaches memory.
    if (out) out << call.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  }
  calls_.push_back(std::move(call));
}

std::vector<nlohmann::ordered_json> CallRecorder::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void CallRecorder::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace platform::sdk
