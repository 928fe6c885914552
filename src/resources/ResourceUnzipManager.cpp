/*
 * Builds the copier under a scene object that is kept across scene loads, and passes its
 * completion on. Instance creates both; Init runs the copier or, once that is gone, reports
 * completion at once, and then starts the statistics. The inited and first-install flags are
 * shared booleans, so they can be used after the object that set them up has died.
 */
#include "resources/ResourceUnzipManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine/GameObject.h"
#include "resources/ResourceConfig.h"
#include "resources/ResourceStatistics.h"

namespace res {
namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

ResourceUnzipManager* ResourceUnzipManager::Instance() {
  if (m_pInstance && !m_pInstance->IsDestroyed()) return m_pInstance;
  auto* object = platform::engine::GameObject::Create("ResourceUnzipManager");
  if (!object) return nullptr;
  auto* manager = object->AddComponent<ResourceUnzipManager>();
  platform::engine::Object::KeepOnLoad(object);
  auto* child = platform::engine::GameObject::Create("ResourceUnzip");
  child->SetParent(object);
  ResourceUnzip* unzip = child->AddComponent<ResourceUnzip>();
  manager->m_pResourceUnzip = unzip;
  // Shared with the copier's run, so it can still turn true later, when the version file is looked
  // for.
  manager->firstInstall_ = unzip->FirstInstallFlag();
  *manager->inited_ = false;
  m_pInstance = manager;
  return manager;
}

ResourceUnzipManager::~ResourceUnzipManager() {
  // A destroyed manager may be freed after its replacement was made; the test keeps it from
  // clearing the new pointer.
  if (m_pInstance == this) m_pInstance = nullptr;
}

void ResourceUnzipManager::Init(const std::vector<std::string>& /*searchPath*/, std::function<void()> completed) {
  assetGcTime_ = ResourceConfig::ASSET_GC_TIME;
  auto finished = [inited = inited_, completed = std::move(completed)] {
    *inited = true;
    if (completed) completed();
  };
  // The copier runs once; a later Init finds it gone and has nothing to wait for.
  ResourceUnzip* unzip = m_pResourceUnzip.Get();
  if (unzip && !unzip->IsDestroyed()) {
    // The lambda holds what it needs: the manager may be gone when the copier finishes.
    unzip->Init(std::move(finished));
  } else {
    finished();
  }
  ResourceStatistics::Init();
}

std::string ResourceUnzipManager::GetAssetBundlePath(const std::string& path) const {
  auto found = m_resourceAssets.find(Lower(path));
  return found == m_resourceAssets.end() ? std::string() : found->second.assetbundlePath + ".ab";
}

std::string ResourceUnzipManager::GetAssetName(const std::string& path) const {
  auto found = m_resourceAssets.find(Lower(path));
  return found == m_resourceAssets.end() ? std::string() : found->second.assetName;
}

}  // namespace res
