#include "resources/AssetOperation.h"

#include <exception>

#include "platform/engine/Debug.h"

namespace res {

void AssetOperation::Load() {
  if (!HasAsset()) SetError("error! file not exist:" + url);
}

void AssetOperation::Unload() {
  if (HasAsset()) {
    DropAsset();
    completed.clear();
  }
}

void AssetOperation::AddCompleted(Completed callback) {
  if (callback) completed.push_back(std::move(callback));
}

void AssetOperation::AddProcessChanged(ProcessChanged callback) {
  if (callback) processChanged.push_back(std::move(callback));
}

void AssetOperation::RunCompleted() {
  // A callback may add another holder's callback or unload this operation:
  // walk by index over what is there when each call starts.
  for (std::size_t i = 0; i < completed.size(); ++i) {
    Completed callback = completed[i];
    callback(*this);
  }
}

bool AssetOperation::Update() {
  // Callbacks may drop the last outside holder.
  std::shared_ptr<AssetOperation> keep = weak_from_this().lock();
  try {
    if (delayOneFrameCallback) {
      // Cleared first: a throwing callback is not owed twice.
      delayOneFrameCallback = false;
      RunCompleted();
      completed.clear();
    }
    if (IsDone()) {
      if (!processChanged.empty()) {
        auto callbacks = std::move(processChanged);
        processChanged.clear();
        for (auto& callback : callbacks) callback(*this, 1.0f);
      }
      RunCompleted();
      completed.clear();
      isCompleted = true;
      return false;
    }
    const float now = progress();
    if (now != m_flastProcess) {
      m_flastProcess = now;
      for (std::size_t i = 0; i < processChanged.size(); ++i) {
        ProcessChanged callback = processChanged[i];
        callback(*this, now);
      }
    }
    return true;
  } catch (const std::exception& error) {
    platform::engine::Debug::LogError(std::string("AssetOperation.Update ") + url + ": " + error.what());
  } catch (...) {
    platform::engine::Debug::LogError("AssetOperation.Update " + url + ": unknown exception");
  }
  return false;
}

}  // namespace res
