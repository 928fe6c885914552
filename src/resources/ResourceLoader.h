// Loads content by address through the content catalog: configuration assets
// (a ScriptableContent<T> file read into its `data`) and engine scenes (scene
// files, activated as a second step). Every load completes on a later frame;
// its operation reports the outcome and, for an asset, holds it. The operation
// is shared by the caller and the completion; nothing is kept once both let go.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/AssetReader.h"
#include "framework/tasks/Routine.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneFile.h"
#include "resources/ScriptableContent.h"

namespace res {

enum class LoadStatus { None, Succeeded, Failed };

template <class T>
class AssetLoad : public fw::AsyncOperation {
 public:
  bool isDone() const override { return status != LoadStatus::None; }
  LoadStatus status = LoadStatus::None;
  std::shared_ptr<T> asset;
  // Why the load failed, for the caller's error line.
  std::string error;
};

// A loaded scene file; ActivateAsync makes it the scene (replacing the open
// ones in the Single mode), a frame later.
class SceneInstance {
 public:
  SceneInstance(std::shared_ptr<const platform::engine::SceneFile> file, platform::engine::LoadSceneMode mode)
      : file_(std::move(file)), mode_(mode) {}
  const std::string& name() const { return file_->name(); }
  // Null without an engine.
  std::shared_ptr<fw::AsyncOperation> ActivateAsync() const;

 private:
  std::shared_ptr<const platform::engine::SceneFile> file_;
  platform::engine::LoadSceneMode mode_;
};

using SceneLoad = AssetLoad<SceneInstance>;

class ResourceLoader {
 public:
  static constexpr const char* kScenePrefix = "Assets/ResourcesAb/";

  // The callback (when set) gets the asset, or none when the load failed or
  // the file does not read as a T.
  template <class T>
  static std::shared_ptr<AssetLoad<T>> Load(const std::string& assetPath,
                                            std::function<void(std::shared_ptr<T>)> callback = {});
  // "Assets/ResourcesAb/" is put in front of an address that lacks it.
  static std::shared_ptr<SceneLoad> LoadScene(std::string address,
                                              platform::engine::LoadSceneMode mode = platform::engine::LoadSceneMode::Single);
};

template <class T>
std::shared_ptr<AssetLoad<T>> ResourceLoader::Load(const std::string& assetPath,
                                                   std::function<void(std::shared_ptr<T>)> callback) {
  auto load = std::make_shared<AssetLoad<T>>();
  auto handle = platform::content::Catalog::Instance().LoadAssetAsync(assetPath);
  handle.Completed([assetPath, load, callback = std::move(callback)](
                       platform::content::AsyncOperationHandle<platform::content::TextAsset> done) {
    if (done.Status() == platform::content::AsyncOperationStatus::Succeeded) {
      auto content = std::make_shared<ScriptableContent<T>>();
      std::vector<std::string> errors;
      if (fw::AssetReader::ReadRecord(assetPath, done.Result().text, *content, &errors)) {
        load->asset = std::shared_ptr<T>(content, &content->data);
      } else {
        load->error = errors.empty() ? "the file does not read" : errors.front();
      }
    } else {
      load->error = done.OperationException();
    }
    done.Release();
    load->status = load->asset ? LoadStatus::Succeeded : LoadStatus::Failed;
    if (callback) callback(load->asset);
  });
  return load;
}

}  // namespace res
