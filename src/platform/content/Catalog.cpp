#include "platform/content/Catalog.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <optional>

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
  const auto& assets = doc["assets"];
  for (size_t i = 0; i < assets.size(); ++i) {
    const auto& item = assets[i];
    if (!item.is_object() || !item.contains("address") || !item["address"].is_string()) {
      throw CatalogError(EntryContext(file, i) + ": expected an object with an \"address\" text");
    }
    Entry entry;
    entry.address = item["address"].get<std::string>();
    if (!StaysInside(std::filesystem::path(entry.address))) {
      throw CatalogError(EntryContext(file, i) + ": address \"" + entry.address + "\" leaves the content folder");
    }
    for (const auto& other : entries) {
      if (other.address == entry.address) {
        throw CatalogError(EntryContext(file, i) + ": address \"" + entry.address + "\" is listed twice");
      }
    }
    if (item.contains("labels")) {
      const auto& labels = item["labels"];
      if (!labels.is_array()) throw CatalogError(EntryContext(file, i) + ": \"labels\" must be an array of texts");
      for (const auto& label : labels) {
        if (!label.is_string()) throw CatalogError(EntryContext(file, i) + ": \"labels\" must be an array of texts");
        entry.labels.push_back(label.get<std::string>());
      }
    }
    entries.push_back(std::move(entry));
  }
  root_ = root;
  entries_ = std::move(entries);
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
  for (const auto& entry : entries_) {
    if (entry.address == address) return &entry;
  }
  return nullptr;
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
