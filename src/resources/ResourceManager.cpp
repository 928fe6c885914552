#include "resources/ResourceManager.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Debug.h"

namespace res {
namespace {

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

bool BundleAssetOperation::AnyError() const {
  if (error()) return true;
  if (!bundle_) return false;
  if (bundle_->error()) return true;
  return std::any_of(bundle_->dependencies.begin(), bundle_->dependencies.end(),
                     [](const auto& dependency) { return dependency->error().has_value(); });
}

bool BundleAssetOperation::IsDone() {
  if (AnyError()) {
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
      std::weak_ptr<AssetOperation> weak = weak_from_this();
      loadState = LoadState::LoadAsset;
      _request->AddCompleted([weak](platform::engine::AssetBundleRequest& request) {
        auto self = weak.lock();
        if (!self || self->loadState != LoadState::LoadAsset) return;
        auto& operation = static_cast<BundleAssetOperation&>(*self);
        operation.asset_ = request.asset();
        operation.loadState = LoadState::Loaded;
      });
      return false;
    }
    case LoadState::Loaded:
      return _request && _request->progress() >= 1.0f && _request->isDone();
    default:
      return false;
  }
}

float BundleAssetOperation::progress() {
  if (!bundle_) return 0.0f;
  float sum = bundle_->progress();
  for (const auto& dependency : bundle_->dependencies) sum += dependency->progress();
  return sum / static_cast<float>(bundle_->dependencies.size() + 1);
}

void BundleAssetOperation::Unload() {
  _request.reset();
  loadState = LoadState::Unload;
  if (bundle_) {
    BundleManager::UnloadBundle(*bundle_);
    bundle_.reset();
  }
  asset_.reset();
}

// ---- ResourceManager ----

void ResourceManager::Initialize(const std::string& path, const std::function<void(bool)>& callback) {
  const bool read = BundleManager::Init(path);
  m_Inited = true;
  if (callback) callback(read);
}

std::shared_ptr<AssetOperation> ResourceManager::Find(std::string_view path) const {
  auto found = m_Assets.find(path);
  return found == m_Assets.end() ? nullptr : found->second;
}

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

void ResourceManager::UnloadOperation(AssetOperation& operation) {
  auto found = m_Assets.find(operation.url);
  if (found != m_Assets.end() && found->second.get() == &operation) m_Assets.erase(found);
  operation.Unload();
}

void ResourceManager::UpdateAssets() {
  for (std::size_t i = 0; i < m_AssetRequests.size(); ++i) {
    std::shared_ptr<AssetOperation> operation = m_AssetRequests[i];
    if (operation->isCompleted) {
      // A holder that joined a loaded operation is owed its completion; the
      // operation stays loaded.
      if (operation->delayOneFrameCallback) operation->Update();
      continue;
    }
    if (operation->Update() || operation->RefCount() > 0) continue;
    m_UnusedAssets.push_back(std::move(operation));
  }
  if (m_UnusedAssets.empty()) return;
  auto unused = std::move(m_UnusedAssets);
  m_UnusedAssets.clear();
  for (const auto& operation : unused) UnloadOperation(*operation);
  std::erase_if(m_AssetRequests, [](const auto& operation) { return operation->loadState == LoadState::Unload; });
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
  for (int id : ids) {
    auto found = std::find_if(m_UpdateDrivers.begin(), m_UpdateDrivers.end(),
                              [id](const ScheduledDriver& scheduled) { return scheduled.id == id; });
    if (found == m_UpdateDrivers.end()) continue;
    Driver driver = found->driver;
    try {
      driver();
    } catch (const std::exception& error) {
      platform::engine::Debug::LogError(std::string("ResourceManager update driver: ") + error.what());
    }
  }
}

void ResourceManager::Clear() {
  auto all = std::move(m_AssetRequests);
  m_AssetRequests.clear();
  for (const auto& operation : all) UnloadOperation(*operation);
  m_Assets.clear();
  m_UnusedAssets.clear();
}

}  // namespace res
