/*
 * Reads a JSON catalog into entries and turns queries on them into asynchronous operations. Open
 * parses and checks the text through an event reader, then Rebuild merges built-in and remote
 * entries into the list and index that lookups use. A load resolves its Source when it is asked
 * for; the reading itself happens in the operation, driven by Tick or WaitForCompletion. Shared
 * assets are counted per key and freed with the last release. A faulty catalog raises
 * CatalogError, while a file that cannot be read fails the handle of its load.
 */
#include "platform/content/Catalog.h"

#include <typeindex>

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
using Source = Catalog::Source;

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
    // Only whole parts count: "a/../b" is turned down at its second part, while "a..b/c" passes.
    if (address.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace fs = std::filesystem;

// Compares by path parts, not by characters: "/data/x2" seen from "/data/x" is "../x2" and fails,
// although the texts begin alike. An empty result means that no relative path exists, as between
// an absolute and a relative one. Links are not followed, so the caller resolves both paths first.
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
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file is no error
    // here. A link that leads to another place below the folder passes.
    const fs::path resolved = fs::weakly_canonical(root_ / address, ec);
    return !ec && Within(resolved, *canonicalRoot_);
  }

 private:
  struct Folder {
    std::unordered_set<std::string> links;
    // The test for an empty set spares building a string in folders without links.
    bool HasLink(std::string_view name) const { return !links.empty() && links.contains(std::string(name)); }
  };

  // Walks the folder part from the root down, asking each folder whether the next part is a link,
  // and then asks the last folder about the file name. For "a/b/c.txt" the folders "", "a" and
  // "a/b" are listed; a following address in "a/b" costs only the lookup of its name.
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
        // Such parts stay in the same folder, so "a//./b" walks like "a/b".
        if (part.empty() || part == ".") continue;
        if (info->HasLink(part)) {
          lastPasses_ = true;
          break;
        }
        if (!folder.empty()) folder += '/';
        folder += part;
        info = &Info(folder);
      }
      // Set even when the walk stopped at a link, so that the next address in this folder finds
      // the cached answer instead of walking again.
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
    // A folder that cannot be opened is remembered as one without links, since the loop then does
    // not run.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir((root_ / folder).c_str()), &::closedir);
    while (dir != nullptr) {
      const dirent* entry = ::readdir(dir.get());
      if (entry == nullptr) break;
      bool link = entry->d_type == DT_LNK;
      // Some file systems do not report the type with the name, and only then is a stat per entry
      // paid for. Without AT_SYMLINK_NOFOLLOW it would describe the link's target and no link
      // would be found.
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
  // A copy, because the address it was cut from may be gone by the next call.
  std::string lastFolder_;
  const Folder* last_ = nullptr;
  bool lastPasses_ = false;
};

// A failure found while the Source was made is raised before the disk is touched. Within an
// operation the throw becomes the handle's error text. The asset's name is the last part of the
// address without its extension: "ui/texts/de.json" gives "de".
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
  enum class Problem { None, NoAddress, BadLabels, BadFile, BadSize, BadCrc };
  struct Result {
    std::vector<Catalog::Entry> entries;
    // Runs parallel to `entries`: problems[i] belongs to entries[i], so the two are pushed
    // together.
    std::vector<Problem> problems;
    std::optional<Catalog::Remote> remote;
  };

  // A remote catalog's entries must name their file, size and CRC.
  CatalogReader(const fs::path& file, bool remote) : path_(file), remoteEntries_(remote) {}

  // Moves the result out, so it is called once, after the parse. A missing "assets" can be told
  // only here, since the key may stand anywhere in the object.
  Result Take() {
    if (!sawAssets_) Shape();
    if (sawRemote_) result_.remote = remote_;
    return std::move(result_);
  }

  bool null() override { return Scalar(); }
  bool boolean(bool) override { return Scalar(); }
  bool number_integer(number_integer_t value) override {
    // A negative number goes on as a value of the wrong kind, so a size of -1 is marked bad
    // instead of being cast to a huge count.
    if (value >= 0) return Number(static_cast<std::uint64_t>(value));
    return Scalar();
  }
  bool number_unsigned(number_unsigned_t value) override { return Number(value); }
  bool number_float(number_float_t, const string_t&) override { return Scalar(); }
  bool binary(binary_t&) override { return Scalar(); }
  bool string(string_t& value) override {
    // Inside a container that is passed over nothing is recorded, even under a key such as
    // "address".
    if (skip_ > 0) return true;
    if (level_ == Level::Entry && key_ == "address") {
      address_ = std::move(value);
    } else if (level_ == Level::Entry && key_ == "file") {
      file_ = std::move(value);
    } else if (level_ == Level::Remote && (key_ == "catalog" || key_ == "files")) {
      (key_ == "catalog" ? remote_.catalog : remote_.files) = std::move(value);
    } else if (level_ == Level::Labels) {
      labels_.push_back(std::move(value));
    } else {
      Scalar();
    }
    return true;
  }
  bool key(string_t& value) override {
    // key_ names the value that comes next at the current level, so keys inside a skipped
    // container must not replace it.
    if (skip_ == 0) key_ = std::move(value);
    return true;
  }
  bool start_object(std::size_t) override {
    // skip_ is the depth inside containers being passed over. Enter is asked only while it is 0;
    // when Enter declines, the count starts, and each closing event takes one off. An unknown
    // "note": {"a": [1]} counts 1, 2, 1, 0, and the level never changes.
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
    throw CatalogError(path_.string() + ": " + e.what());
  }

 private:
  // The containers the reader steps into: Document holds Root, Root holds Remote and Assets,
  // Assets holds Entry, and Entry holds Labels.
  enum class Level { Document, Root, Remote, Assets, Entry, Labels };

  [[noreturn]] void Shape() const {
    throw CatalogError(path_.string() + ": expected an object with an \"assets\" array");
  }
  [[noreturn]] void RemoteShape() const {
    throw CatalogError(path_.string() + ": \"remote\" must be an object of texts \"catalog\" and \"files\"");
  }

  // Only an entry's size and CRC want a number; anywhere else it is judged like other scalars. A
  // value out of range is marked rather than thrown, as with a CRC of 4294967296, and AddEntry
  // turns the mark into a problem for remote catalogs.
  bool Number(std::uint64_t value) {
    if (skip_ > 0) return true;
    if (level_ != Level::Entry || (key_ != "size" && key_ != "crc")) return Scalar();
    if (key_ == "size") {
      sizeBad_ = value > static_cast<std::uint64_t>(INT64_MAX);
      size_ = static_cast<std::int64_t>(value);
      sawSize_ = true;
    } else {
      crcBad_ = value > 0xFFFFFFFFu;
      crc_ = static_cast<std::uint32_t>(value);
      sawCrc_ = true;
    }
    return true;
  }
  // An element that is no object still takes a place in the list, so that the index in an error
  // message matches its position in the array.
  void NoAddress() {
    result_.entries.emplace_back();
    result_.problems.push_back(Problem::NoAddress);
  }

  // A value that is no text and no container where it stands.
  bool Scalar() {
    if (skip_ > 0) return true;
    switch (level_) {
      // Shape does not return, so this case cannot run into the next one.
      case Level::Document: Shape();
      case Level::Root:
        if (key_ == "assets") Shape();
        if (key_ == "remote") RemoteShape();
        // Unknown keys are passed over, so a catalog may carry further fields.
        break;
      case Level::Remote:
        if (key_ == "catalog" || key_ == "files") RemoteShape();
        break;
      case Level::Assets: NoAddress(); break;
      case Level::Entry:
        if (key_ == "address") addressBad_ = true;
        if (key_ == "labels") labelsBad_ = true;
        if (key_ == "file") fileBad_ = true;
        if (key_ == "size") sizeBad_ = true;
        if (key_ == "crc") crcBad_ = true;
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
        if (key_ == "remote") {
          if (array) RemoteShape();
          sawRemote_ = true;
          level_ = Level::Remote;
          return true;
        }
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
        // One set of fields serves all entries in turn. A flag or value left from the previous
        // entry would be charged to this one.
        key_.clear();
        address_.reset();
        file_.reset();
        addressBad_ = labelsBad_ = fileBad_ = sizeBad_ = crcBad_ = sawSize_ = sawCrc_ = false;
        size_ = 0;
        crc_ = 0;
        labels_.clear();
        return true;
      case Level::Remote:
        if (key_ == "catalog" || key_ == "files") RemoteShape();
        return false;
      case Level::Entry:
        if (key_ == "address") addressBad_ = true;
        if (key_ == "file") fileBad_ = true;
        if (key_ == "size") sizeBad_ = true;
        if (key_ == "crc") crcBad_ = true;
        // No container fits the other known keys, so their marks above stand and the content is
        // skipped. Labels alone are stepped into, and only as an array.
        if (key_ != "labels") return false;
        if (!array) {
          labelsBad_ = true;
          return false;
        }
        // A second "labels" array in one entry replaces the first.
        labels_.clear();
        level_ = Level::Labels;
        return true;
      case Level::Labels: labelsBad_ = true; return false;
    }
    return false;
  }

  // Counterpart of Enter: inside a skipped container only the depth drops, otherwise the level
  // returns to its parent. An entry's keys may come in any order, so it is judged at its closing
  // brace.
  bool Leave() {
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    switch (level_) {
      case Level::Labels: level_ = Level::Entry; break;
      case Level::Remote:
        level_ = Level::Root;
        key_.clear();
        break;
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
    // The first condition that holds names the problem, so an entry without an address is reported
    // for that even when its labels are bad too. A missing file, size or CRC matters only in a
    // remote catalog; a file that is no text is a problem in both kinds.
    Problem problem = !address_ || addressBad_ ? Problem::NoAddress
                      : labelsBad_             ? Problem::BadLabels
                      : fileBad_ || (remoteEntries_ && !file_) ? Problem::BadFile
                      : remoteEntries_ && (sizeBad_ || !sawSize_) ? Problem::BadSize
                      : remoteEntries_ && (crcBad_ || !sawCrc_)   ? Problem::BadCrc
                                                                    : Problem::None;
    if (address_) entry.address = std::move(*address_);
    if (file_) entry.file = std::move(*file_);
    entry.remote = remoteEntries_;
    entry.size = size_;
    entry.crc = crc_;
    entry.labels = std::move(labels_);
    labels_.clear();
    result_.entries.push_back(std::move(entry));
    result_.problems.push_back(problem);
  }

  // A reference, so the path given to the constructor must outlive the reader.
  const fs::path& path_;
  const bool remoteEntries_;
  Result result_;
  Level level_ = Level::Document;
  int skip_ = 0;
  bool sawAssets_ = false;
  bool sawRemote_ = false;
  Catalog::Remote remote_;
  std::string key_;
  std::optional<std::string> address_;
  std::optional<std::string> file_;
  std::int64_t size_ = 0;
  std::uint32_t crc_ = 0;
  bool addressBad_ = false;
  bool labelsBad_ = false;
  bool fileBad_ = false;
  bool sizeBad_ = false;
  bool crcBad_ = false;
  // Kept apart from the values, since a size or CRC of 0 is valid and cannot stand for a missing
  // one.
  bool sawSize_ = false;
  bool sawCrc_ = false;
  std::vector<std::string> labels_;
};

// One shared asset: the handles that hold it and what they hold.
struct SharedAsset {
  // Lets the last release find this entry in `byKey` again.
  std::string key;
  // Goes up with each Acquire and down with each call of a function made by ReleaseOf.
  int handles = 0;
  bool loaded = false;
  std::shared_ptr<void> asset;
  engine::ObjectRef<engine::GameObject> object;

  // Get gives null for an object that is already gone, so it is not destroyed twice. Key and count
  // stay, so the entry can be filled again, as Keep does.
  void Free() {
    loaded = false;
    asset.reset();
    if (engine::GameObject* gone = object.Get()) engine::Object::Destroy(gone);
    object = {};
  }
};

// Held through a shared_ptr, so that a release function can watch it with a weak_ptr and notice
// that the catalog has ended.
struct SharedAssets {
  // Found by key only; never walked in an order that shows.
  std::unordered_map<std::string, std::shared_ptr<SharedAsset>> byKey;
};

}  // namespace detail

namespace {

// The cast is unchecked: the pointer must be one that Acquire returned.
detail::SharedAsset& Shared(const std::shared_ptr<void>& entry) { return *static_cast<detail::SharedAsset*>(entry.get()); }

// A key that can name an entry: what an address may be, so that no query
// reaches outside the folder or reads a name the file system would take
// another way.
bool CanNameAnEntry(std::string_view key) {
  if (key.empty() || key.front() == '/') return false;
  // A NUL would end the name early in a system call, so that another file than the one named would
  // be opened.
  if (key.find('\0') != std::string_view::npos || key.find('\\') != std::string_view::npos) return false;
  return StaysInside(key);
}

}  // namespace

Catalog::Catalog() : shared_(std::make_shared<detail::SharedAssets>()) {}

Catalog::~Catalog() = default;

Catalog& Catalog::Instance() {
  static Catalog catalog;
  return catalog;
}

namespace {
// Looked up by type only, never walked.
std::unordered_map<std::type_index, Catalog::RegisteredDecoder>& Decoders() {
  // Built at first use, so a decoder can be registered during static initialisation of another
  // source file.
  static std::unordered_map<std::type_index, Catalog::RegisteredDecoder> decoders;
  return decoders;
}
}  // namespace

// A second decoder for the same type replaces the first. Setting the resolver again on each call
// changes nothing, because it captures nothing and looks its decoder up when an address is
// resolved.
void Catalog::RegisterErased(const std::type_info& type, RegisteredDecoder decoder) {
  Decoders()[type] = std::move(decoder);
  // Template fields naming assets read them through the same decoders.
  engine::SceneFile::SetAssetResolver([](const std::string& address, const std::type_info& wanted) {
    const RegisteredDecoder* found = FindErased(wanted);
    if (!found) throw std::runtime_error(std::string("no decoder for ") + wanted.name());
    // Fields are resolved through the process-wide Instance(), whichever catalog the template was
    // loaded from.
    const Source source = Instance().SourceOf(address);
    if (source.failure) throw std::runtime_error(*source.failure);
    return found->erased(address, ReadText(source));
  });
}

// The pointer stays valid while other types are added, since unordered_map keeps its elements in
// place.
const Catalog::RegisteredDecoder* Catalog::FindErased(const std::type_info& type) {
  auto found = Decoders().find(type);
  return found == Decoders().end() ? nullptr : &found->second;
}

// Reports through `ok` instead of throwing, so that the caller words the error.
std::string Catalog::ReadWhole(const fs::path& file, bool& ok) {
  std::ifstream in(file, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  // Read whole first: parsing from memory is several times faster than from the stream.
  std::string text;
  in.seekg(0, std::ios::end);
  // tellg gives -1 when it fails, which would turn into an enormous size without the max.
  text.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Fewer bytes than were measured, as from a file cut short meanwhile, count as a failure.
  ok = in.gcount() == static_cast<std::streamsize>(text.size());
  return text;
}

// The entries of a catalog text, each checked by the address rules; a remote
// catalog's entries must also name a file that stays below its folder, a
// size and a CRC. `links` (built-in catalogs only) checks the files on disk.
static detail::CatalogReader::Result ReadEntries(const std::string& text, const fs::path& name, bool remote,
                                                 LinkMap* links) {
  detail::CatalogReader reader(name, remote);
  // The returned flag tells nothing new: the reader's handlers return true, and a syntax error has
  // already been thrown from parse_error.
  nlohmann::json::sax_parse(text, &reader);
  auto result = reader.Take();
  // Views of the addresses in `result`, valid because the loop leaves the list unchanged.
  std::unordered_set<std::string_view> seen;
  seen.reserve(result.entries.size());
  using Problem = detail::CatalogReader::Problem;
  for (size_t i = 0; i < result.entries.size(); ++i) {
    const auto& entry = result.entries[i];
    const std::string& address = entry.address;
    switch (result.problems[i]) {
      case Problem::NoAddress:
        throw CatalogError(EntryContext(name, i) + ": expected an object with an \"address\" text");
      case Problem::BadFile:
        throw CatalogError(EntryContext(name, i) + ": \"file\" must be a text naming a file below the folder");
      case Problem::BadSize:
        throw CatalogError(EntryContext(name, i) + ": \"size\" must be a whole number of bytes, 0 or more");
      case Problem::BadCrc:
        throw CatalogError(EntryContext(name, i) + ": \"crc\" must be a CRC-32 from 0 to 4294967295");
      // BadLabels passes on to the end of the loop, so an entry that also leaves the folder or
      // repeats an address is reported for that instead.
      default: break;
    }
    // Without a file of its own an entry is read from its address: "ui/a.txt" alone means that
    // path below the folder, while with "file": "x1.bin" it is only the key for x1.bin.
    const std::string& file = entry.file.empty() ? address : entry.file;
    // With a file of its own the address is only a key, but still one that
    // a query could give.
    const bool keyOk = entry.file.empty() ? StaysInside(address) : CanNameAnEntry(address);
    const bool named = remote || !entry.file.empty();
    // A name from a "file" field goes through the stricter check, which also turns down NUL and
    // backslash. The links are looked at last, so the disk is not asked about a name the text
    // checks have refused.
    const bool fileOk = (named ? CanNameAnEntry(file) : StaysInside(file)) && (links == nullptr || links->StaysInside(file));
    if (!keyOk || !fileOk) {
      throw CatalogError(EntryContext(name, i) + ": address \"" + address + "\" leaves the content folder");
    }
    if (!seen.insert(address).second) {
      throw CatalogError(EntryContext(name, i) + ": address \"" + address + "\" is listed twice");
    }
    if (result.problems[i] == Problem::BadLabels) {
      throw CatalogError(EntryContext(name, i) + ": \"labels\" must be an array of texts");
    }
  }
  return result;
}

// Parses and checks only. The entries take effect once they stand in remoteEntries_ and Rebuild
// has run.
std::vector<Catalog::Entry> Catalog::ReadRemoteEntries(const std::string& text, const std::string& name) {
  return ReadEntries(text, name, true, nullptr).entries;
}

void Catalog::Open(const std::filesystem::path& root) {
  const std::filesystem::path file = root / std::string(kCatalogFileName);
  bool ok = false;
  const std::string text = ReadWhole(file, ok);
  if (!ok) throw CatalogError(file.string() + ": cannot open the catalog file");
  LinkMap links(root);
  auto result = ReadEntries(text, file, false, &links);
  // Reading and checking are done before the first member changes, so a text that is refused
  // leaves the catalog opened before in place.
  root_ = root;
  builtIn_ = std::move(result.entries);
  remote_ = std::move(result.remote);
  // A remote catalog is taken up again by InitializeAsync.
  remoteEntries_.clear();
  // While this hash is empty, Rebuild lists only the built-in locator.
  remoteHash_.clear();
  checkedHash_.clear();
  builtInId_ = file.string();
  Rebuild();
}

// Merges by address: a remote entry takes the place of a built-in one with the same address, and
// the others go to the end. Built-in a, b and remote b, c give a, remote b, c. It runs after each
// change of builtIn_ or remoteEntries_, since lookups read only the merged list.
void Catalog::Rebuild() {
  std::vector<Entry> entries = builtIn_;
  // Views of the built-in addresses, which stay put while `entries` grows and
  // its replaced entries change; the remote addresses are distinct already.
  std::unordered_map<std::string_view, size_t> index;
  index.reserve(builtIn_.size() + remoteEntries_.size());
  for (size_t i = 0; i < builtIn_.size(); ++i) index.emplace(builtIn_[i].address, i);
  for (const Entry& remote : remoteEntries_) {
    Entry merged = remote;
    if (auto it = index.find(remote.address); it != index.end()) {
      const Entry& replaced = entries[it->second];
      // Keeps the built-in file reachable: FileOf uses it for as long as the remote file is not on
      // disk.
      merged.fallback = replaced.file.empty() ? replaced.address : replaced.file;
      entries[it->second] = std::move(merged);
    } else {
      entries.push_back(std::move(merged));
    }
  }
  // Keys view the addresses in `entries`, whose buffer moves into the catalog whole.
  index.clear();
  for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].address, i);
  // index_ holds views into entries_, so the two are replaced together and no lookup may come
  // between.
  entries_ = std::move(entries);
  index_ = std::move(index);
  // Addresses come first in listing order, then each label once, where it first appears. Entries a
  // with label x and b with labels x and y give the keys a, b, x, y.
  const auto locatorOf = [](std::string id, const std::vector<Entry>& list) {
    ResourceLocator locator{std::move(id), {}};
    locator.Keys.reserve(list.size());
    std::unordered_set<std::string_view> labels;
    for (const Entry& entry : list) locator.Keys.push_back(entry.address);
    for (const Entry& entry : list) {
      for (const std::string& label : entry.labels) {
        if (labels.insert(label).second) locator.Keys.push_back(label);
      }
    }
    return locator;
  };
  locators_ = {locatorOf(builtInId_, builtIn_)};
  if (!remoteHash_.empty()) locators_.push_back(locatorOf(std::string(kRemoteCatalogId), remoteEntries_));
}

std::filesystem::path Catalog::FileOf(const Entry& entry) const {
  // A built-in path is returned without a look at the disk. A remote entry gives its admitted file
  // if that exists, else the built-in fallback, else an empty path, which SourceOf reports as not
  // downloaded.
  if (!entry.remote) return root_ / (entry.file.empty() ? entry.address : entry.file);
  std::filesystem::path admitted = AdmittedPath(entry.crc, entry.size, entry.file);
  std::error_code ec;
  if (std::filesystem::is_regular_file(admitted, ec)) return admitted;
  if (!entry.fallback.empty()) return root_ / entry.fallback;
  return {};
}

void Catalog::Tick() {
  // Operations started by a completion callback wait for the next frame.
  auto due = std::move(pending_);
  pending_.clear();
  // A failing callback must not cost the other operations their completion:
  // its error is raised once every due operation has completed.
  std::exception_ptr firstError;
  for (auto& op : due) {
    // One that waits on the engine stays for a later frame.
    if (!op->IsDone() && !op->IsReleased() && !op->Ready()) {
      // Ready runs the gate, and Complete runs it again for an operation that goes on, so a gate
      // must bear being asked repeatedly.
      pending_.push_back(op);
      continue;
    }
    try {
      // Does nothing for an operation that was released or already completed through
      // WaitForCompletion; such operations just leave the list here.
      op->Complete();
    } catch (...) {
      // These errors come from callbacks: a std::exception raised by the work itself was already
      // turned into a Failed status.
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

// Not simply the size of the list, because operations completed or released early stay in it until
// the next Tick.
size_t Catalog::PendingCount() const {
  size_t count = 0;
  for (const auto& op : pending_) count += op->IsDone() || op->IsReleased() ? 0 : 1;
  return count;
}

// The pointer leads into entries_ and is no longer valid after the next Rebuild.
const Catalog::Entry* Catalog::Find(std::string_view address) const {
  const auto it = index_.find(address);
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// The search runs at once and only its result is delivered later, so changes to the catalog in
// between do not show. The key may be an address or a label. No match gives an empty list and
// still succeeds, while a malformed key throws from the call itself rather than through the
// handle.
AsyncOperationHandle<std::vector<ResourceLocation>> Catalog::LoadResourceLocationsAsync(std::string_view key) {
  if (!CanNameAnEntry(key)) throw InvalidKeyError("\"" + std::string(key) + "\" cannot name a catalog entry");
  std::vector<ResourceLocation> found;
  for (const auto& entry : entries_) {
    if (entry.address == key || HasLabel(entry.labels, key)) {
      found.push_back({entry.address, FileOf(entry), entry.labels});
    }
  }
  return Start<std::vector<ResourceLocation>>([found = std::move(found)] { return found; });
}

AsyncOperationHandle<std::vector<TextAsset>> Catalog::LoadAssetsAsync(std::string_view label,
                                                                      std::function<void(const TextAsset&)> perAsset) {
  std::vector<Source> sources;
  for (const auto& entry : entries_) {
    if (!HasLabel(entry.labels, label)) continue;
    sources.push_back(SourceOf(entry.address));
  }
  std::string missing = "no asset has the label \"" + std::string(label) + "\"";
  return Start<std::vector<TextAsset>>(
      [sources = std::move(sources), perAsset = std::move(perAsset), missing = std::move(missing)] {
        // Raised inside the work, so that a label nobody carries fails the handle and not the
        // call.
        if (sources.empty()) throw std::runtime_error(missing);
        std::vector<TextAsset> assets;
        assets.reserve(sources.size());
        for (const auto& source : sources) {
          assets.push_back(Read(source));
          // Called as soon as each asset is read. When a later file fails, the callback has
          // already seen the earlier assets, although the handle then has no result.
          if (perAsset) perAsset(assets.back());
        }
        return assets;
      });
}

// An unknown address does not throw here: the reason is stored in `failure` and raised when the
// Source is read. An injected failure goes first, so it also hits an address whose file is present
// or one that is not listed at all.
Catalog::Source Catalog::SourceOf(std::string_view address) const {
  const Entry* entry = Find(address);
  Source source{std::string(address), entry ? FileOf(*entry) : std::filesystem::path(), std::nullopt};
  if (auto it = failures_.find(address); it != failures_.end()) {
    source.failure = it->second;
  } else if (entry == nullptr) {
    source.failure = "no asset at address \"" + std::string(address) + "\"";
  } else if (source.file.empty()) {
    source.failure = "not downloaded: " + std::string(address);
  }
  return source;
}

std::string Catalog::ReadText(const Source& source) { return Read(source).text; }

// Reads the file anew for each call and gives each operation its own text; the shared assets are
// not involved.
AsyncOperationHandle<TextAsset> Catalog::LoadAssetAsync(std::string_view address) {
  return Start<TextAsset>([source = SourceOf(address)] { return Read(source); });
}

// TextAsset needs no registered decoder, as this loader reads the file itself.
template <>
AsyncOperationHandle<AssetPtr<TextAsset>> Catalog::LoadAssetAsync<TextAsset>(std::string_view address) {
  return LoadShared<TextAsset>(address, [](const Source& source) { return std::make_shared<TextAsset>(Read(source)); });
}

// The loader parses the text as a scene file and builds a template from it, the object that
// InstantiateAsync copies.
template <>
AsyncOperationHandle<AssetPtr<engine::GameObject>> Catalog::LoadAssetAsync<engine::GameObject>(
    std::string_view address) {
  return LoadShared<engine::GameObject>(address, [](const Source& source) {
    const engine::SceneFile file = engine::SceneFile::Parse(source.address, Read(source).text);
    engine::GameObject* made = file.BuildTemplate();
    if (!made) throw std::runtime_error("\"" + source.address + "\" made no template (no engine, or no object)");
    return made;
  });
}

// Makes the entry at the first request for a key and counts one more holder either way. A new
// entry is still empty: HasAsset tells whether it is filled, and Keep fills it. Each call needs
// one matching call of a function from ReleaseOf, or the asset is never freed.
std::shared_ptr<void> Catalog::Acquire(const std::string& key) {
  std::shared_ptr<detail::SharedAsset>& slot = shared_->byKey[key];
  if (!slot) {
    slot = std::make_shared<detail::SharedAsset>();
    slot->key = key;
  }
  ++slot->handles;
  return slot;
}

bool Catalog::HasAsset(const std::shared_ptr<void>& entry) {
  const detail::SharedAsset& shared = Shared(entry);
  // A template destroyed by others is made again.
  return shared.loaded && (shared.asset || shared.object.Get() != nullptr);
}

std::shared_ptr<void> Catalog::AssetOf(const std::shared_ptr<void>& entry) { return Shared(entry).asset; }

engine::GameObject* Catalog::ObjectOf(const std::shared_ptr<void>& entry) { return Shared(entry).object.Get(); }

void Catalog::Keep(const std::shared_ptr<void>& entry, std::shared_ptr<void> asset, engine::GameObject* object) {
  detail::SharedAsset& shared = Shared(entry);
  // Frees the old content first, so that a reload leaves no earlier template behind. Free clears
  // `loaded`, which is why it is set last.
  shared.Free();
  shared.asset = std::move(asset);
  shared.object = object;
  shared.loaded = true;
}

std::function<void()> Catalog::ReleaseOf(std::shared_ptr<void> entry) {
  // The catalog may be gone when the last handle goes: the entry is dropped
  // from it only while it lives.
  return [entry = std::move(entry), weak = std::weak_ptr<detail::SharedAssets>(shared_)] {
    detail::SharedAsset& shared = Shared(entry);
    // With two holders the first release leaves 1 and stops here; the second reaches 0 and frees
    // the asset.
    if (--shared.handles > 0) return;
    shared.Free();
    if (auto assets = weak.lock()) {
      auto it = assets->byKey.find(shared.key);
      // Erases only while the key still leads to this very entry, so a newer one under the same
      // key is left alone. The captured pointer keeps `shared` alive through the erase.
      if (it != assets->byKey.end() && it->second.get() == &shared) assets->byKey.erase(it);
    }
  };
}

// Entries exist from Acquire on, so those that hold nothing yet are left out.
size_t Catalog::SharedAssetCount() const {
  size_t count = 0;
  for (const auto& [key, entry] : shared_->byKey) count += entry->loaded ? 1 : 0;
  return count;
}

AsyncOperationHandle<engine::GameObject*> Catalog::InstantiateAsync(const AssetReference& reference,
                                                                    engine::Vector3 position,
                                                                    engine::Quaternion rotation,
                                                                    engine::GameObject* parent) {
  return InstantiateAsync(reference.RuntimeKey(), position, rotation, parent);
}

AsyncOperationHandle<engine::GameObject*> Catalog::InstantiateAsync(std::string_view address,
                                                                    engine::Vector3 position,
                                                                    engine::Quaternion rotation,
                                                                    engine::GameObject* parent) {
  // Started first, so it has completed by the time the copy is made.
  auto templateLoad = LoadAssetAsync<engine::GameObject>(address);
  // The parent may be destroyed before the work runs, so a reference is kept instead of the raw
  // pointer. hadParent then tells a destroyed parent, which fails the copy, from a call that gave
  // none.
  engine::ObjectRef<engine::GameObject> parentRef(parent);
  const bool hadParent = parent != nullptr;
  auto handle = Start<engine::GameObject*>([templateLoad, position, rotation, parentRef, hadParent]() mutable {
    // Needed when the caller waits on the copy's handle before a Tick has completed the template's
    // load.
    templateLoad.WaitForCompletion();
    if (templateLoad.Status() != AsyncOperationStatus::Succeeded) {
      throw std::runtime_error(templateLoad.OperationException());
    }
    engine::GameObject* under = parentRef.Get();
    if (hadParent && !under) throw std::runtime_error("the parent of the copy was destroyed");
    engine::GameObject* copy = engine::Object::Instantiate(templateLoad.Result(), position, rotation, under);
    if (!copy) throw std::runtime_error("the template could not be copied");
    return copy;
  });
  // pending_.back() must be the operation just started, so no other may be started between these
  // lines. The hook keeps the template held for as long as the copy's handle is; releasing that
  // handle gives the template back but does not destroy the copy.
  pending_.back()->SetReleaseHook([templateLoad]() mutable { templateLoad.Release(); });
  return handle;
}

SceneInstance::SceneInstance(std::shared_ptr<const engine::SceneFile> file, engine::LoadSceneMode mode)
    : state_(std::make_shared<State>(State{std::move(file), mode, nullptr})) {}

const std::string& SceneInstance::name() const {
  // A reference is returned, so an empty instance needs a text that outlives the call.
  static const std::string none;
  return state_ && state_->file ? state_->file->name() : none;
}

// Once a load has started, later calls return the same operation, which lets the gate in
// LoadSceneAsync call this on every frame. Null means an empty instance or no engine; the latter
// is not remembered, so a later call can still start the load.
std::shared_ptr<const engine::Engine::SceneLoadOperation> SceneInstance::ActivateAsync() const {
  if (!state_ || !state_->file) return nullptr;
  if (state_->activation) return state_->activation;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  // The scene is registered under its name before the load asks for that name. The lambda holds
  // the file itself, so Build still works when this instance is gone.
  engine->RegisterScene(state_->file->name(), [file = state_->file](engine::Scene&) { file->Build(); });
  state_->activation = engine->LoadSceneAsync(state_->file->name(), state_->mode);
  return state_->activation;
}

// The gate does the reading and the activation and leaves the outcome in `loading`; the work only
// hands that outcome over as a result or an error.
AsyncOperationHandle<SceneInstance> Catalog::LoadSceneAsync(std::string_view address, engine::LoadSceneMode mode,
                                                            bool activateOnLoad, int priority) {
  lastScenePriority_ = priority;
  struct Loading {
    Source source;
    bool read = false;
    std::string error;
    SceneInstance scene;
  };
  // Owned jointly by the work and the gate, which are stored apart and must see the same outcome.
  auto loading = std::make_shared<Loading>();
  loading->source = SourceOf(address);
  auto handle = Start<SceneInstance>([loading] {
    if (!loading->error.empty()) throw std::runtime_error(loading->error);
    return loading->scene;
  });
  // The file is read at the first frame; with activation, the handle then
  // waits for the engine to have made the scene.
  pending_.back()->SetGate([loading, mode, activateOnLoad] {
    // The gate is asked many times, and this flag keeps the file from being read and the
    // activation from being started more than once.
    if (!loading->read) {
      loading->read = true;
      try {
        auto file = std::make_shared<const engine::SceneFile>(
            engine::SceneFile::Parse(loading->source.address, Read(loading->source).text));
        loading->scene = SceneInstance(std::move(file), mode);
        if (activateOnLoad && !loading->scene.ActivateAsync()) loading->error = "no engine to activate the scene in";
      } catch (const std::exception& e) {
        // Stored, not thrown: Tick asks the gate outside its try block, so a throw would leave the
        // loop instead of failing this handle.
        loading->error = e.what();
      }
    }
    // An error opens the gate so that the work can run and report it. Without activation, the
    // parsed file is all there is to wait for.
    if (!loading->error.empty() || !activateOnLoad) return true;
    const auto activation = loading->scene.ActivateAsync();
    return activation && activation->isDone;
  });
  return handle;
}

std::vector<ResourceLocator> Catalog::ResourceLocators() const { return locators_; }

AsyncOperationHandle<bool> Catalog::CleanBundleCache(std::vector<std::string> locatorIds) {
  // The request is only recorded and reported as done; no file is touched here.
  cleanRequests_.push_back(std::move(locatorIds));
  return Start<bool>([] { return true; });
}

// SourceOf looks this up when a load is asked for, so a load already started keeps its outcome. A
// second message for the same address replaces the first. LoadResourceLocationsAsync does not
// consult it and still lists the address.
void Catalog::InjectFailure(std::string address, std::string message) {
  failures_[std::move(address)] = std::move(message);
}

void Catalog::ClearInjectedFailures() { failures_.clear(); }

}  // namespace platform::content
