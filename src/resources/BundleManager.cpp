/*
 * Turns manifest keys into loaded bundles in two layers: operations, found by key in s_Bundles,
 * and file requests, found by bundle file name in s_LoadedBundles. LoadBundle registers an
 * operation and its dependencies; the file request starts later, when IsDone finds the
 * dependencies done and calls RealLoadNow, which takes the file through AcquireFile. Unloading
 * runs from UnloadOperation through BundleOperation::Unload to ReleaseFile. Init has to put a
 * manifest in place before the first load, since without one a key has neither dependencies nor a
 * file name. s_requestLock guards the file requests alone, not the lists of operations.
 */
#include "resources/BundleManager.h"

#include <algorithm>
#include <filesystem>

#include "framework/text/Format.h"
#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "resources/AppServices.h"
#include "resources/PathManager.h"

namespace res {
namespace {

using platform::engine::AssetBundleCreateRequest;

constexpr std::string_view kMissPngDefault = "Assets/ResourcesAb/Textures/UI/Kv_bg/misspng.png";

// The size test comes first because the subtraction would wrap for a text shorter than the tail.
// Case counts: "a.PNG" does not end with ".png".
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The message goes in as an argument, not as the format, so braces in a path or reason are not
// read as placeholders.
void LogError(const std::string& message) {
  if (auto* log = fw::Log::Error()) log->Put("{0}", message);
}

// Limits the settings read to the first Init call, even when that call then fails; ResetForTests
// clears it.
bool s_settingsRead = false;

}  // namespace

// ---- BundleOperation ----

bool BundleOperation::IsDone() {
  switch (loadState) {
    case LoadState::Init:
      // Asking is what starts the load. The answer stays false for this call even if RealLoadNow
      // finished at once, so the result is seen on the next one.
      if (AreAllDependenciesDone()) RealLoadNow();
      return false;
    case LoadState::LoadAssetBundle: {
      // The bundle is taken once the request is finished and OnCompleted has set bLoaded. A null
      // bundle also ends in Loaded, with the error set.
      if (m_BundleRequest && m_BundleRequest->isDone() && bLoaded) {
        bundle_ = m_BundleRequest->assetBundle();
        if (bundle_ == nullptr) {
          SetError(fw::Format("unable to load assetBundle:{0}", url));
          LogError(fw::Format("Load Ab Error {0}", url));
        }
        loadState = LoadState::Loaded;
      }
      return !m_BundleRequest || m_BundleRequest->isDone();
    }
    // A failed load counts as done, so that bundles depending on it are not held up forever.
    case LoadState::Loaded:
    case LoadState::LoadError:
      return true;
    default:
      return !m_BundleRequest || m_BundleRequest->isDone();
  }
}

float BundleOperation::progress() { return m_BundleRequest ? m_BundleRequest->progress() : 0.0f; }

// Each dependency asked is also driven forward, as IsDone changes state. The loop stops at the
// first unfinished one; those after it still advance through their own entries in
// s_BundleRequests.
bool BundleOperation::AreAllDependenciesDone() {
  for (const auto& dependency : dependencies) {
    if (!dependency->IsDone()) return false;
  }
  return true;
}

void BundleOperation::RealLoadNow() {
  const std::string name = BundleManager::GetAssetBundleName(url);
  if (auto* log = fw::Log::Debug()) log->Put("LoadAssetAsync {0}", name);
  std::shared_ptr<AssetBundleCreateRequest> request = BundleManager::AcquireFile(name);
  if (!request) {
    SetError(" LoadFromFile failed. url=" + url);
    loadState = LoadState::LoadError;
    return;
  }
  m_BundleRequest = request;
  // The name is kept because Init may replace the manifest before Unload: the file released must
  // be the one acquired, not whatever url maps to by then.
  fileName_ = name;
  holdsFile_ = true;
  // The request can outlive this operation, in the cache or with another holder, so its callback
  // must neither keep the operation alive nor touch a destroyed one.
  std::weak_ptr<AssetOperation> weak = weak_from_this();
  request->AddCompleted([weak](AssetBundleCreateRequest&) {
    if (auto self = weak.lock()) static_cast<BundleOperation&>(*self).OnCompleted();
  });
  if (request->isDone()) {
    bundle_ = request->assetBundle();
    if (bundle_ == nullptr) {
      // A file that failed at once fails the same as one that failed later.
      SetError(fw::Format("unable to load assetBundle:{0}", url));
      LogError(fw::Format("Load Ab Error {0}", name));
    }
    loadState = LoadState::Loaded;
  } else {
    loadState = LoadState::LoadAssetBundle;
  }
}

// May run twice on one operation, for instance when a callback calls Clear during UpdateBundles.
// Clearing holdsFile_ before the release makes the second run leave the holder count alone.
void BundleOperation::Unload() {
  m_BundleRequest.reset();
  bundle_ = nullptr;
  loadState = LoadState::Unload;
  if (holdsFile_) {
    holdsFile_ = false;
    BundleManager::ReleaseFile(fileName_);
  }
}

// ---- BundleManager ----

bool BundleManager::Init(const std::string& path) {
  if (!s_settingsRead) {
    s_settingsRead = true;
    k_AssetBundleDelay = AppServices::Get().GetInt(0, "AssetBundleDelay");
  }
  const std::string resolved = PathManager::GetBundlePath(path);
  std::error_code ec;
  if (resolved.empty() || !std::filesystem::is_regular_file(resolved, ec)) return false;
  try {
    // The new manifest is read completely before the assignment. The assignment frees the old
    // records, so a BundleInfo pointer obtained earlier must not be used after it.
    s_manifest = BundleManifest::ReadMainfest(resolved);
  } catch (const ManifestError& error) {
    // The manifest in use stays: a broken download must not empty the map.
    LogError(fw::Format("BundleManager.Init {0} failed: {1}", resolved, error.what()));
    return false;
  }
  return true;
}

bool BundleManager::HasAsset(std::string_view path) { return s_manifest && s_manifest->Get(path) != nullptr; }

std::string BundleManager::IsAssetBundleExistWithName(std::string_view path) {
  const BundleInfo* info = s_manifest ? s_manifest->Get(path) : nullptr;
  return info && info->path ? *info->path : std::string();
}

// A record without a path gives an empty name and no substitute. The substitute is looked up
// directly, not through this method, so a missing substitute cannot recurse.
std::string BundleManager::GetAssetBundleName(std::string_view path) {
  if (auto* log = fw::Log::Debug()) log->Put("GetAssetBundleName {0}", path);
  if (const BundleInfo* info = s_manifest ? s_manifest->Get(path) : nullptr) return info->path.value_or("");
  platform::engine::Debug::LogError("BundleInfo isn't exist. path:" + std::string(path));
  if (EndsWith(path, ".png") && s_manifest) {
    const std::string substitute = AppServices::Get().GetString(kMissPngDefault, "MissPngDefaultFile");
    if (const BundleInfo* info = s_manifest->Get(substitute)) return info->path.value_or("");
  }
  return {};
}

std::shared_ptr<BundleOperation> BundleManager::Find(std::string_view key) {
  auto found = s_Bundles.find(key);
  return found == s_Bundles.end() ? nullptr : found->second;
}

// Each non-null result carries one reference that the caller gives back with UnloadBundle. Two
// bundles that share a dependency get the same operation, retained twice.
std::shared_ptr<BundleOperation> BundleManager::LoadBundle(const std::string& key) {
  if (key.empty()) return nullptr;
  if (auto existing = Find(key)) {
    existing->Retain();
    return existing;
  }
  // With A needing B and B needing A, A is not yet in s_Bundles when B asks for it, but it is in
  // s_creating. The log shows "A -> B -> A", B gets null and loads without A.
  if (std::find(s_creating.begin(), s_creating.end(), key) != s_creating.end()) {
    std::string chain;
    for (const std::string& link : s_creating) chain += link + " -> ";
    LogError("bundle dependency cycle left out: " + chain + key);
    return nullptr;
  }
  auto operation = std::make_shared<BundleOperation>();
  operation->url = key;
  operation->Retain();
  s_creating.push_back(key);
  LoadDependencies(*operation, key);
  s_creating.pop_back();
  if (k_MaxBundleLoadPerframe > 0) s_Bundles2Load.push_back(operation);
  s_Bundles.emplace(key, operation);
  // Added after LoadDependencies has run, so newly created dependencies stand earlier in the list
  // and are polled first in a frame.
  s_BundleRequests.push_back(operation);
  return operation;
}

void BundleManager::LoadDependencies(BundleOperation& operation, const std::string& key) {
  const std::vector<std::string>* deps = nullptr;
  if (!s_manifest || !s_manifest->TryGetDeps(key, deps)) return;
  // Copied: a load below may not touch the manifest, but the list is small.
  const std::vector<std::string> keys = *deps;
  for (const std::string& dependency : keys) {
    // Null means a cycle or an empty key; that dependency is skipped. The others hold a reference
    // until UnloadDependencies.
    if (auto loaded = LoadBundle(dependency)) operation.dependencies.push_back(std::move(loaded));
  }
}

void BundleManager::UnloadDependencies(BundleOperation& operation) {
  // The list is emptied before the releases, so a second call finds nothing to release twice.
  auto dependencies = std::move(operation.dependencies);
  operation.dependencies.clear();
  for (const auto& dependency : dependencies) dependency->Release();
}

std::shared_ptr<AssetBundleCreateRequest> BundleManager::GetAssetBundleCreateRequest(const std::string& name) {
  // Held across both lookup and load start, so two threads asking for one file cannot start it
  // twice. A null request is not cached, and the next call tries again.
  std::lock_guard lock(s_requestLock);
  auto found = s_LoadedBundles.find(name);
  if (found != s_LoadedBundles.end()) return found->second.request;
  auto request = platform::engine::AssetBundle::LoadFromFileAsync(PathManager::GetBundlePath(name));
  if (request) s_LoadedBundles.emplace(name, CachedFile{request, 0});
  return request;
}

void BundleManager::SetAssetBundleCreateRequest(const std::string& name,
                                                std::shared_ptr<AssetBundleCreateRequest> request) {
  std::lock_guard lock(s_requestLock);
  // A name already cached keeps its request, as emplace does not overwrite. With zero holders the
  // entry stays until an operation acquires and releases it, or until Clear.
  if (request) s_LoadedBundles.emplace(name, CachedFile{std::move(request), 0});
}

bool BundleManager::IsRequestCached(const std::string& name) {
  std::lock_guard lock(s_requestLock);
  return s_LoadedBundles.contains(name);
}

std::shared_ptr<AssetBundleCreateRequest> BundleManager::AcquireFile(const std::string& name) {
  // Called before locking, because it takes the same non-recursive mutex. The entry may change in
  // between, hence the comparison of requests before counting.
  auto request = GetAssetBundleCreateRequest(name);
  std::lock_guard lock(s_requestLock);
  auto found = s_LoadedBundles.find(name);
  if (found != s_LoadedBundles.end() && found->second.request == request) ++found->second.holders;
  return request;
}

void BundleManager::ReleaseFile(const std::string& name) {
  std::shared_ptr<AssetBundleCreateRequest> last;
  {
    std::lock_guard lock(s_requestLock);
    auto found = s_LoadedBundles.find(name);
    // With two holders the first release goes from 2 to 1 and returns; the second reaches 0 and
    // drops the entry. A name no longer cached is ignored.
    if (found == s_LoadedBundles.end() || --found->second.holders > 0) return;
    last = std::move(found->second.request);
    s_LoadedBundles.erase(found);
  }
  // Done outside the lock, so other threads do not wait on the cache while the engine unloads.
  last->UnloadBundle(true);
}

// The caller must hold its own pointer to the operation, as erasing the map entry may drop
// another. The identity test spares a newer operation registered under the same key.
void BundleManager::UnloadOperation(BundleOperation& operation) {
  auto found = s_Bundles.find(operation.url);
  if (found != s_Bundles.end() && found->second.get() == &operation) s_Bundles.erase(found);
  UnloadDependencies(operation);
  operation.Unload();
}

void BundleManager::UpdateBundles() {
  if (k_MaxBundleLoadPerframe > 0) {
    const auto limit = static_cast<std::size_t>(k_MaxBundleLoadPerframe);
    if (!s_Bundles2Load.empty() && s_BundlesByLoading.size() < limit) {
      std::size_t index = 0;
      // With a limit of 64, 60 loading and 10 queued in Init, four are admitted and six wait.
      // Erasing keeps index at 0; an entry in another state is stepped over.
      while (s_BundlesByLoading.size() < limit && index < std::min(limit - s_BundlesByLoading.size(), s_Bundles2Load.size())) {
        std::shared_ptr<BundleOperation> operation = s_Bundles2Load[index];
        if (operation->loadState != LoadState::Init) {
          ++index;
          continue;
        }
        operation->Load();
        s_BundlesByLoading.push_back(std::move(operation));
        s_Bundles2Load.erase(s_Bundles2Load.begin() + static_cast<std::ptrdiff_t>(index));
      }
    }
    // Runs after admission, so a place freed here is filled on the next call at the earliest.
    std::erase_if(s_BundlesByLoading, [](const std::shared_ptr<BundleOperation>& operation) {
      return operation->loadState == LoadState::Loaded || operation->loadState == LoadState::Unload;
    });
  }

  // By index and with a held copy: a callback may load more (polled this
  // frame too) or Clear everything.
  for (std::size_t i = 0; i < s_BundleRequests.size(); ++i) {
    if (s_BundleRequests[i]->isCompleted) continue;
    std::shared_ptr<BundleOperation> operation = s_BundleRequests[i];
    if (operation->Update()) continue;
    if (operation->RefCount() > 0) continue;
    s_UnusedBundles.push_back(std::move(operation));
  }
  if (s_UnusedBundles.empty()) return;
  // The local list keeps the operations alive while UnloadOperation removes them from s_Bundles.
  auto unused = std::move(s_UnusedBundles);
  s_UnusedBundles.clear();
  for (const auto& operation : unused) UnloadOperation(*operation);
  // Unloaded operations leave the registry's lists.
  auto gone = [](const std::shared_ptr<BundleOperation>& operation) { return operation->loadState == LoadState::Unload; };
  std::erase_if(s_BundleRequests, gone);
  std::erase_if(s_Bundles2Load, gone);
  std::erase_if(s_BundlesByLoading, gone);
}

void BundleManager::Clear() {
  // Emptied first, so an UpdateBundles loop that led here through a callback sees size zero and
  // ends. Operations still referenced are unloaded too; their holders keep an object without a
  // bundle.
  auto all = std::move(s_BundleRequests);
  s_BundleRequests.clear();
  for (const auto& operation : all) UnloadOperation(*operation);
  s_Bundles.clear();
  s_UnusedBundles.clear();
  s_Bundles2Load.clear();
  s_BundlesByLoading.clear();
  std::unordered_map<std::string, CachedFile> cached;
  {
    std::lock_guard lock(s_requestLock);
    cached.swap(s_LoadedBundles);
  }
  // Files cached without a holder (loaded ahead at start-up) close as well.
  for (auto& [name, file] : cached) file.request->UnloadBundle(true);
}

void BundleManager::ResetForTests() {
  Clear();
  s_manifest.reset();
  k_MaxBundleLoadPerframe = 64;
  k_AssetBundleDelay = 0;
  s_settingsRead = false;
}

}  // namespace res
