// The static facade through which the game and the scripts load content from
// the catalog: typed loads by address, copies of templates, scene loads,
// existence checks, a preloaded store of text and byte assets, and a full
// clean of the catalog's bundle cache. ResourceLoader counts nothing itself:
// a handle it hands out belongs to the caller, who releases it through
// Release; the callback forms keep theirs, so what they load stays loaded.
// The text store keeps only the text and bytes it copied out. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/data/AssetReader.h"
#include "framework/tasks/Routine.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "resources/ContentAsset.h"
#include "resources/ScriptableContent.h"

namespace res {

using platform::content::AssetPtr;
using platform::content::AsyncOperationHandle;
using platform::content::SceneInstance;

// A text store lookup of an address that was not collected.
class TextAssetMissing : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A routine's wait on a handle (done once it completes or is released) or on
// a scene's activation.
template <class T>
std::shared_ptr<fw::AsyncOperation> WaitFor(AsyncOperationHandle<T> handle);
std::shared_ptr<fw::AsyncOperation> WaitFor(std::shared_ptr<const platform::engine::Engine::SceneLoadOperation> load);

class ResourceLoader {
 public:
  static constexpr std::string_view AssetPath = "Assets/ResourcesAb/{0}";
  static constexpr std::string_view kScenePrefix = "Assets/ResourcesAb/";

  // Typed loads of the address as given. T is a text asset, an object
  // template (engine::GameObject) or an authored data asset read as a
  // ScriptableContent<T> file, or a kind that reads itself (ContentAsset.h).
  // The callback gets the asset, none on failure.
  template <class T>
  static AsyncOperationHandle<AssetPtr<T>> Load(const std::string& address);
  template <class T>
  static void Load(const std::string& address, std::type_identity_t<std::function<void(AssetPtr<T>)>> callback);
  // The asset prefix rule applies; an address ending in "/" is refused with
  // an error entry and loads nothing.
  template <class T, class Arg>
  static void Load(const std::string& address, std::type_identity_t<std::function<void(AssetPtr<T>, Arg)>> callback,
                   Arg arg);
  template <class T>
  static void Release(AsyncOperationHandle<T> handle) {
    handle.Release();
  }

  using ObjectCallback = std::function<void(platform::engine::GameObject*)>;
  // Copies of the referenced template made by the catalog; the callback gets
  // the copy (none when the load failed).
  static void Instantiate(const platform::content::AssetReference& reference, platform::engine::Vector3 position,
                          platform::engine::Quaternion rotation, platform::engine::GameObject* parent,
                          ObjectCallback callback);
  static void Instantiate(const platform::content::AssetReference& reference, ObjectCallback callback);
  // Loads the template at the address as given and makes one copy at the
  // pose; when the load fails nothing happens.
  static void Instantiate(const std::string& address, platform::engine::Vector3 position,
                          platform::engine::Quaternion rotation, ObjectCallback callback);
  static platform::engine::GameObject* InstantiatePrefab(const platform::engine::GameObject* prefab,
                                                         platform::engine::Vector3 position,
                                                         platform::engine::Quaternion rotation,
                                                         platform::engine::GameObject* parent);
  static platform::engine::GameObject* InstantiatePrefab(const platform::engine::GameObject* prefab);

  // Scene loads activate on load with priority 100. The scene prefix rule
  // applies, except in LoadSceneAdditive, which always puts the prefix in front.
  using SceneCallback = std::function<void(std::optional<SceneInstance>)>;
  static void LoadScene(std::string address, SceneCallback callback);
  static AsyncOperationHandle<SceneInstance> LoadScene(
      std::string address, platform::engine::LoadSceneMode mode = platform::engine::LoadSceneMode::Single);
  static void LoadSceneAdditive(const std::string& address, SceneCallback callback);

  // Whether the catalog has a location for the address; a key the catalog
  // refuses answers false before this returns.
  static void IsResourcesExist(const std::string& address, std::function<void(bool)> callback);
  static bool IsAssetExist(std::string_view assetId);

  // The text store (see the header).
  static void PreloadTextAssets(const std::vector<std::string>& addresses);
  static void WaitingAllLoadingTextAssetComplete();
  // Raise TextAssetMissing, after an error entry, for what was not collected.
  static const std::string& LoadTextAsset(std::string_view address);
  static const std::vector<std::uint8_t>& LoadByteAsset(std::string_view address);
  static bool TextAssetExist(std::string_view address);

  // Per instance: the assets its holder gathered, unloaded in one step.
  void BeginCollectedLoadedAsset() { collectedLoadedAssets.emplace(); }
  void UnloadCollectedLoadedAsset();
  std::optional<std::vector<std::shared_ptr<platform::engine::Object>>> collectedLoadedAssets;

  static void ClearAll();

  // Tests: the bytes held, read without collecting.
  static std::size_t CollectedByteAssetCount() { return m_mapBytesAsset.size(); }
  // Tests: forgets the text store.
  static void ResetTextStore();

 private:
  template <class T>
  static AsyncOperationHandle<AssetPtr<T>> Start(const std::string& address);
  template <class T>
  static std::shared_ptr<T> Decode(const std::string& address, const std::string& bytes);
  static bool RefuseFolder(const std::string& address);
  static std::string WithAssetPrefix(const std::string& address);
  static const std::string& TextKey(std::string_view address);

  using TextHandle = AsyncOperationHandle<AssetPtr<platform::content::TextAsset>>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  static inline std::optional<std::map<std::string, TextHandle>> m_mapAOForTextAsset;
  static inline std::optional<std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>> m_mapTextAsset;
  static inline std::unordered_map<std::string, std::vector<std::uint8_t>, KeyHash, std::equal_to<>> m_mapBytesAsset;
};

template <class T>
std::shared_ptr<T> ResourceLoader::Decode(const std::string& address, const std::string& bytes) {
  auto content = std::make_shared<ScriptableContent<T>>();
  std::vector<std::string> errors;
  if (!fw::AssetReader::ReadRecord(address, bytes, *content, &errors)) {
    throw std::runtime_error(errors.empty() ? "\"" + address + "\" does not read" : errors.front());
  }
  return std::shared_ptr<T>(content, &content->data);
}

template <class T>
AsyncOperationHandle<AssetPtr<T>> ResourceLoader::Start(const std::string& address) {
  auto& catalog = platform::content::Catalog::Instance();
  if constexpr (std::is_same_v<T, platform::content::TextAsset> || std::is_same_v<T, platform::engine::GameObject>) {
    return catalog.LoadAssetAsync<T>(address);
  } else if constexpr (ReadsContent<T>) {
    return catalog.LoadAssetAsync<T>(address, [](const std::string& at, const std::string& bytes) {
      return std::shared_ptr<T>(T::Read(at, bytes));
    });
  } else {
    return catalog.LoadAssetAsync<T>(address, &Decode<T>);
  }
}

template <class T>
AsyncOperationHandle<AssetPtr<T>> ResourceLoader::Load(const std::string& address) {
  return Start<T>(address);
}

template <class T>
void ResourceLoader::Load(const std::string& address, std::type_identity_t<std::function<void(AssetPtr<T>)>> callback) {
  auto handle = Start<T>(address);
  if (!callback) return;
  handle.Completed([callback = std::move(callback)](AsyncOperationHandle<AssetPtr<T>> done) {
    callback(done.Status() == platform::content::AsyncOperationStatus::Succeeded ? done.Result() : AssetPtr<T>());
  });
}

template <class T, class Arg>
void ResourceLoader::Load(const std::string& address,
                          std::type_identity_t<std::function<void(AssetPtr<T>, Arg)>> callback, Arg arg) {
  if (RefuseFolder(address)) return;
  auto handle = Start<T>(WithAssetPrefix(address));
  if (!callback) return;
  handle.Completed([callback = std::move(callback), arg = std::move(arg)](AsyncOperationHandle<AssetPtr<T>> done) {
    callback(done.Status() == platform::content::AsyncOperationStatus::Succeeded ? done.Result() : AssetPtr<T>(), arg);
  });
}

namespace detail {
template <class T>
class HandleWait final : public fw::AsyncOperation {
 public:
  explicit HandleWait(AsyncOperationHandle<T> handle) : handle_(std::move(handle)) {}
  bool isDone() const override { return !handle_.IsValid() || handle_.IsDone(); }

 private:
  AsyncOperationHandle<T> handle_;
};
}  // namespace detail

template <class T>
std::shared_ptr<fw::AsyncOperation> WaitFor(AsyncOperationHandle<T> handle) {
  return std::make_shared<detail::HandleWait<T>>(std::move(handle));
}

}  // namespace res
