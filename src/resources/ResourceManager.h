// Single assets out of bundles: one operation per asset path, shared by every
// caller and counted through the operation's reference count. Each frame, once
// Initialize ran, the manager polls its asset operations, then the bundle
// manager's, then the update callbacks other loaders scheduled. An operation
// is unloaded only in the frame its poll first finds it done, and only when
// nobody holds it then; one held at completion stays until Clear.
// A scene singleton kept across scene loads. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/Singleton.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "resources/AssetOperation.h"
#include "resources/BundleManager.h"

namespace res {

class BundleAssetOperation final : public AssetOperation {
 public:
  bool IsDone() override;
  float progress() override;
  void Load() override;
  void Unload() override;
  bool HasAsset() const override { return asset_ != nullptr; }

  const std::shared_ptr<platform::engine::BundleAsset>& asset() const { return asset_; }
  const std::shared_ptr<BundleOperation>& bundle() const { return bundle_; }

 private:
  bool AnyError() const;
  std::shared_ptr<BundleOperation> bundle_;
  std::shared_ptr<platform::engine::AssetBundleRequest> _request;
  std::shared_ptr<platform::engine::BundleAsset> asset_;
};

// A scene load: the engine's asynchronous load of the scene named by the
// path's file name (without extension). The load is held short of
// activation; with autoLoad it activates once it reaches 0.9, otherwise at
// Show(). The callback is kept for the caller and not called.
class SceneAssetOperation : public AssetOperation {
 public:
  using Mode = platform::engine::LoadSceneMode;
  using Physics = platform::engine::LocalPhysicsMode;
  SceneAssetOperation(std::string path, Mode mode, Physics physics, bool autoLoad, std::function<void()> callback);

  bool IsDone() override;
  float progress() override;
  void Load() override;
  void Unload() override;
  void Show();

  Mode loadSceneMode;
  Physics physicsMode;
  bool autoLoad;
  std::function<void()> m_callback;
  std::string SceneName;
  const std::shared_ptr<platform::engine::Engine::SceneLoadOperation>& request() const { return m_Request; }

 protected:
  // Starts the engine's load held short of activation; false, with an error,
  // when the engine refuses it.
  bool StartSceneLoad();
  // Lets the load activate at 0.9 with autoLoad; true once it is done.
  bool PollSceneLoad();
  bool InvalidState();
  float RequestProgress() const { return m_Request ? m_Request->progress : 0.0f; }
  void UnloadAddedScene(std::string_view pathOrName);

  std::shared_ptr<platform::engine::Engine::SceneLoadOperation> m_Request;
};

// A scene out of a bundle: the scene's bundle and its dependencies, then the
// engine's load of the scene the open bundle registered.
class BundleSceneAssetOperation final : public SceneAssetOperation {
 public:
  using SceneAssetOperation::SceneAssetOperation;
  bool IsDone() override;
  float progress() override;
  void Load() override;
  void Unload() override;
  const std::shared_ptr<BundleOperation>& bundle() const { return bundle_; }

 private:
  std::shared_ptr<BundleOperation> bundle_;
};

class ResourceManager : public fw::SceneSingleton<ResourceManager> {
 public:
  using Driver = std::function<void()>;

  // Reads the manifest through the bundle manager; the update runs from now
  // on whatever the result, which the callback (when given) receives.
  void Initialize(const std::string& path, const std::function<void(bool)>& callback);
  bool inited() const { return m_Inited; }
  bool HasAsset(std::string_view path) const { return BundleManager::HasAsset(path); }

  std::shared_ptr<AssetOperation> LoadAssetAsync(const std::string& path, const std::string& type);
  void UnloadAsset(const std::shared_ptr<AssetOperation>& operation) {
    if (operation) operation->Release();
  }

  // A scene load of its own, never shared. Polled each frame until done.
  std::shared_ptr<SceneAssetOperation> LoadSceneAsync(const std::string& path,
                                                      platform::engine::LoadSceneMode loadSceneMode,
                                                      platform::engine::LocalPhysicsMode physicsMode, bool autoLoad);
  void UnloadScene(const std::shared_ptr<AssetOperation>& operation) {
    if (operation) operation->Release();
  }
  const std::vector<std::shared_ptr<SceneAssetOperation>>& Scenes() const { return m_Scenes; }

  // Ids stay valid until unscheduled; unscheduling during the drivers' pass
  // takes effect at once.
  int ScheduleUpdate(Driver driver);
  void UnscheduleUpdate(int id);

  void Update() override;
  // The load statistics go to their files as the application ends.
  void OnApplicationQuit() override;
  void UpdateAssets();
  void Clear();

  const std::vector<std::shared_ptr<AssetOperation>>& AssetRequests() const { return m_AssetRequests; }
  std::shared_ptr<AssetOperation> Find(std::string_view path) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct ScheduledDriver {
    int id;
    Driver driver;
  };
  void UnloadOperation(AssetOperation& operation);

  bool m_Inited = false;
  std::unordered_map<std::string, std::shared_ptr<AssetOperation>, Hash, std::equal_to<>> m_Assets;
  std::vector<std::shared_ptr<AssetOperation>> m_AssetRequests;
  std::vector<std::shared_ptr<AssetOperation>> m_UnusedAssets;
  std::vector<std::shared_ptr<SceneAssetOperation>> m_Scenes;
  std::vector<ScheduledDriver> m_UpdateDrivers;
  int nextDriverId_ = 1;
};

}  // namespace res

FW_TYPE_KEY(res::ResourceManager, "Vantor.Common.Resource.ResourceManager");
