/*
 * Brings prefabs, scenes and text content in through the content catalog and reports the results
 * by callback. Object and scene calls start a catalog operation and hook its completion. Text goes
 * through a store with a fixed order: PreloadTextAssets starts the loads, the first lookup blocks
 * until they end and copies their contents into a text map and a byte map, and later lookups read
 * only those maps. The store is built once, so addresses preloaded after that first lookup are
 * seen only when ClearAll or ResetTextStore ran before the preload.
 */
#include "resources/ResourceLoader.h"

#include <algorithm>
#include <cctype>

#include "framework/text/Format.h"
#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace res {

namespace {

using platform::content::AsyncOperationStatus;
using platform::content::Catalog;
using platform::engine::GameObject;

constexpr int kScenePriority = 100;

// Polls the engine's load instead of being told of its end. A null load counts as done, so a
// waiter can't hang on it. Sharing ownership keeps the flag readable for as long as someone waits.
class SceneActivation final : public fw::AsyncOperation {
 public:
  explicit SceneActivation(std::shared_ptr<const platform::engine::Engine::SceneLoadOperation> load)
      : load_(std::move(load)) {}
  bool isDone() const override { return !load_ || load_->isDone; }

 private:
  std::shared_ptr<const platform::engine::Engine::SceneLoadOperation> load_;
};

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// Ignores case on the address side only, so kBytes must stay lower case: "Assets/a.BYTES" matches.
// The length test comes first because the subtraction below would wrap for a shorter address.
bool EndsWithBytes(std::string_view address) {
  constexpr std::string_view kBytes = ".bytes";
  if (address.size() < kBytes.size()) return false;
  const std::string_view end = address.substr(address.size() - kBytes.size());
  return std::equal(end.begin(), end.end(), kBytes.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

template <class... A>
void LogError(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Error()) log->Put(format, args...);
}

// Any status other than Succeeded reaches the callback as nullopt. Without a callback nothing is
// hooked and the outcome goes unreported.
void SceneCompleted(AsyncOperationHandle<SceneInstance> handle, ResourceLoader::SceneCallback callback) {
  if (!callback) return;
  handle.Completed([callback = std::move(callback)](AsyncOperationHandle<SceneInstance> done) {
    if (done.Status() == AsyncOperationStatus::Succeeded) {
      callback(done.Result());
    } else {
      callback(std::nullopt);
    }
  });
}

}  // namespace

std::shared_ptr<fw::AsyncOperation> WaitFor(std::shared_ptr<const platform::engine::Engine::SceneLoadOperation> load) {
  return std::make_shared<SceneActivation>(std::move(load));
}

// "UI/" is logged and refused, "UI/a.prefab" passes. An empty address passes too, and has to be
// tested first because back() on an empty string is undefined.
bool ResourceLoader::RefuseFolder(const std::string& address) {
  if (address.empty() || address.back() != '/') return false;
  platform::engine::Debug::LogError(fw::Format("ResourceLoader.Load Error Path :{0}", address));
  return true;
}

std::string ResourceLoader::WithAssetPrefix(const std::string& address) {
  return StartsWith(address, "Assets/") ? address : fw::Format(AssetPath, address);
}

void ResourceLoader::Instantiate(const platform::content::AssetReference& reference, platform::engine::Vector3 position,
                                 platform::engine::Quaternion rotation, GameObject* parent, ObjectCallback callback) {
  auto handle = Catalog::Instance().InstantiateAsync(reference, position, rotation, parent);
  if (!callback) return;
  handle.Completed([callback = std::move(callback)](AsyncOperationHandle<GameObject*> done) {
    // A failed instantiation still calls back, with null, so the callback must check its argument.
    callback(done.Status() == AsyncOperationStatus::Succeeded ? done.Result() : nullptr);
  });
}

void ResourceLoader::Instantiate(const platform::content::AssetReference& reference, ObjectCallback callback) {
  auto handle = Catalog::Instance().InstantiateAsync(reference);
  if (!callback) return;
  handle.Completed([callback = std::move(callback)](AsyncOperationHandle<GameObject*> done) {
    callback(done.Status() == AsyncOperationStatus::Succeeded ? done.Result() : nullptr);
  });
}

void ResourceLoader::Instantiate(const std::string& address, platform::engine::Vector3 position,
                                 platform::engine::Quaternion rotation, ObjectCallback callback) {
  Load<GameObject>(address, [position, rotation, callback = std::move(callback)](GameObject* prefab) {
    // A null prefab ends the request here without calling back, unlike the overloads that take a
    // reference.
    if (!prefab) return;
    GameObject* copy = platform::engine::Object::Instantiate(prefab, position, rotation);
    if (callback) callback(copy);
  });
}

GameObject* ResourceLoader::InstantiatePrefab(const GameObject* prefab, platform::engine::Vector3 position,
                                              platform::engine::Quaternion rotation, GameObject* parent) {
  return platform::engine::Object::Instantiate(prefab, position, rotation, parent);
}

GameObject* ResourceLoader::InstantiatePrefab(const GameObject* prefab) {
  return platform::engine::Object::Instantiate(prefab);
}

AsyncOperationHandle<SceneInstance> ResourceLoader::LoadScene(std::string address,
                                                              platform::engine::LoadSceneMode mode) {
  // Tests a longer prefix than WithAssetPrefix does: "Assets/Other/a" is put through AssetPath
  // here but left as it is there.
  if (!StartsWith(address, "Assets/ResourcesAb")) address = fw::Format(AssetPath, address);
  return Catalog::Instance().LoadSceneAsync(address, mode, true, kScenePriority);
}

void ResourceLoader::LoadScene(std::string address, SceneCallback callback) {
  SceneCompleted(LoadScene(std::move(address), platform::engine::LoadSceneMode::Single), std::move(callback));
}

void ResourceLoader::LoadSceneAdditive(const std::string& address, SceneCallback callback) {
  // AssetPath is applied unconditionally, so the address has to be given without that prefix.
  auto handle = Catalog::Instance().LoadSceneAsync(fw::Format(AssetPath, address),
                                                   platform::engine::LoadSceneMode::Additive, true, kScenePriority);
  SceneCompleted(std::move(handle), std::move(callback));
}

void ResourceLoader::IsResourcesExist(const std::string& address, std::function<void(bool)> callback) {
  AsyncOperationHandle<std::vector<platform::content::ResourceLocation>> handle;
  // An unknown key can throw at once instead of failing the handle. The callback then runs before
  // this method returns, so callers can't count on it coming later.
  try {
    handle = Catalog::Instance().LoadResourceLocationsAsync(address);
  } catch (const platform::content::InvalidKeyError&) {
    if (callback) callback(false);
    return;
  }
  handle.Completed([callback = std::move(callback)](auto done) {
    // The answer is taken before Release, since the result may not be read through the handle
    // afterwards.
    const bool found = done.Status() == AsyncOperationStatus::Succeeded && !done.Result().empty();
    done.Release();
    if (callback) callback(found);
  });
}

// Answers at once by scanning each locator's keys for an exact match; no prefix is added to the
// id.
bool ResourceLoader::IsAssetExist(std::string_view assetId) {
  if (assetId.empty()) return false;
  for (const auto& locator : Catalog::Instance().ResourceLocators()) {
    if (std::find(locator.Keys.begin(), locator.Keys.end(), assetId) != locator.Keys.end()) return true;
  }
  return false;
}

void ResourceLoader::PreloadTextAssets(const std::vector<std::string>& addresses) {
  // Replaces the whole map, so handles of an earlier preload that no lookup has collected yet are
  // dropped.
  m_mapAOForTextAsset.emplace();
  for (const std::string& address : addresses) {
    if (auto* log = fw::Log::Debug()) log->Put("PreloadTextAssets {0}", address);
    // A repeated address keeps the later handle; the earlier one is never released.
    m_mapAOForTextAsset->insert_or_assign(address, Catalog::Instance().LoadAssetAsync<platform::content::TextAsset>(address));
  }
}

void ResourceLoader::WaitingAllLoadingTextAssetComplete() {
  // The text map doubles as the "already built" mark. It is set even when nothing was preloaded,
  // and from then on lookups miss until the store is reset.
  if (m_mapTextAsset) return;
  m_mapTextAsset.emplace();
  m_mapTextAsset->reserve(m_mapAOForTextAsset ? m_mapAOForTextAsset->size() : 0);
  m_mapBytesAsset.clear();
  if (!m_mapAOForTextAsset) return;
  for (auto& [address, handle] : *m_mapAOForTextAsset) {
    // Blocks until this load ends. A failed one is logged and skipped, so its address later looks
    // like one never preloaded.
    if (handle.WaitForCompletion() != AsyncOperationStatus::Succeeded) {
      LogError("{0}", handle.OperationException());
      continue;
    }
    const std::string& text = handle.Result()->text;
    // An address lands in exactly one map: "Assets/a.bytes" is found by LoadByteAsset only, and
    // TextAssetExist answers false for it.
    if (EndsWithBytes(address)) {
      m_mapBytesAsset.insert_or_assign(address, std::vector<std::uint8_t>(text.begin(), text.end()));
    } else {
      m_mapTextAsset->insert_or_assign(address, text);
    }
  }
  // The handles are dropped unreleased: what the store read stays loaded.
  m_mapAOForTextAsset.reset();
}

// "Config/a.txt" becomes "Assets/Config/a.txt", while "Assets/a.txt" stays as it is. Preloading
// stores addresses unchanged, so only those preloaded with "Assets/" in front can be found. The
// result holds until the next call, and the address must not point into it, as the buffer is
// cleared first.
const std::string& ResourceLoader::TextKey(std::string_view address) {
  // One buffer, reused: a lookup costs no allocation once it is warm.
  static std::string key;
  key.clear();
  if (!StartsWith(address, "Assets/")) key = "Assets/";
  key += address;
  return key;
}

// The reference points into the store and dies with ClearAll or ResetTextStore; copy the text to
// keep it longer.
const std::string& ResourceLoader::LoadTextAsset(std::string_view address) {
  WaitingAllLoadingTextAssetComplete();
  const std::string& key = TextKey(address);
  auto found = m_mapTextAsset->find(std::string_view(key));
  if (found == m_mapTextAsset->end()) {
    LogError("Can't find textAsset:{0}", key);
    throw TextAssetMissing("Can't find textAsset:" + key);
  }
  return found->second;
}

const std::vector<std::uint8_t>& ResourceLoader::LoadByteAsset(std::string_view address) {
  WaitingAllLoadingTextAssetComplete();
  const std::string& key = TextKey(address);
  auto found = m_mapBytesAsset.find(std::string_view(key));
  if (found == m_mapBytesAsset.end()) {
    LogError("Can't find textAsset:{0}", key);
    throw TextAssetMissing("Can't find textAsset:" + key);
  }
  return found->second;
}

bool ResourceLoader::TextAssetExist(std::string_view address) {
  WaitingAllLoadingTextAssetComplete();
  return m_mapTextAsset->find(std::string_view(TextKey(address))) != m_mapTextAsset->end();
}

void ResourceLoader::UnloadCollectedLoadedAsset() {
  if (!collectedLoadedAssets) return;
  for (const auto& asset : *collectedLoadedAssets) platform::engine::Resources::UnloadAsset(asset.get());
}

// Empties the pending handles and drops the text map, so the next lookup rebuilds the store from
// whatever was preloaded in between. The byte map is cleared only by that rebuild.
void ResourceLoader::ClearAll() {
  if (m_mapAOForTextAsset) {
    m_mapAOForTextAsset->clear();
  } else {
    m_mapAOForTextAsset.emplace();
  }
  m_mapTextAsset.reset();
  std::vector<std::string> ids;
  for (const auto& locator : Catalog::Instance().ResourceLocators()) ids.push_back(locator.LocatorId);
  auto clean = Catalog::Instance().CleanBundleCache(std::move(ids));
  // The handle is released once cleaning ends; ClearCache below doesn't wait for that.
  clean.Completed([](AsyncOperationHandle<bool> done) { done.Release(); });
  platform::engine::Caching::ClearCache();
}

// Touches only the store in memory, byte map included, and leaves the bundle caches alone.
void ResourceLoader::ResetTextStore() {
  m_mapAOForTextAsset.reset();
  m_mapTextAsset.reset();
  m_mapBytesAsset.clear();
}

}  // namespace res
