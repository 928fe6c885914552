/*
 * Starts an asynchronous bundle load and turns its result into lookup tables for shaders and
 * variant collections. LoadAll obtains the operation; OnShaderBundle, reached through the
 * completion callback or called directly, fills the tables and then raises the two flags behind
 * IsReady. The loading_ flag decides which completion counts: the first clears it and a repeated
 * one is dropped. Data assets in bundles become objects through a decoder that the manager's
 * constructor installs, so it is in place before LoadAll can run.
 */
#include "resources/ShaderManager.h"

#include "framework/data/AssetReader.h"
#include "framework/text/Log.h"
#include "resources/ResLoader.h"
#include "resources/ResourceManager.h"

namespace res {
namespace {

using platform::engine::BundleAsset;

std::unique_ptr<ShaderManager>& Slot() {
  static std::unique_ptr<ShaderManager> instance;
  return instance;
}

// Gives the part after the last slash, so "Shader/a.asset" becomes "a.asset"; an entry without a
// slash comes back whole.
std::string FileName(std::string_view entry) {
  const std::size_t slash = entry.find_last_of('/');
  return std::string(slash == std::string_view::npos ? entry : entry.substr(slash + 1));
}

}  // namespace

void RegisterBundleAssetKinds() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!fw::ClassRegistry::Find(SVCWarmUpManifest::kKind)) {
    fw::ClassRegistry::Register<SVCWarmUpManifest>(SVCWarmUpManifest::kKind);
  }
  platform::engine::AssetBundle::SetAssetDecoder(
      [](std::string_view entry, std::vector<std::uint8_t> bytes) -> std::shared_ptr<BundleAsset> {
        // The text is a copy, so the bytes are still whole when they are moved into the asset
        // below.
        const std::string text(bytes.begin(), bytes.end());
        fw::AssetReadResult read = fw::AssetReader::Read(entry, text, nullptr);
        // Null both when the read gave no asset and when its class is not a BundleAsset; either
        // way the entry decodes to null.
        auto asset = std::dynamic_pointer_cast<BundleAsset>(read.asset);
        if (!asset) return nullptr;
        // typeid on the dereferenced pointer names the object's dynamic class; a class the
        // registry does not know leaves the kind empty.
        const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(std::type_index(typeid(*read.asset)));
        asset->kind = info ? info->fullName : std::string();
        asset->name = FileName(entry);
        asset->bytes = std::move(bytes);
        return asset;
      });
}

const ShaderPropertyDef& ShaderPropertyDef::Get() {
  using platform::engine::Shader;
  // Filled by position: the order here must match the order of the struct's fields. All are ints,
  // so the compiler would accept two swapped ids.
  static const ShaderPropertyDef ids{
      Shader::PropertyToID("_GlobalBrightness"),         Shader::PropertyToID("_GlobalPointLightPos01"),
      Shader::PropertyToID("_GlobalPointLightColor01"),  Shader::PropertyToID("_GlobalPointLightIntensity"),
      Shader::PropertyToID("_GlobalPointLightRange"),    Shader::PropertyToID("_GlobalPointLightGradient"),
      Shader::PropertyToID("_GlobalQXNShadowProjMatrix"), Shader::PropertyToID("_GlobalQXNShadowInfo"),
      Shader::PropertyToID("_GlobalQXNShadowColor"),     Shader::PropertyToID("_GlobalLight_IN_Reduce"),
  };
  return ids;
}

ShaderManager::ShaderManager() { RegisterBundleAssetKinds(); }

ShaderManager& ShaderManager::Instance() {
  auto& slot = Slot();
  if (!slot) slot.reset(new ShaderManager());
  return *slot;
}

void ShaderManager::ResetForTests() { Slot().reset(); }

void ShaderManager::LoadAll() {
  if (loading_) return;
  std::shared_ptr<AssetOperation> operation =
      ResourceManager::Instance()->LoadAssetAsync(shaderAssetBundlePath, "AssetBundle");
  // loading_ is still false here, so a later LoadAll may try again.
  if (!operation) {
    failed_ = true;
    if (auto* log = fw::Log::Error()) log->Put("ShaderManager: no shader bundle address");
    return;
  }
  // Set before the callback is attached, because OnShaderBundle ignores a completion that finds it
  // false.
  loading_ = true;
  failed_ = false;
  operation_ = operation;
  // Chained: other holders of the shader bundle keep their callbacks.
  operation->AddCompleted([](AssetOperation& done) { ShaderManager::Instance().OnShaderBundle(done); });
  // A shared operation that ended before without owing a completion is not
  // polled again: take its result now.
  if (operation->isCompleted && !operation->delayOneFrameCallback) OnShaderBundle(*operation);
}

void ShaderManager::OnShaderBundle(AssetOperation& operation) {
  // Drops a second completion of the same load, and one that arrives after Clear.
  if (!loading_) return;
  loading_ = false;
  auto* bundleAsset = dynamic_cast<BundleAssetOperation*>(&operation);
  platform::engine::AssetBundle* bundle =
      bundleAsset && bundleAsset->bundle() ? bundleAsset->bundle()->assetBundle() : nullptr;
  if (bundle == nullptr) {
    failed_ = true;
    if (auto* log = fw::Log::Error()) {
      log->Put("ShaderManager: shader bundle {0} failed to load: {1}", operation.url, operation.error().value_or(""));
    }
    return;
  }
  std::vector<std::shared_ptr<Shader>> shaders;
  for (auto& asset : bundle->LoadAllAssets(Shader::kKind)) {
    if (auto shader = std::dynamic_pointer_cast<Shader>(asset)) shaders.push_back(std::move(shader));
  }
  shaders_ = shaders;
  ShaderCallBack(shaders);

  // A bundle without the manifest still ends as ready: svcList keeps its former state and no
  // collection is looked up.
  if (auto manifest = std::dynamic_pointer_cast<SVCWarmUpManifest>(bundle->LoadAsset(kManifestAsset, SVCWarmUpManifest::kKind))) {
    svcList = manifest->SVCList;
    for (const std::string& name : *svcList) {
      // A collection missing from the bundle is stored as null, so WarmUpSVC finds the name and
      // skips it without the warning it gives for an unknown name.
      svcDic[name] = std::dynamic_pointer_cast<Collection>(bundle->LoadAsset(name, Collection::kKind));
    }
  }
  loadShader = true;
  loadManifest = true;
}

void ShaderManager::ShaderCallBack(const std::vector<std::shared_ptr<Shader>>& shaders) {
  for (const auto& shader : shaders) {
    if (shader) shaderDic.emplace(shader->name, shader);
  }
}

std::shared_ptr<platform::engine::Shader> ShaderManager::GetShaderByName(std::string_view shaderName) const {
  if (shaderName.empty()) return nullptr;
  auto found = shaderDic.find(std::string(shaderName));
  return found == shaderDic.end() ? nullptr : found->second;
}

void ShaderManager::WarmUpSVC(const std::string& svcfile) {
  if (shaderAssetBundlePath.empty()) {
    if (auto* log = fw::Log::Debug()) log->Put("no shaderAssetBundlePath.");
    return;
  }
  if (auto* log = fw::Log::Debug()) log->Put("WarmUp SVCFile ->{0}", svcfile);
  auto found = svcDic.find(svcfile);
  if (found == svcDic.end()) {
    if (auto* log = fw::Log::Warn()) log->Put("WarmUp SVCFile without entry: {0}", svcfile);
    return;
  }
  if (found->second) found->second->WarmUp();
}

// Fetches the manifest by itself through a ResLoader and fills svcList alone; the collections
// WarmUpSVC looks up come from OnShaderBundle.
void ShaderManager::InitManifest() {
  if (shaderAssetBundlePath.empty()) {
    if (auto* log = fw::Log::Warn()) log->Put("no shaderAssetBundlePath.");
    return;
  }
  if (!manifestLoader_) manifestLoader_ = std::make_shared<ResLoader<SVCWarmUpManifest>>("SVCWarmUpManifest");
  manifestLoader_->LoadResAsync("SVCWarmUpManifest.asset", [](std::uint32_t, std::shared_ptr<SVCWarmUpManifest> manifest) {
    // Asks for the instance when the result arrives instead of capturing this, so a manager
    // replaced in the meantime is not reached through a dangling pointer.
    ShaderManager& self = ShaderManager::Instance();
    if (manifest) {
      self.svcList = manifest->SVCList;
    } else if (auto* log = fw::Log::Warn()) {
      log->Put("Can not find SVCWarmUpManifest!");
    }
    self.loadManifest = true;
  });
  loadManifest = true;
}

void ShaderManager::Clear() {
  shaderDic.clear();
  // Emptied, not reset: after a manifest was read, GetSVCList then returns an empty list, not
  // null.
  if (svcList) svcList->clear();
  loadShader = false;
  loadManifest = false;
  // Makes OnShaderBundle ignore a load still under way, and lets LoadAll start anew.
  loading_ = false;
  failed_ = false;
}

}  // namespace res
