#include "platform/content/Catalog.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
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
// Read as text: the check runs once per entry of a large catalog.
bool StaysInside(std::string_view address) {
  if (address.empty() || address.front() == '/') return false;
  size_t start = 0;
  while (start <= address.size()) {
    size_t end = address.find('/', start);
    if (end == std::string_view::npos) end = address.size();
    if (address.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace fs = std::filesystem;

bool Within(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// Which addresses pass a symbolic link on their way below the content folder.
// Each folder an address goes through is listed once, so that only an address
// that meets a link is resolved on the disk: opening stays linear in the
// number of entries.
class LinkMap {
 public:
  explicit LinkMap(fs::path root) : root_(std::move(root)) {}

  // Whether the address, its links resolved, still names a place inside the folder.
  bool StaysInside(std::string_view address) {
    if (!PassesALink(address)) return true;
    std::error_code ec;
    // Resolved once, at the first address that meets a link.
    if (!canonicalRoot_) canonicalRoot_ = fs::weakly_canonical(root_, ec);
    const fs::path resolved = fs::weakly_canonical(root_ / address, ec);
    return !ec && Within(resolved, *canonicalRoot_);
  }

 private:
  struct Folder {
    std::unordered_set<std::string> links;
    bool HasLink(std::string_view name) const { return !links.empty() && links.contains(std::string(name)); }
  };

  bool PassesALink(std::string_view address) {
    const size_t slash = address.rfind('/');
    const std::string_view folderPart = slash == std::string_view::npos ? std::string_view() : address.substr(0, slash);
    // Entries of one folder usually follow one another: the folder's own way
    // is checked once for the run.
    if (last_ == nullptr || folderPart != lastFolder_) {
      lastFolder_ = folderPart;
      last_ = nullptr;
      lastPasses_ = false;
      std::string folder;
      const Folder* info = &Info(folder);
      for (size_t start = 0; start < folderPart.size();) {
        size_t end = std::min(folderPart.find('/', start), folderPart.size());
        const std::string_view part = folderPart.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (info->HasLink(part)) {
          lastPasses_ = true;
          break;
        }
        if (!folder.empty()) folder += '/';
        folder += part;
        info = &Info(folder);
      }
      last_ = info;
    }
    if (lastPasses_) return true;
    const std::string_view name = address.substr(slash == std::string_view::npos ? 0 : slash + 1);
    return last_->HasLink(name);
  }

  // The links of a folder below the root, read once. A folder reached through
  // a link is never asked for: the address is resolved instead.
  const Folder& Info(const std::string& folder) {
    if (const auto it = folders_.find(folder); it != folders_.end()) return it->second;
    Folder info;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir((root_ / folder).c_str()), &::closedir);
    while (dir != nullptr) {
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) break;
      bool link = entry->d_type == DT_LNK;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat status {};
        link = ::fstatat(::dirfd(dir.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
      }
      if (link) info.links.insert(entry->d_name);
    }
    return folders_.emplace(folder, std::move(info)).first->second;
  }

  fs::path root_;
  std::optional<fs::path> canonicalRoot_;
  // Node-based: the pointers below stay valid as folders are added.
  std::unordered_map<std::string, Folder> folders_;
  std::string lastFolder_;
  const Folder* last_ = nullptr;
  bool lastPasses_ = false;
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

namespace detail {

// Builds the entries straight from the parser's events, so that a catalog of
// many entries costs no document tree. Checks each entry as it ends.
class CatalogReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  // What was wrong with an entry, raised in listing order once all are read.
  enum class Problem { None, NoAddress, BadLabels };
  struct Result {
    std::vector<Catalog::Entry> entries;
    std::vector<Problem> problems;
  };

  explicit CatalogReader(const fs::path& file) : file_(file) {}

  Result Take() {
    if (!sawAssets_) Shape();
    return std::move(result_);
  }

  bool null() override { return Scalar(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t) override { return Scalar(); }
  bool number_unsigned(number_unsigned_t) override { return Scalar(); }
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return Scalar(); }
  bool string(string_t& value) override {
    if (skip_ > 0) return true;
    if (level_ == Level::Entry && key_ == "address") {
      address_ = std::move(value);
    } else if (level_ == Level::Labels) {
      labels_.push_back(std::move(value));
    } else {
      Scalar();
    }
    return true;
  }
  bool key(string_t& value) override {
    if (skip_ == 0) key_ = std::move(value);
    return true;
  }
  bool start_object(std::size_t) override {
    if (skip_ > 0 || !Enter(false)) ++skip_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (skip_ > 0 || !Enter(true)) ++skip_;
    return true;
  }
  bool end_object() override { return Leave(); }
  bool end_array() override { return Leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    throw CatalogError(file_.string() + ": " + e.what());
  }

 private:
  enum class Level { Document, Root, Assets, Entry, Labels };

  [[noreturn]] void Shape() const {
    throw CatalogError(file_.string() + ": expected an object with an \"assets\" array");
  }
  void NoAddress() {
    result_.entries.emplace_back();
    result_.problems.push_back(Problem::NoAddress);
  }

  // A value that is no text and no container where it stands.
  bool Scalar() {
    if (skip_ > 0) return true;
    switch (level_) {
      case Level::Document: Shape();
      case Level::Root:
        if (key_ == "assets") Shape();
        break;
      case Level::Assets: NoAddress(); break;
      case Level::Entry:
        if (key_ == "address") addressBad_ = true;
        if (key_ == "labels") labelsBad_ = true;
        break;
      case Level::Labels: labelsBad_ = true; break;
    }
    return true;
  }

  // Steps into a container; false when it is one to pass over.
  bool Enter(bool array) {
    switch (level_) {
      case Level::Document:
        if (array) Shape();
        level_ = Level::Root;
        return true;
      case Level::Root:
        if (key_ != "assets") return false;
        if (!array) Shape();
        sawAssets_ = true;
        level_ = Level::Assets;
        return true;
      case Level::Assets:
        if (array) {
          NoAddress();
          return false;
        }
        level_ = Level::Entry;
        key_.clear();
        address_.reset();
        addressBad_ = labelsBad_ = false;
        labels_.clear();
        return true;
      case Level::Entry:
        if (key_ == "address") addressBad_ = true;
        if (key_ != "labels") return false;
        if (!array) {
          labelsBad_ = true;
          return false;
        }
        labels_.clear();
        level_ = Level::Labels;
        return true;
      case Level::Labels: labelsBad_ = true; return false;
    }
    return false;
  }

  bool Leave() {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    switch (level_) {
      case Level::Labels: level_ = Level::Entry; break;
      case Level::Entry:
        AddEntry();
        level_ = Level::Assets;
        break;
      case Level::Assets: level_ = Level::Root; key_.clear(); break;
      case Level::Root: level_ = Level::Document; break;
      case Level::Document: break;
    }
    return true;
  }

  void AddEntry() {
    Catalog::Entry entry;
    Problem problem = !address_ || addressBad_ ? Problem::NoAddress : labelsBad_ ? Problem::BadLabels : Problem::None;
    if (address_) entry.address = std::move(*address_);
    entry.labels = std::move(labels_);
    labels_.clear();
    result_.entries.push_back(std::move(entry));
    result_.problems.push_back(problem);
  }

  const fs::path& file_;
  Result result_;
  Level level_ = Level::Document;
  int skip_ = 0;
  bool sawAssets_ = false;
  std::string key_;
  std::optional<std::string> address_;
  bool addressBad_ = false;
  bool labelsBad_ = false;
  std::vector<std::string> labels_;
};

}  // namespace detail

Catalog& Catalog::Instance() {
  static Catalog catalog;
  return catalog;
}

void Catalog::Open(const std::filesystem::path& root) {
  const std::filesystem::path file = root / std::string(kCatalogFileName);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CatalogError(file.string() + ": cannot open the catalog file");
  // Read whole first: parsing from memory is several times faster than from the stream.
  std::string text;
  in.seekg(0, std::ios::end);
  text.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.gcount() != static_cast<std::streamsize>(text.size())) throw CatalogError(file.string() + ": cannot read the catalog file");
  detail::CatalogReader reader(file);
  nlohmann::json::sax_parse(text, &reader);
  auto [entries, problems] = reader.Take();
  // Keys view the addresses in `entries`, whose buffer moves into the catalog whole.
  std::unordered_map<std::string_view, size_t> index;
  index.reserve(entries.size());
  LinkMap links(root);
  using Problem = detail::CatalogReader::Problem;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& address = entries[i].address;
    if (problems[i] == Problem::NoAddress) {
      throw CatalogError(EntryContext(file, i) + ": expected an object with an \"address\" text");
    }
    if (!StaysInside(address) || !links.StaysInside(address)) {
      throw CatalogError(EntryContext(file, i) + ": address \"" + address + "\" leaves the content folder");
    }
    if (!index.emplace(address, i).second) {
      throw CatalogError(EntryContext(file, i) + ": address \"" + address + "\" is listed twice");
    }
    if (problems[i] == Problem::BadLabels) {
      throw CatalogError(EntryContext(file, i) + ": \"labels\" must be an array of texts");
    }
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
  const auto it = index_.find(address);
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
