// The content-catalog stand-in: a folder of content described by its catalog
// file "catalog.json", whose assets are found by address and grouped by labels.
// Loads are asynchronous: an operation started now completes at the next Tick()
// (the host calls it once per frame), or at once through WaitForCompletion.
// The catalog owns its pending operations until they complete; handles share
// them. Main thread only.
//
// Catalog file: {"assets": [{"address": "Assets/Config/DefaultConfig.json",
// "labels": ["config"]}, ...]}. An asset's file is the address read as a path
// below the content folder; labels are optional. Listing order is the order of
// every label query and label load.
//
// An entry may name its "file" (relative, below the folder); its address is
// then only a key. The catalog file may also name where a newer catalog and
// its files live: "remote": {"catalog": base, "files": base}, each evaluated
// at use with "{Name}" replaced by the runtime property of that name.
//
// The remote catalog ("<catalog base>/catalog.json", checked against the
// SHA-256 hex text at "<catalog base>/catalog.hash") lists entries with
// "file", "size" and "crc" (the zip CRC-32); they replace or add to the
// built-in ones by address. The active one is kept in
// "<persistent>/CatalogCache/"; its files are downloaded below
// "<persistent>/ContentCache/" and admitted only when size and CRC match. A
// remote entry loads from its admitted file, else from the built-in entry it
// replaced, else fails "not downloaded: <address>". Every address fetched
// passes platform::web::TransportAllowed first.
//
// Typed loads are shared: every load of one address as one type gets its own
// handle onto the same asset, which stays loaded while any of those handles
// is unreleased; the last Release frees it (a template's object is
// destroyed). Object templates are read from template files ("{name}.prefab"
// in the scene-file shape) into the current engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/AsyncOperationHandle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneFile.h"

namespace platform::content {

// A catalog file that cannot be read or does not have the expected shape.
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A key that cannot name any entry (empty, absolute, with a ".." segment, a
// NUL or a backslash), raised at the call that was given it.
class InvalidKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What a component holds to name a template or asset in the catalog.
class AssetReference {
 public:
  AssetReference() = default;
  explicit AssetReference(std::string key) : key_(std::move(key)) {}
  const std::string& RuntimeKey() const { return key_; }
  bool RuntimeKeyIsValid() const { return !key_.empty(); }

 private:
  std::string key_;
};

// One catalog as the loaded catalogs are listed: its id and every key (each
// address, then each label) it answers to, in listing order.
struct ResourceLocator {
  std::string LocatorId;
  std::vector<std::string> Keys;
};

// What a typed load hands out: the template itself (the engine owns it) or a
// shared asset.
template <class T>
using AssetPtr = std::conditional_t<std::is_same_v<T, engine::GameObject>, engine::GameObject*, std::shared_ptr<T>>;

// Reads an asset of type T from its file's bytes; null or an exception: the
// load fails.
template <class T>
using Decoder = std::function<std::shared_ptr<T>(const std::string& address, const std::string& bytes)>;

// A scene file loaded by LoadSceneAsync. ActivateAsync makes it the engine's
// scene a frame later; when the load activated it already, or a first
// activation was asked for, it answers that same load.
class SceneInstance {
 public:
  SceneInstance() = default;
  SceneInstance(std::shared_ptr<const engine::SceneFile> file, engine::LoadSceneMode mode);
  const std::string& name() const;
  // Null without an engine or without a file.
  std::shared_ptr<const engine::Engine::SceneLoadOperation> ActivateAsync() const;

 private:
  struct State {
    std::shared_ptr<const engine::SceneFile> file;
    engine::LoadSceneMode mode = engine::LoadSceneMode::Single;
    std::shared_ptr<const engine::Engine::SceneLoadOperation> activation;
  };
  std::shared_ptr<State> state_;
};

// How the entries of several keys combine for a download; the files of every
// key's entries (Union) is the one this catalog takes.
enum class MergeMode { None, UseFirst, Union, Intersection };

struct ResourceLocation {
  std::string PrimaryKey;             // the address
  std::filesystem::path InternalId;   // the file it loads from
  std::vector<std::string> Labels;
};

// A loaded text asset: the file's bytes, unchanged, in `text`.
struct TextAsset {
  std::string name;  // the address's last component without its extension
  std::string text;
};

namespace detail {
class CatalogReader;
struct SharedAssets;
}  // namespace detail

class Catalog {
 public:
  static constexpr std::string_view kCatalogFileName = "catalog.json";
  static constexpr std::string_view kHashFileName = "catalog.hash";
  // Below the persistent data folder.
  static constexpr std::string_view kCatalogCacheFolder = "CatalogCache";
  static constexpr std::string_view kContentCacheFolder = "ContentCache";
  // The id of the remote catalog among the locators.
  static constexpr std::string_view kRemoteCatalogId = "content";
  // Downloads running at once.
  static constexpr std::size_t kMaxDownloads = 4;

  // Where one load reads from, taken when it starts: the work runs later,
  // possibly after the catalog is gone.
  struct Source {
    std::string address;
    std::filesystem::path file;
    std::optional<std::string> failure;
  };


  // The process-wide catalog; empty (every load fails) until Open is called.
  static Catalog& Instance();

  Catalog();
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  // Reads <root>/catalog.json and replaces the listed assets. Raises CatalogError
  // naming the file and the entry for a malformed catalog, an address that is
  // absolute or leaves the folder (also by way of a symbolic link below it), or
  // an address listed twice; the catalog is unchanged then. A remote catalog
  // taken up before is dropped.
  void Open(const std::filesystem::path& root);

  // Completes every operation started before this call, in the order they were
  // started. An exception from a completion callback is raised after all of them.
  void Tick();

  // The locations of the asset at the key, or of every asset with the key as
  // a label, in listing order. Raises InvalidKeyError for a key that cannot
  // name an entry.
  AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(std::string_view key);
  // Every text asset with the label, in listing order; `perAsset` (when set) sees
  // each as it loads. Fails with the first asset's failure; fails when none matches.
  AsyncOperationHandle<std::vector<TextAsset>> LoadAssetsAsync(std::string_view label,
                                                               std::function<void(const TextAsset&)> perAsset = {});
  // One text asset by address, a copy of its own (not shared).
  AsyncOperationHandle<TextAsset> LoadAssetAsync(std::string_view address);

  // Shared typed loads (see the header). T is TextAsset or engine::GameObject
  // (a template); any other type needs the decoder form.
  template <class T>
  AsyncOperationHandle<AssetPtr<T>> LoadAssetAsync(std::string_view address);
  template <class T>
  AsyncOperationHandle<AssetPtr<T>> LoadAssetAsync(std::string_view address, Decoder<T> decode);
  // Decoders by asset type, registered once per process before the first
  // load: a type's registered decoder is what its typed loads without a
  // decoder use, and what template fields naming an asset by address are
  // read with (synchronously, while the template is built, so that a copy is
  // handed over with its assets in place). A second registration replaces.
  template <class T>
  static void RegisterDecoder(Decoder<T> decode);
  // A registered decoder in both forms.
  using ErasedDecoder = std::function<std::shared_ptr<void>(const std::string& address, const std::string& bytes)>;
  struct RegisteredDecoder {
    std::shared_ptr<const void> typed;  // the Decoder<T>
    ErasedDecoder erased;
  };
  static const RegisteredDecoder* FindErased(const std::type_info& type);
  // Empty when none is registered.
  template <class T>
  static Decoder<T> FindDecoder();
  // Shared assets currently held by unreleased handles.
  size_t SharedAssetCount() const;

  // Loads the template and makes one copy of it at the pose under the parent.
  // Releasing the handle releases the template load; the copy lives on.
  AsyncOperationHandle<engine::GameObject*> InstantiateAsync(
      std::string_view address, engine::Vector3 position = {},
      engine::Quaternion rotation = engine::Quaternion::identity(), engine::GameObject* parent = nullptr);
  AsyncOperationHandle<engine::GameObject*> InstantiateAsync(
      const AssetReference& reference, engine::Vector3 position = {},
      engine::Quaternion rotation = engine::Quaternion::identity(), engine::GameObject* parent = nullptr);

  // Reads a scene file; with `activateOnLoad` the handle is done once the
  // engine has made the scene active, else once the file is read.
  // `priority` is recorded only: loads here never compete.
  AsyncOperationHandle<SceneInstance> LoadSceneAsync(std::string_view address,
                                                     engine::LoadSceneMode mode = engine::LoadSceneMode::Single,
                                                     bool activateOnLoad = true, int priority = 100);
  int lastScenePriority() const { return lastScenePriority_; }

  // The loaded catalogs in order (one per opened folder).
  std::vector<ResourceLocator> ResourceLocators() const;
  // No bundles are cached by a folder catalog: the request is recorded and
  // completes at the next Tick with true.
  AsyncOperationHandle<bool> CleanBundleCache(std::vector<std::string> locatorIds);
  const std::vector<std::vector<std::string>>& cleanBundleCacheRequests() const { return cleanRequests_; }

  // ---- The remote side (see the header). ----

  // A value "{name}" stands for in the remote addresses; a second
  // registration replaces. Main thread.
  static void SetRuntimeProperty(std::string name, std::function<std::string()> value);
  static void ClearRuntimeProperties();
  // Whether http may go to another machine (asked at each request).
  void SetAllowPlainTransport(std::function<bool()> allow) { allowPlain_ = std::move(allow); }

  // Takes up the cached remote catalog when it reads and matches its hash.
  AsyncOperationHandle<bool> InitializeAsync();
  // The ids of the catalogs whose remote hash differs from the active one's
  // (["content"] or none); none when no remote is named.
  AsyncOperationHandle<std::vector<std::string>> CheckForCatalogUpdates();
  // Fetches, checks, caches and activates the remote catalog; answers the
  // updated locators. A catalog that fails a check leaves the active one.
  AsyncOperationHandle<std::vector<ResourceLocator>> UpdateCatalogs(std::vector<std::string> catalogIds);
  // Bytes of the distinct files the keys' entries need that are not admitted yet.
  AsyncOperationHandle<std::int64_t> GetDownloadSizeAsync(const std::vector<std::string>& keys);
  // Downloads those files, kMaxDownloads at once, resuming a ".temp" left by an
  // earlier try; fails at the first failure (the others stop, their
  // temporaries stay for the next try). GetDownloadStatus reports the bytes.
  AsyncOperationHandle<bool> DownloadDependenciesAsync(const std::vector<std::string>& keys,
                                                       MergeMode mode = MergeMode::Union);
  // The SHA-256 hex text of the active remote catalog ("" when none).
  const std::string& activeRemoteHash() const { return remoteHash_; }
  // Reads a remote catalog's text as UpdateCatalogs does; raises CatalogError
  // naming `name` and the entry. Answers the number of entries.
  static std::size_t CheckRemoteCatalog(std::string_view text, const std::string& name = "catalog.json");
  // The lower-case SHA-256 hex text of the bytes.
  static std::string Sha256Hex(std::string_view bytes);
  // Where an admitted file of that CRC, size and name lives.
  static std::filesystem::path AdmittedPath(std::uint32_t crc, std::int64_t size, std::string_view file);

  // Loads of the address fail with `message` until cleared.
  void InjectFailure(std::string address, std::string message);
  void ClearInjectedFailures();

  // Operations handed out and not yet released.
  size_t LiveHandleCount() const { return counter_->live; }
  // Operations that have not completed yet.
  size_t PendingCount() const;

 private:
  friend class detail::CatalogReader;
  struct Entry {
    std::string address;
    std::vector<std::string> labels;
    std::string file;  // empty: the address is the file
    bool remote = false;
    std::int64_t size = 0;
    std::uint32_t crc = 0;
    // A remote entry's built-in entry of the same address, loaded while its
    // own file is not admitted.
    std::string fallback;
  };
  struct Remote {
    std::string catalog;  // unevaluated bases from "remote"
    std::string files;
  };
  struct Job;

  template <class T>
  AsyncOperationHandle<T> Start(std::function<T()> work);
  template <class T>
  AsyncOperationHandle<AssetPtr<T>> LoadShared(std::string_view address, std::function<AssetPtr<T>(const Source&)> make);
  Source SourceOf(std::string_view address) const;
  static std::string ReadText(const Source& source);
  static void RegisterErased(const std::type_info& type, RegisteredDecoder decoder);
  // The shared entry of a key, created at first use; its count is raised.
  std::shared_ptr<void> Acquire(const std::string& key);
  static bool HasAsset(const std::shared_ptr<void>& entry);
  static std::shared_ptr<void> AssetOf(const std::shared_ptr<void>& entry);
  static engine::GameObject* ObjectOf(const std::shared_ptr<void>& entry);
  static void Keep(const std::shared_ptr<void>& entry, std::shared_ptr<void> asset, engine::GameObject* object);
  std::function<void()> ReleaseOf(std::shared_ptr<void> entry);
  TextAsset ReadAsset(const Entry& entry) const;
  const Entry* Find(std::string_view address) const;
  std::filesystem::path FileOf(const Entry& entry) const;
  // Merges the built-in and the remote entries into entries_ and the locators.
  void Rebuild();
  // Reads, checks and takes up a remote catalog whose bytes hash to `hash`.
  std::vector<ResourceLocator> Activate(const std::string& text, const std::string& hash);
  static std::vector<Entry> ReadRemoteEntries(const std::string& text, const std::string& name);
  static std::string ReadWhole(const std::filesystem::path& file, bool& ok);
  std::vector<const Entry*> EntriesOf(const std::vector<std::string>& keys) const;
  bool PlainAllowed() const { return allowPlain_ && allowPlain_(); }

  std::filesystem::path root_;
  std::vector<Entry> builtIn_;
  std::string builtInId_;
  std::vector<Entry> remoteEntries_;
  std::optional<Remote> remote_;
  std::string remoteHash_;
  // The hash the last check fetched: an update at that hash fetches nothing.
  std::string checkedHash_;
  std::function<bool()> allowPlain_;
  // Cleared when the catalog goes: remote work that completes later sees it.
  std::shared_ptr<Catalog*> self_ = std::make_shared<Catalog*>(this);
  std::vector<Entry> entries_;
  // Position in entries_ by address; the keys view the entries' addresses.
  std::unordered_map<std::string_view, size_t> index_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::vector<std::shared_ptr<detail::OperationBase>> pending_;
  std::shared_ptr<detail::LiveCounter> counter_ = std::make_shared<detail::LiveCounter>();
  std::shared_ptr<detail::SharedAssets> shared_;
  std::vector<ResourceLocator> locators_;
  std::vector<std::vector<std::string>> cleanRequests_;
  int lastScenePriority_ = 0;
};

template <class T>
AsyncOperationHandle<T> Catalog::Start(std::function<T()> work) {
  auto op = std::make_shared<detail::Operation<T>>(counter_, std::move(work));
  pending_.push_back(op);
  return AsyncOperationHandle<T>(std::move(op));
}

template <class T>
AsyncOperationHandle<AssetPtr<T>> Catalog::LoadShared(std::string_view address,
                                                      std::function<AssetPtr<T>(const Source&)> make) {
  std::shared_ptr<void> entry = Acquire(std::string(address) + '\n' + typeid(T).name());
  Source source = SourceOf(address);
  auto handle = Start<AssetPtr<T>>([entry, source = std::move(source), make = std::move(make)]() -> AssetPtr<T> {
    // A second load of a loaded asset hands out the same one.
    if (HasAsset(entry)) {
      if constexpr (std::is_same_v<T, engine::GameObject>) {
        return ObjectOf(entry);
      } else {
        return std::static_pointer_cast<T>(AssetOf(entry));
      }
    }
    AssetPtr<T> made = make(source);
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      Keep(entry, nullptr, made);
    } else {
      Keep(entry, made, nullptr);
    }
    return made;
  });
  pending_.back()->SetReleaseHook(ReleaseOf(std::move(entry)));
  return handle;
}

template <class T>
AsyncOperationHandle<AssetPtr<T>> Catalog::LoadAssetAsync(std::string_view address, Decoder<T> decode) {
  return LoadShared<T>(address, [decode = std::move(decode)](const Source& source) -> AssetPtr<T> {
    std::shared_ptr<T> asset = decode ? decode(source.address, ReadText(source)) : nullptr;
    if (!asset) throw std::runtime_error("\"" + source.address + "\" does not read as the asset asked for");
    return asset;
  });
}

template <class T>
void Catalog::RegisterDecoder(Decoder<T> decode) {
  auto typed = std::make_shared<const Decoder<T>>(decode);
  RegisterErased(typeid(T), {typed, [decode = std::move(decode)](const std::string& address, const std::string& bytes) {
                               return std::static_pointer_cast<void>(decode(address, bytes));
                             }});
}

template <class T>
Decoder<T> Catalog::FindDecoder() {
  const RegisteredDecoder* found = FindErased(typeid(T));
  return found ? *static_cast<const Decoder<T>*>(found->typed.get()) : Decoder<T>();
}

template <>
AsyncOperationHandle<AssetPtr<TextAsset>> Catalog::LoadAssetAsync<TextAsset>(std::string_view address);
template <>
AsyncOperationHandle<AssetPtr<engine::GameObject>> Catalog::LoadAssetAsync<engine::GameObject>(std::string_view address);

}  // namespace platform::content
