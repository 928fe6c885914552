// The engine's asset bundles as the stand-in has them: zip archives whose
// entries sit at their asset paths ("assets/resourcesab/ui/main.prefab");
// the kind of an entry follows its extension (see KindOf).
// Opening a file lists its entries; a load request is done at the end of the
// `loadFrames`-th frame after the call (at once while no engine runs), its
// progress 0 until then and 1 after. A missing, corrupt or already open file
// gives a done request without bundle and an error entry. A file stays open
// until its bundle is unloaded. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Object.h"

namespace platform::engine {

class AssetBundle;

class AssetBundleCreateRequest final : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Null until done, when the file could not be opened, and once the bundle
  // is unloaded.
  AssetBundle* assetBundle() const;
  // Unloads the bundle the request opened, done or not.
  void UnloadBundle(bool unloadAllLoadedObjects);
  // Called once when the request becomes done; at once when it already is.
  // Several may be added; they run in the order added.
  void AddCompleted(std::function<void(AssetBundleCreateRequest&)> callback);

 private:
  friend class AssetBundle;
  void Finish();

  bool done_ = false;
  int framesLeft_ = 0;
  int hookId_ = -1;
  std::shared_ptr<AssetBundle> bundle_;
  std::vector<std::function<void(AssetBundleCreateRequest&)>> completed_;
};

// One asset read from a bundle: its kind, its name (the entry's file name,
// or the name the asset declares) and the entry's bytes. Text assets
// (".txt", ".json", ".bytes") are this record itself; the other kinds derive
// from it. What a bundle hands out it keeps until it is unloaded, and
// Unload(true) destroys it: the record reads empty, a template's object is
// destroyed (references to it read null).
struct BundleAsset {
  virtual ~BundleAsset() = default;
  std::string kind;
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool destroyed = false;
  virtual void Destroy() {
    kind.clear();
    name.clear();
    bytes.clear();
    destroyed = true;
  }
};

// A ".prefab" entry made a template (see SceneFile): kind "GameObject".
// Copies are made with Object::Instantiate of gameObject().
struct TemplateAsset final : BundleAsset {
  static constexpr const char* kKind = "GameObject";
  ObjectRef<GameObject> root;
  GameObject* gameObject() const;
  void Destroy() override;
};

class AssetBundleRequest final : public AsyncOperation {
 public:
  bool isDone() const override { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Null until done, for an unknown name or kind, and once the bundle that
  // made it is unloaded with its objects.
  std::shared_ptr<BundleAsset> asset() const { return done_ ? asset_ : nullptr; }
  void AddCompleted(std::function<void(AssetBundleRequest&)> callback);

 private:
  friend class AssetBundle;
  void Finish();
  bool done_ = false;
  int hookId_ = -1;
  std::shared_ptr<BundleAsset> asset_;
  std::vector<std::function<void(AssetBundleRequest&)>> completed_;
};

class AssetBundle {
 public:
  // The kind of an entry by its extension: "TextAsset" for ".txt", ".json"
  // and ".bytes", "GameObject" for ".prefab", "SceneAsset" for ".scene",
  // "Shader" for ".shader", "ShaderVariantCollection" for ".shadervariants",
  // "Asset" for ".asset" (whose decoded asset names its own kind), "" for
  // the rest.
  static std::string KindOf(std::string_view entry);
  // Makes the asset of a ".asset" entry; null when the bytes are none it
  // knows. One decoder per process; a later one replaces it.
  using AssetDecoder = std::function<std::shared_ptr<BundleAsset>(std::string_view entry, std::vector<std::uint8_t> bytes)>;
  static void SetAssetDecoder(AssetDecoder decoder);

  // The named asset of `kind` ("" for any): null for an unknown name, a kind
  // that differs, a scene, an entry that cannot be read or made, and for an
  // unloaded bundle. The same entry answers the same asset.
  std::shared_ptr<BundleAsset> LoadAsset(std::string_view name, std::string_view kind);
  // Every asset of `kind` ("" for any) in archive order, skipping the
  // entries that cannot be made.
  std::vector<std::shared_ptr<BundleAsset>> LoadAllAssets(std::string_view kind);
  // LoadAsset, done at the end of the frame of the call (at once while no
  // engine runs).
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, std::string_view kind);
  // The asset paths of the bundle's scenes; while the bundle is open each is
  // registered with the engine under its file name without extension.
  std::vector<std::string> GetAllScenePaths() const;

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // Frames a load takes (1 by default; 0 or less: done at the next frame end).
  static void SetLoadFrames(int frames);
  static int loadFrames();
  // Files open now, and files opened since the start of the process.
  static int openCount();
  static std::int64_t openedTotal();

  const std::string& path() const { return path_; }
  bool isLoaded() const { return loaded_; }
  // Entry paths in archive order.
  const std::vector<std::string>& GetAllAssetNames() const { return entries_; }
  // An entry whose path or file name is `name`, ASCII case-insensitive; -1 if none.
  int FindEntry(std::string_view name) const;
  // The entry's bytes; empty on a read failure or for an unloaded bundle.
  std::vector<std::uint8_t> ReadEntry(int index) const;

  // Closes the file. With `unloadAllLoadedObjects` the owner has destroyed
  // what it made from the bundle (see OnUnload).
  void Unload(bool unloadAllLoadedObjects);
  // Called by Unload with its flag, before the file closes: the layer that
  // makes objects of entries destroys them here.
  void OnUnload(std::function<void(bool unloadAllLoadedObjects)> hook) { onUnload_.push_back(std::move(hook)); }

 private:
  AssetBundle() = default;

  std::string path_;
  void* zip_ = nullptr;
  bool loaded_ = false;
  std::vector<std::string> entries_;
  std::vector<std::function<void(bool)>> onUnload_;
  // By entry index: what LoadAsset made, kept until the bundle unloads.
  std::vector<std::shared_ptr<BundleAsset>> loaded_assets_;
  std::vector<std::string> scenes_;
  std::vector<std::uint8_t> tried_;
  std::shared_ptr<BundleAsset> Make(int index);
  void RegisterScenes(const std::shared_ptr<AssetBundle>& self);
};

}  // namespace platform::engine
