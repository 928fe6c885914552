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
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/AsyncOperationHandle.h"

namespace platform::content {

// A catalog file that cannot be read or does not have the expected shape.
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
}  // namespace detail

class Catalog {
 public:
  static constexpr std::string_view kCatalogFileName = "catalog.json";

  // The process-wide catalog; empty (every load fails) until Open is called.
  static Catalog& Instance();

  Catalog() = default;
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  // Reads <root>/catalog.json and replaces the listed assets. Raises CatalogError
  // naming the file and the entry for a malformed catalog, an address that is
  // absolute or leaves the folder (also by way of a symbolic link below it), or
  // an address listed twice; the catalog is unchanged then.
  void Open(const std::filesystem::path& root);

  // Completes every operation started before this call, in the order they were
  // started. An exception from a completion callback is raised after all of them.
  void Tick();

  // The locations of every asset with the label, in listing order.
  AsyncOperationHandle<std::vector<ResourceLocation>> LoadResourceLocationsAsync(std::string_view label);
  // Every text asset with the label, in listing order; `perAsset` (when set) sees
  // each as it loads. Fails with the first asset's failure; fails when none matches.
  AsyncOperationHandle<std::vector<TextAsset>> LoadAssetsAsync(std::string_view label,
                                                               std::function<void(const TextAsset&)> perAsset = {});
  // One text asset by address.
  AsyncOperationHandle<TextAsset> LoadAssetAsync(std::string_view address);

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
  };

  template <class T>
  AsyncOperationHandle<T> Start(std::function<T()> work);
  TextAsset ReadAsset(const Entry& entry) const;
  const Entry* Find(std::string_view address) const;

  std::filesystem::path root_;
  std::vector<Entry> entries_;
  // Position in entries_ by address; the keys view the entries' addresses.
  std::unordered_map<std::string_view, size_t> index_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::vector<std::shared_ptr<detail::OperationBase>> pending_;
  std::shared_ptr<detail::LiveCounter> counter_ = std::make_shared<detail::LiveCounter>();
};

}  // namespace platform::content
