// Shaders out of the one shader bundle ("Assets/ResourcesAb/Shader"): loaded
// once through the resource manager, indexed by shader name (the first of a
// name wins), and the variant collections the bundle's warm-up manifest names,
// which the boot's shader step warms one per frame. Warming marks and counts
// (see platform/engine/Shader.h). A shader bundle that fails to load leaves
// the manager not ready and marks it failed, so that the boot does not wait
// for ever. One process-wide instance; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/data/ClassRegistry.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Shader.h"
#include "resources/AssetOperation.h"

namespace res {

template <class T>
class ResLoader;

// The designer's warm-up list: asset names of variant collections in the
// shader bundle. SplitUnit is authored and read by nothing.
struct SVCWarmUpManifest final : platform::engine::BundleAsset, fw::JsonSerializable {
  static constexpr const char* kKind = "SVCWarmUpManifest";
  std::int32_t SplitUnit = 0;
  std::vector<std::string> SVCList;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("SplitUnit", self.SplitUnit);
    v("SVCList", self.SVCList);
  }
};

// Registers the data assets the resources read out of bundles (".asset"
// entries, the authored-data form naming their class in "$type") and the
// bundles' decoder for them. Idempotent.
void RegisterBundleAssetKinds();

// Ids of the global shader properties presentation code sets, taken once.
struct ShaderPropertyDef {
  int GlobalBrightness;
  int GlobalPointLightPos01;
  int GlobalPointLightColor01;
  int GlobalPointLightIntensity;
  int GlobalPointLightRange;
  int GlobalPointLightGradient;
  int GlobalQXNShadowProjMatrix;
  int GlobalQXNShadowInfo;
  int GlobalQXNShadowColor;
  int GlobalLightInReduce;
  static const ShaderPropertyDef& Get();
};

class ShaderManager {
 public:
  using Shader = platform::engine::Shader;
  using Collection = platform::engine::ShaderVariantCollection;
  static constexpr const char* kShaderBundlePath = "Assets/ResourcesAb/Shader";
  static constexpr const char* kManifestAsset = "Assets/ResourcesAb/Shader/SVCWarmUpManifest.asset";

  static ShaderManager& Instance();

  // Starts the load of the shader bundle; a load already running is not
  // started twice. Other holders of the bundle's operation keep their
  // callbacks.
  void LoadAll();
  void Init() { LoadAll(); }
  void TryLoad() { LoadAll(); }
  bool IsReady() const { return loadShader && loadManifest; }
  // The shader bundle could not be loaded; cleared by Clear.
  bool failed() const { return failed_; }

  std::shared_ptr<Shader> GetShaderByName(std::string_view shaderName) const;
  // Null before a load.
  const std::vector<std::shared_ptr<Shader>>* GetAllShaders() const { return shaders_ ? &*shaders_ : nullptr; }
  // Null before a manifest was read.
  const std::vector<std::string>* GetSVCList() const { return svcList ? &*svcList : nullptr; }
  void WarmUpSVC(const std::string& svcfile);
  void InitManifest();
  void ShaderCallBack(const std::vector<std::shared_ptr<Shader>>& shaders);
  // Forgets the index and the warm-up list; the collections and the shader
  // array stay. LoadAll may run again.
  void Clear();

  bool loadShader = false;
  bool loadManifest = false;
  std::string shaderAssetBundlePath = kShaderBundlePath;
  // A copy of the manifest's list, so that Clear leaves the asset whole.
  std::optional<std::vector<std::string>> svcList;

  // Tests: a fresh manager.
  static void ResetForTests();

 private:
  ShaderManager();
  void OnShaderBundle(AssetOperation& operation);

  std::unordered_map<std::string, std::shared_ptr<Shader>> shaderDic;
  std::unordered_map<std::string, std::shared_ptr<Collection>> svcDic;
  std::optional<std::vector<std::shared_ptr<Shader>>> shaders_;
  std::shared_ptr<AssetOperation> operation_;
  bool loading_ = false;
  bool failed_ = false;
  std::shared_ptr<ResLoader<SVCWarmUpManifest>> manifestLoader_;
};

}  // namespace res
