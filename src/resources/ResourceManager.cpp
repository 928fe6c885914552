/*
 * Loads assets and scenes through operations that are polled once a frame. A request makes an
 * operation, retains it for the caller and starts its bundle load; the poll then moves loadState
 * forward through IsDone. Asset operations are shared by path through m_Assets, while a scene
 * request gets a new one. Failures are stored with SetError and count as done, so a broken load
 * does not stay pending. Callbacks may change the lists during a frame, so the loops go by index
 * or id and hold copies.
 */
#include "resources/ResourceManager.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Debug.h"
#include "resources/ResourceEvents.h"
#include "resources/ResourceStatistics.h"

namespace res {
namespace {

// "ui/icons/gold.png" gives "gold.png"; a path ending in a slash gives an empty view. The result
// points into the caller's text and must not outlive it.
std::string_view LastSegment(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- BundleAssetOperation ----

void BundleAssetOperation::Load() {
  bundle_ = BundleManager::LoadBundleAsync(url);
  loadState = LoadState::PreloadAssetBundle;
}

// A missing bundle is no error here; IsDone reports that itself in its first state.
bool BundleAssetOperation::AnyError() const {
  if (error()) return true;
  if (!bundle_) return false;
  if (bundle_->error()) return true;
  return std::any_of(bundle_->dependencies.begin(), bundle_->dependencies.end(),
                     [](const auto& dependency) { return dependency->error().has_value(); });
}

// Takes at most one step per call. With the bundles already loaded, one poll moves to
// LoadAssetBundle, the next starts the asset request, and a later one answers true after the
// completion callback has set Loaded.
bool BundleAssetOperation::IsDone() {
  if (AnyError()) {
    // Copied only while the operation has no error of its own, so the first one recorded is kept.
    if (!error() && bundle_ && bundle_->error()) SetError(bundle_->error());
    return true;
  }
  switch (loadState) {
    case LoadState::PreloadAssetBundle:
      if (!bundle_) {
        SetError("assetBundle == null");
        return true;
      }
      if (bundle_->IsDone() && bundle_->AreAllDependenciesDone()) loadState = LoadState::LoadAssetBundle;
      return false;
    case LoadState::LoadAssetBundle: {
      platform::engine::AssetBundle* assetBundle = bundle_ ? bundle_->assetBundle() : nullptr;
      if (assetBundle == nullptr) {
        SetError("assetBundle == null");
        return true;
      }
      _request = assetBundle->LoadAssetAsync(LastSegment(url), assetType);
      // The operation owns the request, so a callback holding the operation strongly would tie the
      // two into a cycle. The weak pointer also lets a completion arrive after the operation is
      // gone.
      std::weak_ptr<AssetOperation> weak = weak_from_this();
      // Must be set before the callback is added: the callback ignores any other state, so a
      // completion delivered at once would be lost.
      loadState = LoadState::LoadAsset;
      _request->AddCompleted([weak](platform::engine::AssetBundleRequest& request) {
        auto self = weak.lock();
        // An Unload during the request has changed the state, and its late result is dropped here
        // instead of reviving the operation.
        if (!self || self->loadState != LoadState::LoadAsset) return;
        auto& operation = static_cast<BundleAssetOperation&>(*self);
        operation.asset_ = request.asset();
        operation.loadState = LoadState::Loaded;
        if (operation.asset_) {
          ResourceEvents<std::string>::DispatchMessage(EventType::ResourceStatistics_Load, operation.url);
        }
      });
      return false;
    }
    case LoadState::Loaded:
      return _request && _request->progress() >= 1.0f && _request->isDone();
    // LoadAsset ends up here: the operation is pending until the completion callback moves it on.
    default:
      return false;
  }
}

// The mean over the bundle and its dependencies, all weighing the same: a bundle at 0.5 with one
// dependency at 1.0 gives 1.5 / 2 = 0.75. The added 1 also keeps the divisor above zero.
float BundleAssetOperation::progress() {
  if (!bundle_) return 0.0f;
  float sum = bundle_->progress();
  for (const auto& dependency : bundle_->dependencies) sum += dependency->progress();
  return sum / static_cast<float>(bundle_->dependencies.size() + 1);
}

// The state changes before the bundle is given back, so a completion from here on is ignored.
// Clearing bundle_ keeps a second call from giving the same bundle back twice.
void BundleAssetOperation::Unload() {
  _request.reset();
  loadState = LoadState::Unload;
  if (bundle_) {
    BundleManager::UnloadBundle(*bundle_);
    bundle_.reset();
  }
  asset_.reset();
}

// ---- SceneAssetOperation ----

namespace {

// Cuts at the last dot only: "levels/boss.v2.unity" gives "boss.v2".
std::string SceneNameOf(std::string_view path) {
  std::string_view file = LastSegment(path);
  const std::size_t dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

}  // namespace

// SceneName is derived in the initializer list, before the body moves path into url and leaves it
// unspecified.
SceneAssetOperation::SceneAssetOperation(std::string path, Mode mode, Physics physics, bool autoLoad,
                                         std::function<void()> callback)
    : loadSceneMode(mode), physicsMode(physics), autoLoad(autoLoad), m_callback(std::move(callback)),
      SceneName(SceneNameOf(path)) {
  url = std::move(path);
}

// A missing engine and a refused load end the same way: m_Request stays null and the error is set.
// Callers must check for this before PollSceneLoad, which uses m_Request unchecked.
bool SceneAssetOperation::StartSceneLoad() {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  m_Request = engine ? engine->LoadSceneAsync(SceneName, loadSceneMode, physicsMode) : nullptr;
  if (!m_Request) {
    SetError("unable to load scene:" + SceneName);
    return false;
  }
  m_Request->allowSceneActivation = false;
  return true;
}

bool SceneAssetOperation::PollSceneLoad() {
  if (m_Request->progress >= 0.9f && autoLoad) m_Request->allowSceneActivation = true;
  return m_Request->isDone;
}

bool SceneAssetOperation::InvalidState() {
  // Nothing may leave the per-frame poll: the operation ends with an error.
  SetError("invalid state " + std::to_string(static_cast<int>(loadState)) + " of scene operation " + url);
  return true;
}

// The loaded check goes by SceneName, while the engine is handed the form the caller passed.
// Scenes loaded in another mode than Additive are left alone.
void SceneAssetOperation::UnloadAddedScene(std::string_view pathOrName) {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (engine == nullptr || loadSceneMode != Mode::Additive) return;
  if (engine->GetSceneByName(SceneName) != nullptr) engine->UnloadSceneAsync(pathOrName);
}

void SceneAssetOperation::Load() {
  loadState = LoadState::LoadAsset;
  StartSceneLoad();
}

bool SceneAssetOperation::IsDone() {
  switch (loadState) {
    case LoadState::LoadAssetBundle:
    case LoadState::LoadAsset:
    case LoadState::Unload:
      // No request means StartSceneLoad failed and has already set the error, so the operation
      // counts as done.
      if (!m_Request) return true;
      if (!PollSceneLoad()) return false;
      // An unloaded operation must not go back to Loaded when its engine load finishes later.
      if (loadState == LoadState::Unload) return true;
      loadState = LoadState::Loaded;
      return true;
    case LoadState::Loaded:
      return true;
    default:
      return InvalidState();
  }
}

float SceneAssetOperation::progress() { return RequestProgress(); }

void SceneAssetOperation::Unload() {
  loadState = LoadState::Unload;
  UnloadAddedScene(SceneName);
}

// Needs a started request: before that it does nothing, and StartSceneLoad sets the flag to false
// in any case.
void SceneAssetOperation::Show() {
  if (!autoLoad && m_Request) m_Request->allowSceneActivation = true;
}

// ---- BundleSceneAssetOperation ----

void BundleSceneAssetOperation::Load() {
  bundle_ = BundleManager::LoadBundleAsync(url);
  loadState = LoadState::LoadAssetBundle;
}

// Errors are looked at before completion, so a failed dependency ends the operation without
// waiting for the other bundles. The scene load starts only once the bundle and its dependencies
// are all done, and is first polled in that same call.
bool BundleSceneAssetOperation::IsDone() {
  switch (loadState) {
    case LoadState::LoadAssetBundle: {
      if (!bundle_ || bundle_->error()) {
        SetError(bundle_ ? bundle_->error() : std::optional<std::string>("assetBundle == null"));
        return true;
      }
      for (const auto& dependency : bundle_->dependencies) {
        if (dependency->error()) {
          SetError(dependency->error());
          return true;
        }
      }
      if (!bundle_->IsDone()) return false;
      for (const auto& dependency : bundle_->dependencies) {
        if (!dependency->IsDone()) return false;
      }
      // Done may have come with the error of a file that failed.
      if (bundle_->error()) {
        SetError(bundle_->error());
        return true;
      }
      if (!StartSceneLoad()) return true;
      loadState = LoadState::LoadAsset;
      [[fallthrough]];
    }
    case LoadState::LoadAsset:
      if (!PollSceneLoad()) return false;
      loadState = LoadState::Loaded;
      return true;
    case LoadState::Unload:
      return false;
    case LoadState::Loaded:
      return true;
    default:
      return InvalidState();
  }
}

// Bundles make up 0.3 of the total and the engine's load 0.7. With the bundles at 1.0 and the
// scene at 0.5 that is 0.3 + 0.35 = 0.65. Without a bundle the scene's share alone is the result.
float BundleSceneAssetOperation::progress() {
  if (!bundle_) return RequestProgress();
  float sum = bundle_->progress();
  for (const auto& dependency : bundle_->dependencies) sum += dependency->progress();
  const float bundles = sum / static_cast<float>(bundle_->dependencies.size() + 1);
  return 0.3f * bundles + 0.7f * RequestProgress();
}

void BundleSceneAssetOperation::Unload() {
  if (bundle_) {
    BundleManager::UnloadBundle(*bundle_);
    bundle_.reset();
  }
  loadState = LoadState::Unload;
  UnloadAddedScene(url);
}

// ---- ResourceManager ----

std::shared_ptr<SceneAssetOperation> ResourceManager::LoadSceneAsync(const std::string& path,
                                                                     platform::engine::LoadSceneMode loadSceneMode,
                                                                     platform::engine::LocalPhysicsMode physicsMode,
                                                                     bool autoLoad) {
  auto operation = std::make_shared<BundleSceneAssetOperation>(path, loadSceneMode, physicsMode, autoLoad, nullptr);
  // This count belongs to the caller, who gives it back through UnloadScene.
  operation->Retain();
  operation->Load();
  m_Scenes.push_back(operation);
  return operation;
}


void ResourceManager::Initialize(const std::string& path, const std::function<void(bool)>& callback) {
  // The statistics start with the first manifest read; a reload must not add
  // their handlers again.
  static bool statisticsStarted = false;
  if (!statisticsStarted) {
    // Set before the attempt, so an Init that throws is logged once and not tried again by a later
    // Initialize.
    statisticsStarted = true;
    try {
      ResourceStatistics::Init();
    } catch (const std::exception& error) {
      platform::engine::Debug::LogError(std::string("ResourceStatistics.Init: ") + error.what());
    }
  }
  const bool read = BundleManager::Init(path);
  m_Inited = true;
  if (callback) callback(read);
}

std::shared_ptr<AssetOperation> ResourceManager::Find(std::string_view path) const {
  auto found = m_Assets.find(path);
  return found == m_Assets.end() ? nullptr : found->second;
}

// Returns null for an empty path; otherwise each call adds one count, to be paired with
// UnloadAsset. The path alone is the key, so type matters only to the call that creates the
// operation.
std::shared_ptr<AssetOperation> ResourceManager::LoadAssetAsync(const std::string& path, const std::string& type) {
  if (path.empty()) return nullptr;
  if (auto existing = Find(path)) {
    existing->Retain();
    existing->DelayAsync();
    return existing;
  }
  auto operation = std::make_shared<BundleAssetOperation>();
  operation->url = path;
  operation->assetType = type;
  operation->Retain();
  m_Assets.emplace(path, operation);
  m_AssetRequests.push_back(operation);
  operation->Load();
  return operation;
}

int ResourceManager::ScheduleUpdate(Driver driver) {
  const int id = nextDriverId_++;
  m_UpdateDrivers.push_back({id, std::move(driver)});
  return id;
}

void ResourceManager::UnscheduleUpdate(int id) {
  std::erase_if(m_UpdateDrivers, [id](const ScheduledDriver& scheduled) { return scheduled.id == id; });
}

// The entry goes only if it still refers to this very operation; a newer one under the same path
// stays findable.
void ResourceManager::UnloadOperation(AssetOperation& operation) {
  auto found = m_Assets.find(operation.url);
  if (found != m_Assets.end() && found->second.get() == &operation) m_Assets.erase(found);
  operation.Unload();
}

void ResourceManager::UpdateAssets() {
  for (std::size_t i = 0; i < m_AssetRequests.size(); ++i) {
    // Completed ones are most of the list: they are passed over without
    // touching their counts.
    if (m_AssetRequests[i]->isCompleted && !m_AssetRequests[i]->delayOneFrameCallback) continue;
    std::shared_ptr<AssetOperation> operation = m_AssetRequests[i];
    if (operation->isCompleted) {
      // A holder that joined a loaded operation is owed its completion; the
      // operation stays loaded.
      operation->Update();
      continue;
    }
    // Update answers true while the operation is still pending. The count is read after it, so a
    // release made during completion already counts.
    if (operation->Update() || operation->RefCount() > 0) continue;
    m_UnusedAssets.push_back(std::move(operation));
  }
  if (!m_UnusedAssets.empty()) {
    // Unloading waits until the loop is over, so no erase shifts the indexes it is using.
    auto unused = std::move(m_UnusedAssets);
    m_UnusedAssets.clear();
    for (const auto& operation : unused) UnloadOperation(*operation);
    std::erase_if(m_AssetRequests, [](const auto& operation) { return operation->loadState == LoadState::Unload; });
  }
  // By index with a held copy: a callback may start another scene load.
  for (std::size_t i = 0; i < m_Scenes.size();) {
    std::shared_ptr<SceneAssetOperation> operation = m_Scenes[i];
    if (operation->isCompleted || operation->Update() || operation->RefCount() > 0) {
      ++i;
      continue;
    }
    // Searched again because Update may have changed the list and i may be out of date. The index
    // is not advanced: with A, B, C and B removed at 1, C is next at 1.
    auto at = std::find(m_Scenes.begin(), m_Scenes.end(), operation);
    if (at != m_Scenes.end()) m_Scenes.erase(at);
    operation->Unload();
  }
}

void ResourceManager::Update() {
  if (!m_Inited) return;
  // Nothing may leave the frame: a failing step is logged and the rest runs.
  try {
    UpdateAssets();
  } catch (const std::exception& error) {
    platform::engine::Debug::LogError(std::string("ResourceManager.UpdateAssets: ") + error.what());
  }
  try {
    BundleManager::UpdateBundles();
  } catch (const std::exception& error) {
    platform::engine::Debug::LogError(std::string("BundleManager.UpdateBundles: ") + error.what());
  }
  // By id, so that a driver may unschedule itself or another one.
  std::vector<int> ids;
  ids.reserve(m_UpdateDrivers.size());
  for (const auto& scheduled : m_UpdateDrivers) ids.push_back(scheduled.id);
  // Ids were gathered beforehand, so a driver scheduled during this pass first runs in the next
  // frame, and one unscheduled by an earlier driver is skipped.
  for (int id : ids) {
    auto found = std::find_if(m_UpdateDrivers.begin(), m_UpdateDrivers.end(),
                              [id](const ScheduledDriver& scheduled) { return scheduled.id == id; });
    if (found == m_UpdateDrivers.end()) continue;
    // A copy, since a driver that unschedules itself destroys the stored function while it runs.
    Driver driver = found->driver;
    try {
      driver();
    } catch (const std::exception& error) {
      platform::engine::Debug::LogError(std::string("ResourceManager update driver: ") + error.what());
    }
  }
}

void ResourceManager::OnApplicationQuit() {
  try {
    ResourceStatistics::WriteToDisk();
  } catch (const std::exception& error) {
    platform::engine::Debug::LogError(std::string("ResourceStatistics.WriteToDisk: ") + error.what());
  }
}

// Unloads everything whatever its reference count, including operations that callers still hold.
// Update drivers and the initialized flag are kept.
void ResourceManager::Clear() {
  auto all = std::move(m_AssetRequests);
  m_AssetRequests.clear();
  for (const auto& operation : all) UnloadOperation(*operation);
  m_Assets.clear();
  m_UnusedAssets.clear();
  while (!m_Scenes.empty()) {
    // Taken off the list before Unload, with the front read anew each turn, so changes to the list
    // during Unload do no harm.
    std::shared_ptr<SceneAssetOperation> operation = m_Scenes.front();
    m_Scenes.erase(m_Scenes.begin());
    operation->Unload();
  }
}

}  // namespace res
