#include "platform/engine/AssetBundle.h"

#include <minizip/unzip.h>

#include <filesystem>
#include <set>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace platform::engine {
namespace {

int s_loadFrames = 1;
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

}  // namespace

AssetBundle* AssetBundleCreateRequest::assetBundle() const {
  return done_ && bundle_ && bundle_->isLoaded() ? bundle_.get() : nullptr;
}

void AssetBundleCreateRequest::UnloadBundle(bool unloadAllLoadedObjects) {
  if (bundle_) bundle_->Unload(unloadAllLoadedObjects);
}

void AssetBundleCreateRequest::AddCompleted(std::function<void(AssetBundleCreateRequest&)> callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AssetBundleCreateRequest::Finish() {
  done_ = true;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& callback : callbacks) {
    try {
      callback(*this);
    } catch (const std::exception& error) {
      Debug::LogError(std::string("AssetBundleCreateRequest completed: ") + error.what());
    }
  }
}

void AssetBundleRequest::AddCompleted(std::function<void(AssetBundleRequest&)> callback) {
  if (!callback) return;
  if (done_) {
    callback(*this);
    return;
  }
  completed_.push_back(std::move(callback));
}

void AssetBundleRequest::Finish() {
  done_ = true;
  auto callbacks = std::move(completed_);
  completed_.clear();
  for (auto& callback : callbacks) {
    try {
      callback(*this);
    } catch (const std::exception& error) {
      Debug::LogError(std::string("AssetBundleRequest completed: ") + error.what());
    }
  }
}

std::string AssetBundle::KindOf(std::string_view entry) {
  const std::string_view file = FileName(entry);
  const std::size_t dot = file.find_last_of('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : file.substr(dot);
  if (EqualsNoCase(extension, ".txt") || EqualsNoCase(extension, ".json") || EqualsNoCase(extension, ".bytes")) {
    return "TextAsset";
  }
  return {};
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, std::string_view kind) {
  auto request = std::make_shared<AssetBundleRequest>();
  const int index = FindEntry(name);
  if (index >= 0) {
    const std::string& entry = entries_[static_cast<std::size_t>(index)];
    const std::string entryKind = KindOf(entry);
    if (!entryKind.empty() && (kind.empty() || kind == entryKind)) {
      auto asset = std::make_shared<BundleAsset>(BundleAsset{entryKind, std::string(FileName(entry)), ReadEntry(index)});
      request->asset_ = asset;
      handedOut_.push_back(asset);
    }
  }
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
    for (const auto& weak : handedOut_) {
      if (auto asset = weak.lock()) *asset = BundleAsset{};
    }
  }
  handedOut_.clear();
  loaded_ = false;
  unzClose(static_cast<unzFile>(zip_));
  zip_ = nullptr;
  OpenFiles().erase(path_);
  --s_openCount;
}

}  // namespace platform::engine
