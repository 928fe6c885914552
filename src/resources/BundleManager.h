// Bundle loads: one operation per manifest key, each loaded after the
// bundles its manifest record depends on, sharing one file-load request per
// bundle file. Every frame the resource manager calls UpdateBundles, which
// admits queued loads, polls every operation and unloads the ones nobody
// holds in the frame their load is found done. An operation still held then
// stays loaded until Clear (the soft restart).
//
// A bundle file is counted by the operations that hold its request: the file
// is unloaded, and its request leaves the cache, with the last of them.
//
// Main thread, except GetAssetBundleCreateRequest, which locks the request
// cache and may also be called from another thread for files already cached.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/AssetBundle.h"
#include "resources/AssetOperation.h"
#include "resources/BundleManifest.h"

namespace res {

class BundleOperation final : public AssetOperation {
 public:
  bool IsDone() override;
  float progress() override;
  void Load() override { bLoaded = false; }
  void Unload() override;
  bool HasAsset() const override { return assetBundle() != nullptr; }

  platform::engine::AssetBundle* assetBundle() const { return m_BundleRequest ? bundle_ : nullptr; }
  bool AreAllDependenciesDone();
  void RealLoadNow();
  void OnCompleted() { bLoaded = true; }

  bool bLoaded = false;
  std::shared_ptr<platform::engine::AssetBundleCreateRequest> m_BundleRequest;
  std::vector<std::shared_ptr<BundleOperation>> dependencies;

 private:
  void DropAsset() override {}
  platform::engine::AssetBundle* bundle_ = nullptr;
  std::string fileName_;
  bool holdsFile_ = false;
};

class BundleManager {
 public:
  static inline std::int32_t k_MaxBundleLoadPerframe = 64;
  // Read from the default settings ("AssetBundleDelay") by Init; the manager
  // itself does not use it.
  static inline std::int32_t k_AssetBundleDelay = 0;

  // False, keeping the manifest in use, when the resolved path is empty or
  // no file, or the file cannot be read (logged with path and reason).
  static bool Init(const std::string& path);
  static const BundleManifest* bundleManifest() { return s_manifest ? &*s_manifest : nullptr; }

  static bool HasAsset(std::string_view path);
  static std::string IsAssetBundleExistWithName(std::string_view path);
  static std::string GetAssetBundleName(std::string_view path);

  static std::shared_ptr<BundleOperation> LoadBundle(const std::string& key);
  static std::shared_ptr<BundleOperation> LoadBundleAsync(const std::string& key) { return LoadBundle(key); }
  static void LoadDependencies(BundleOperation& operation, const std::string& key);
  static void UnloadDependencies(BundleOperation& operation);
  static void UnloadBundle(BundleOperation& operation) { operation.Release(); }

  static std::shared_ptr<platform::engine::AssetBundleCreateRequest> GetAssetBundleCreateRequest(
      const std::string& name);
  static void SetAssetBundleCreateRequest(const std::string& name,
                                          std::shared_ptr<platform::engine::AssetBundleCreateRequest> request);

  static void UpdateBundles();
  static void Clear();

  // For tests and the statistics: live operations in creation order, the
  // admission queue, the loading list, cached request names.
  static const std::vector<std::shared_ptr<BundleOperation>>& BundleRequests() { return s_BundleRequests; }
  static std::shared_ptr<BundleOperation> Find(std::string_view key);
  static const std::vector<std::shared_ptr<BundleOperation>>& Bundles2Load() { return s_Bundles2Load; }
  static const std::vector<std::shared_ptr<BundleOperation>>& BundlesByLoading() { return s_BundlesByLoading; }
  static bool IsRequestCached(const std::string& name);
  // Tests: forgets the manifest too.
  static void ResetForTests();

 private:
  friend class BundleOperation;
  struct CachedFile {
    std::shared_ptr<platform::engine::AssetBundleCreateRequest> request;
    int holders = 0;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  static std::shared_ptr<platform::engine::AssetBundleCreateRequest> AcquireFile(const std::string& name);
  static void ReleaseFile(const std::string& name);
  static void UnloadOperation(BundleOperation& operation);

  static inline std::optional<BundleManifest> s_manifest;
  static inline std::unordered_map<std::string, std::shared_ptr<BundleOperation>, Hash, std::equal_to<>> s_Bundles;
  static inline std::vector<std::shared_ptr<BundleOperation>> s_BundleRequests;
  static inline std::vector<std::shared_ptr<BundleOperation>> s_UnusedBundles;
  static inline std::vector<std::shared_ptr<BundleOperation>> s_Bundles2Load;
  static inline std::vector<std::shared_ptr<BundleOperation>> s_BundlesByLoading;
  static inline std::mutex s_requestLock;
  static inline std::unordered_map<std::string, CachedFile> s_LoadedBundles;
  // Keys whose operations are being created, outermost first: a dependency
  // on one of them would be a cycle.
  static inline std::vector<std::string> s_creating;
};

}  // namespace res
