#include "platform/content/Catalog.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace platform::content {
namespace {

// The work of an operation runs later and possibly after the catalog is gone, so
// it captures everything it needs by value.
struct Source {
  std::string address;
  std::filesystem::path file;
  std::optional<std::string> failure;
};

std::string EntryContext(const std::filesystem::path& file, size_t index) {
  return file.string() + ": assets[" + std::to_string(index) + "]";
}

// A relative path without "..", so that no address reaches outside the folder.
bool StaysInside(const std::filesystem::path& path) {
  if (path.empty() || path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const auto& part : path) {
    if (part == "..") return false;
  }
  return true;
}

namespace fs = std::filesystem;

bool Within(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// The symbolic links below the content folder, by their path under it. Walked
// once, so that an address is resolved on the disk only when a link lies on
// its way: opening stays linear in the number of entries.
class LinkMap {
 public:
  explicit LinkMap(const fs::path& root) : root_(root) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_symlink(ec)) links_.insert(it->path().lexically_relative(root).generic_string());
    }
  }

  // Whether the address, its links resolved, still names a place inside the folder.
  bool StaysInside(const std::string& address) const {
    if (links_.empty() || !PassesALink(address)) return true;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(root_, ec);
    const fs::path resolved = fs::weakly_canonical(root_ / address, ec);
    return !ec && Within(resolved, root);
  }

 private:
  bool PassesALink(const std::string& address) const {
    fs::path prefix;
    for (const auto& part : fs::path(address).lexically_normal()) {
      prefix /= part;
      if (links_.contains(prefix.generic_string())) return true;
    }
    return false;
  }

  fs::path root_;
  std::unordered_set<std::string> links_;
};

TextAsset Read(const Source& source) {
  if (source.failure) throw std::runtime_error(*source.failure);
  std::ifstream in(source.file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read \"" + source.file.string() + "\" for address \"" + source.address + "\"");
  TextAsset asset;
  asset.name = std::filesystem::path(source.address).stem().string();
  asset.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read \"" + source.file.string() + "\" for address \"" + source.address + "\"");
  return asset;
}

bool HasLabel(const std::vector<std::string>& labels, std::string_view label) {
  for (const auto& l : labels) {
    if (l == label) return true;
  }
  return false;
}

}  // namespace

Catalog& Catalog::Instance() {
  static Catalog catalog;
  return catalog;
}

void Catalog::Open(const std::filesystem::path& root) {
  const std::filesystem::path file = root / std::string(kCatalogFileName);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CatalogError(file.string() + ": cannot open the catalog file");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw CatalogError(file.string() + ": " + e.what());
  }
  if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
    throw CatalogError(file.string() + ": expected an object with an \"assets\" array");
  }
  std::vector<Entry> entries;
  std::unordered_map<std::string, size_t> index;
  const LinkMap links(root);
  const auto& assets = doc["assets"];
  entries.reserve(assets.size());
  for (size_t i = 0; i < assets.size(); ++i) {
    const auto& item = assets[i];
    const auto address = item.is_object() ? item.find("address") : item.end();
    if (!item.is_object() || address == item.end() || !address->is_string()) {
      throw CatalogError(EntryContext(file, i) + ": expected an object with an \"address\" text");
    }
    Entry entry;
    entry.address = address->get<std::string>();
    if (!StaysInside(std::filesystem::path(entry.address)) || !links.StaysInside(entry.address)) {
      throw CatalogError(EntryContext(file, i) + ": address \"" + entry.address + "\" leaves the content folder");
    }
    if (!index.emplace(entry.address, i).second) {
      throw CatalogError(EntryContext(file, i) + ": address \"" + entry.address + "\" is listed twice");
    }
    if (const auto labels = item.find("labels"); labels != item.end()) {
      if (!labels->is_array()) throw CatalogError(EntryContext(file, i) + ": \"labels\" must be an array of texts");
      for (const auto& label : *labels) {
        if (!label.is_string()) throw CatalogError(EntryContext(file, i) + ": \"labels\" must be an array of texts");
        entry.labels.push_back(label.get<std::string>());
      }
    }
    entries.push_back(std::move(entry));
  }
  root_ = root;
  entries_ = std::move(entries);
  index_ = std::move(index);
}

template <class T>
AsyncOperationHandle<T> Catalog::Start(std::function<T()> work) {
  auto op = std::make_shared<detail::Operation<T>>(counter_, std::move(work));
  pending_.push_back(op);
  return AsyncOperationHandle<T>(std::move(op));
}

void Catalog::Tick() {
  // Operations started by a completion callback wait for the next frame.
  auto due = std::move(pending_);
  pending_.clear();
  // A failing callback must not cost the other operations their completion:
  // its error is raised once every due operation has completed.
  std::exception_ptr firstError;
  for (auto& op : due) {
    try {
      op->Complete();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

size_t Catalog::PendingCount() const {
  size_t count = 0;
  for (const auto& op : pending_) count += op->IsDone() || op->IsReleased() ? 0 : 1;
  return count;
}

const Catalog::Entry* Catalog::Find(std::string_view address) const {
  const auto it = index_.find(std::string(address));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

AsyncOperationHandle<std::vector<ResourceLocation>> Catalog::LoadResourceLocationsAsync(std::string_view label) {
  std::vector<ResourceLocation> found;
  for (const auto& entry : entries_) {
    if (HasLabel(entry.labels, label)) found.push_back({entry.address, root_ / entry.address, entry.labels});
  }
  return Start<std::vector<ResourceLocation>>([found = std::move(found)] { return found; });
}

AsyncOperationHandle<std::vector<TextAsset>> Catalog::LoadAssetsAsync(std::string_view label,
                                                                      std::function<void(const TextAsset&)> perAsset) {
  std::vector<Source> sources;
  for (const auto& entry : entries_) {
    if (!HasLabel(entry.labels, label)) continue;
    Source source{entry.address, root_ / entry.address, std::nullopt};
    if (auto it = failures_.find(entry.address); it != failures_.end()) source.failure = it->second;
    sources.push_back(std::move(source));
  }
  std::string missing = "no asset has the label \"" + std::string(label) + "\"";
  return Start<std::vector<TextAsset>>(
      [sources = std::move(sources), perAsset = std::move(perAsset), missing = std::move(missing)] {
        if (sources.empty()) throw std::runtime_error(missing);
        std::vector<TextAsset> assets;
        assets.reserve(sources.size());
        for (const auto& source : sources) {
          assets.push_back(Read(source));
          if (perAsset) perAsset(assets.back());
        }
        return assets;
      });
}

AsyncOperationHandle<TextAsset> Catalog::LoadAssetAsync(std::string_view address) {
  const Entry* entry = Find(address);
  Source source{std::string(address), entry ? root_ / entry->address : std::filesystem::path(), std::nullopt};
  if (auto it = failures_.find(address); it != failures_.end()) {
    source.failure = it->second;
  } else if (entry == nullptr) {
    source.failure = "no asset at address \"" + std::string(address) + "\"";
  }
  return Start<TextAsset>([source = std::move(source)] { return Read(source); });
}

void Catalog::InjectFailure(std::string address, std::string message) {
  failures_[std::move(address)] = std::move(message);
}

void Catalog::ClearInjectedFailures() { failures_.clear(); }

}  // namespace platform::content
