#include "platform/engine/AssetBundle.h"

#include <minizip/unzip.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Shader.h"

namespace platform::engine {
namespace {

int s_loadFrames = 1;

AssetBundle::AssetDecoder& AssetDecoderSlot() {
  static AssetBundle::AssetDecoder decoder;
  return decoder;
}
int s_openCount = 0;
std::int64_t s_openedTotal = 0;

// A file is open once at a time, as the engine refuses a second load of a
// bundle that is still loaded.
// Never destroyed: bundles still cached at exit close after the statics go.
std::set<std::string>& OpenFiles() {
  static auto* files = new std::set<std::string>();
  return *files;
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : full.string();
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view FileName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Both request kinds answer a callback at once once done, and call the
// waiting ones in order when they finish; one failing callback is logged and
// the rest still run.
template <class Request>
void AddCallback(Request& request, bool done, std::vector<std::function<void(Request&)>>& waiting,
                 std::function<void(Request&)> callback) {
  if (!callback) return;
  if (done) {
    callback(request);
    return;
  }
  waiting.push_back(std::move(callback));
}

template <class Request>
void FinishCallbacks(Request& request, bool& done, std::vector<std::function<void(Request&)>>& waiting,
                     const char* kind) {
  done = true;
  auto callbacks = std::move(waiting);
  waiting.clear();
  for (auto& callback : callbacks) {
    try {
      callback(request);
    } catch (const std::exception& error) {
      Debug::LogError(std::string(kind) + " completed: " + error.what());
    }
  }
}

}  // namespace

AssetBundle* AssetBundleCreateRequest::assetBundle() const {
  return done_ && bundle_ && bundle_->isLoaded() ? bundle_.get() : nullptr;
}

void AssetBundleCreateRequest::UnloadBundle(bool unloadAllLoadedObjects) {
  if (bundle_) bundle_->Unload(unloadAllLoadedObjects);
}

void AssetBundleCreateRequest::AddCompleted(std::function<void(AssetBundleCreateRequest&)> callback) {
  AddCallback(*this, done_, completed_, std::move(callback));
}

void AssetBundleCreateRequest::Finish() { FinishCallbacks(*this, done_, completed_, "AssetBundleCreateRequest"); }

void AssetBundleRequest::AddCompleted(std::function<void(AssetBundleRequest&)> callback) {
  AddCallback(*this, done_, completed_, std::move(callback));
}

void AssetBundleRequest::Finish() { FinishCallbacks(*this, done_, completed_, "AssetBundleRequest"); }

std::string AssetBundle::KindOf(std::string_view entry) {
  const std::string_view file = FileName(entry);
  const std::size_t dot = file.find_last_of('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  if (EqualsNoCase(extension, ".txt") || EqualsNoCase(extension, ".json") || EqualsNoCase(extension, ".bytes")) {
    return "TextAsset";
  }
  if (EqualsNoCase(extension, ".prefab")) return TemplateAsset::kKind;
  if (EqualsNoCase(extension, ".scene")) return "SceneAsset";
  if (EqualsNoCase(extension, ".shader")) return Shader::kKind;
  if (EqualsNoCase(extension, ".shadervariants")) return ShaderVariantCollection::kKind;
  if (EqualsNoCase(extension, ".asset")) return "Asset";
  return {};
}

void AssetBundle::SetAssetDecoder(AssetDecoder decoder) { AssetDecoderSlot() = std::move(decoder); }

GameObject* TemplateAsset::gameObject() const { return root.Get(); }

void TemplateAsset::Destroy() {
  if (GameObject* made = root.Get()) Object::Destroy(made);
  root = ObjectRef<GameObject>();
  BundleAsset::Destroy();
}

std::shared_ptr<BundleAsset> AssetBundle::Make(int index) {
  const std::string& entry = entries_[static_cast<std::size_t>(index)];
  const std::string kind = KindOf(entry);
  if (kind.empty() || kind == "SceneAsset") return nullptr;
  std::vector<std::uint8_t> bytes = ReadEntry(index);
  if (bytes.empty() && kind != "TextAsset") {
    Debug::LogError("AssetBundle " + path_ + ": cannot read " + entry);
    return nullptr;
  }
  if (kind == "TextAsset") {
    auto asset = std::make_shared<BundleAsset>();
    asset->kind = kind;
    asset->name = std::string(FileName(entry));
    asset->bytes = std::move(bytes);
    return asset;
  }
  if (kind == Shader::kKind) return Shader::FromSource(entry, std::move(bytes));
  if (kind == ShaderVariantCollection::kKind) return ShaderVariantCollection::FromJson(entry, std::move(bytes));
  if (kind == TemplateAsset::kKind) {
    try {
      const SceneFile file = SceneFile::Parse(entry, std::string(bytes.begin(), bytes.end()));
      GameObject* made = file.BuildTemplate();
      if (made == nullptr) return nullptr;
      auto asset = std::make_shared<TemplateAsset>();
      asset->kind = kind;
      asset->name = std::string(FileName(entry));
      asset->root = made;
      asset->bytes = std::move(bytes);
      return asset;
    } catch (const std::exception& error) {
      Debug::LogError("AssetBundle " + path_ + ": " + error.what());
      return nullptr;
    }
  }
  // ".asset": what a layer above registered makes of it.
  const AssetDecoder& decoder = AssetDecoderSlot();
  if (!decoder) return nullptr;
  try {
    return decoder(entry, std::move(bytes));
  } catch (const std::exception& error) {
    Debug::LogError("AssetBundle " + path_ + ": " + entry + ": " + error.what());
    return nullptr;
  }
}

std::shared_ptr<BundleAsset> AssetBundle::LoadAsset(std::string_view name, std::string_view kind) {
  if (!loaded_) return nullptr;
  const int index = FindEntry(name);
  if (index < 0) return nullptr;
  const auto slot = static_cast<std::size_t>(index);
  if (!tried_[slot]) {
    tried_[slot] = 1;
    loaded_assets_[slot] = Make(index);
  }
  const std::shared_ptr<BundleAsset>& asset = loaded_assets_[slot];
  if (!asset || asset->destroyed || (!kind.empty() && asset->kind != kind)) return nullptr;
  return asset;
}

std::vector<std::shared_ptr<BundleAsset>> AssetBundle::LoadAllAssets(std::string_view kind) {
  std::vector<std::shared_ptr<BundleAsset>> out;
  for (std::size_t i = 0; loaded_ && i < entries_.size(); ++i) {
    const std::string own = KindOf(entries_[i]);
    if (own.empty() || own == "SceneAsset") continue;
    // Data assets name their kind once made.
    if (!kind.empty() && own != "Asset" && own != kind) continue;
    if (auto asset = LoadAsset(entries_[i], kind)) out.push_back(std::move(asset));
  }
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const { return loaded_ ? scenes_ : std::vector<std::string>{}; }

void AssetBundle::RegisterScenes(const std::shared_ptr<AssetBundle>& self) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (KindOf(entries_[i]) == "SceneAsset") scenes_.push_back(entries_[i]);
  }
  Engine* engine = Engine::Current();
  if (engine == nullptr) return;
  std::weak_ptr<AssetBundle> weak = self;
  for (const std::string& scene : scenes_) {
    std::string_view file = FileName(scene);
    const std::string name(file.substr(0, file.find_last_of('.')));
    engine->RegisterScene(name, [weak, scene](Scene&) {
      auto bundle = weak.lock();
      if (!bundle || !bundle->isLoaded()) throw std::runtime_error("the bundle of scene " + scene + " is unloaded");
      const std::vector<std::uint8_t> bytes = bundle->ReadEntry(bundle->FindEntry(scene));
      SceneFile::Parse(scene, std::string(bytes.begin(), bytes.end())).Build();
    }, scene);
  }
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, std::string_view kind) {
  auto request = std::make_shared<AssetBundleRequest>();
  request->asset_ = LoadAsset(name, kind);
  Engine* engine = Engine::Current();
  if (engine == nullptr) {
    request->Finish();
    return request;
  }
  std::weak_ptr<AssetBundleRequest> weak = request;
  request->hookId_ = engine->AddFrameHook(FramePhase::EndOfFrame, [weak, engine] {
    auto held = weak.lock();
    if (!held) return;
    engine->RemoveFrameHook(held->hookId_);
    held->hookId_ = -1;
    held->Finish();
  });
  return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  const std::string key = Canonical(path);
  unzFile zip = nullptr;
  if (OpenFiles().contains(key)) {
    Debug::LogError("The AssetBundle '" + path + "' can't be loaded because another AssetBundle with the same files is already loaded.");
  } else if (!std::filesystem::is_regular_file(path) || (zip = unzOpen64(path.c_str())) == nullptr) {
    Debug::LogError("Unable to open archive file: " + path);
  } else {
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->path_ = key;
    bundle->zip_ = zip;
    bool ok = true;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
      unz_file_info64 info{};
      char name[1024];
      if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
        ok = false;
        break;
      }
      std::string entry(name);
      if (!entry.empty() && entry.back() != '/') bundle->entries_.push_back(std::move(entry));
    }
    if (!ok) {
      Debug::LogError("Unable to read archive entries: " + path);
      unzClose(zip);
      bundle->zip_ = nullptr;
    } else {
      bundle->loaded_ = true;
      bundle->loaded_assets_.resize(bundle->entries_.size());
      bundle->tried_.assign(bundle->entries_.size(), 0);
      bundle->RegisterScenes(bundle);
      OpenFiles().insert(key);
      ++s_openCount;
      ++s_openedTotal;
      request->bundle_ = std::move(bundle);
    }
  }
  if (!request->bundle_) {
    request->done_ = true;
    return request;
  }

  Engine* engine = Engine::Current();
  if (engine == nullptr) {
    request->Finish();
    return request;
  }
  request->framesLeft_ = s_loadFrames < 1 ? 1 : s_loadFrames;
  std::weak_ptr<AssetBundleCreateRequest> weak = request;
  request->hookId_ = engine->AddFrameHook(FramePhase::EndOfFrame, [weak, engine] {
    auto held = weak.lock();
    if (!held) return;
    if (--held->framesLeft_ > 0) return;
    engine->RemoveFrameHook(held->hookId_);
    held->hookId_ = -1;
    held->Finish();
  });
  return request;
}

void AssetBundle::SetLoadFrames(int frames) { s_loadFrames = frames; }
int AssetBundle::loadFrames() { return s_loadFrames; }
int AssetBundle::openCount() { return s_openCount; }
std::int64_t AssetBundle::openedTotal() { return s_openedTotal; }

AssetBundle::~AssetBundle() {
  if (loaded_) Unload(false);
}

int AssetBundle::FindEntry(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (EqualsNoCase(entries_[i], name) || EqualsNoCase(FileName(entries_[i]), name)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::uint8_t> AssetBundle::ReadEntry(int index) const {
  std::vector<std::uint8_t> bytes;
  if (!loaded_ || index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return bytes;
  auto* zip = static_cast<unzFile>(zip_);
  if (unzLocateFile(zip, entries_[static_cast<std::size_t>(index)].c_str(), 1) != UNZ_OK) return bytes;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return bytes;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return bytes;
  std::vector<std::uint8_t> out;
  char chunk[16384];
  int got = 0;
  while ((got = unzReadCurrentFile(zip, chunk, sizeof(chunk))) > 0) out.insert(out.end(), chunk, chunk + got);
  const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
  if (got < 0 || !crcOk || out.size() != info.uncompressed_size) return bytes;
  return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!loaded_) return;
  auto hooks = std::move(onUnload_);
  onUnload_.clear();
  for (auto& hook : hooks) hook(unloadAllLoadedObjects);
  if (unloadAllLoadedObjects) {
    // What the bundle handed out reads empty from now on.
    for (const auto& asset : loaded_assets_) {
      if (asset) asset->Destroy();
    }
  }
  loaded_assets_.clear();
  tried_.clear();
  if (Engine* engine = Engine::Current()) {
    for (const std::string& scene : scenes_) {
      std::string_view file = FileName(scene);
      engine->UnregisterScene(file.substr(0, file.find_last_of('.')));
    }
  }
  scenes_.clear();
  loaded_ = false;
  unzClose(static_cast<unzFile>(zip_));
  zip_ = nullptr;
  OpenFiles().erase(path_);
  --s_openCount;
}

}  // namespace platform::engine
