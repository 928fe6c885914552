// The entry point of the first-run copy: a component on the kept scene object
// "ResourceUnzipManager", whose child "ResourceUnzip" carries the copier. A
// boot step calls Instance()->Init and waits for its completion. Whether this
// start is the first after an install stays readable after the copier is gone.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "resources/AssetObject.h"
#include "resources/ResourceUnzip.h"

namespace res {

class ResourceUnzipManager : public platform::engine::Component {
 public:
  // The live manager, made (with its copier) when there is none. Null without
  // an engine.
  static ResourceUnzipManager* Instance();

  ~ResourceUnzipManager() override;

  // Records the asset clean-up interval. `searchPath` is not read.
  // `completed` runs once the copier has finished, after IsInited became
  // true; then the load statistics start.
  void Init(const std::vector<std::string>& searchPath, std::function<void()> completed);

  bool IsInited() const { return *inited_; }
  float assetGcTime() const { return assetGcTime_; }
  void SetIsInited(bool inited) { *inited_ = inited; }
  bool IsFirstInstall() const { return firstInstall_ && *firstInstall_; }
  // The copier while it lives.
  ResourceUnzip* resourceUnzip() const { return m_pResourceUnzip.Get(); }

  // By lower-cased asset path: the record's bundle path + ".ab", or its asset
  // name; "" when unknown.
  std::string GetAssetBundlePath(const std::string& path) const;
  std::string GetAssetName(const std::string& path) const;

 private:
  static inline ResourceUnzipManager* m_pInstance = nullptr;
  platform::engine::ObjectRef<ResourceUnzip> m_pResourceUnzip;
  std::unordered_map<std::string, ResourceAsset> m_resourceAssets;
  std::shared_ptr<bool> inited_ = std::make_shared<bool>(false);
  std::shared_ptr<const bool> firstInstall_;
  // Seconds between asset clean-ups, recorded by Init; no clean-up reads it yet.
  float assetGcTime_ = 0;
};

}  // namespace res

FW_TYPE_KEY(res::ResourceUnzipManager, "ResourceUnzipManager");
