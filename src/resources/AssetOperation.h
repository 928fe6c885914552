// The polled, reference-counted load operation shared by the bundle manager,
// the resource manager, the UI loaders and the shader warm-up. Registries and
// callers hold it by shared_ptr, so an operation unloaded by its registry
// stays a valid object (state Unload, no asset). The reference count is the
// registry's own "who still wants it" count, apart from the shared_ptr.
// A routine may wait on it: it is an engine asynchronous operation that is
// done when its load is. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/containers/SimpleRefCounter.h"
#include "platform/engine/AsyncOperation.h"

namespace res {

enum class LoadState : int {
  Init = 0,
  PreloadAssetBundle = 1,
  LoadAssetBundle = 2,
  LoadAsset = 3,
  Loaded = 4,
  Unload = 5,
  LoadError = 6,
};

class AssetOperation : public fw::SimpleRefCounter,
                       public platform::engine::AsyncOperation,
                       public std::enable_shared_from_this<AssetOperation> {
 public:
  using Completed = std::function<void(AssetOperation&)>;
  using ProcessChanged = std::function<void(AssetOperation&, float)>;

  // Routines wait while this answers false. Polling may advance the load.
  bool isDone() const final { return const_cast<AssetOperation*>(this)->IsDone(); }
  virtual bool IsDone() { return true; }
  virtual float progress() { return 1.0f; }
  const std::optional<std::string>& error() const { return error_; }
  virtual void SetError(std::optional<std::string> error) { error_ = std::move(error); }
  // The completion is owed at the next poll when already loaded.
  virtual void DelayAsync() { delayOneFrameCallback = loadState == LoadState::Loaded; }
  virtual void Load();
  virtual void Unload();
  virtual bool HasAsset() const { return false; }

  // Chains: every holder's callback runs, in the order added.
  void AddCompleted(Completed callback);
  void AddProcessChanged(ProcessChanged callback);
  bool HasCompleted() const { return !completed.empty(); }

  // One poll; true while still working. Callback failures go to the engine's
  // log and leave the completion owed to the next poll.
  bool Update();

  std::string assetType;
  std::string url;
  LoadState loadState = LoadState::Init;
  bool delayOneFrameCallback = false;
  float m_flastProcess = 0;
  bool isCompleted = false;

 protected:
  // Drops what the operation loaded (base Unload, when HasAsset).
  virtual void DropAsset() {}
  // Calls every completion callback; they stay until the caller drops them.
  void RunCompleted();

  std::vector<Completed> completed;
  std::vector<ProcessChanged> processChanged;

 private:
  std::optional<std::string> error_;
};

}  // namespace res
