// Zip reading of qorUtil: the in-memory first entry, extraction to a folder
// (from a file, from memory, on a background thread) and entry counts.
#include "resources/qorUtil.h"

#include <minizip/unzip.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "resources/FileBytes.h"
#include "resources/ZipDecrypt.h"
#include "resources/ZipMemory.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using Bytes = qorUtil::Bytes;

constexpr size_t kExtractBlockSize = 2048;

struct UnzCloser {
  void operator()(unzFile zip) const { unzClose(zip); }
};
using UnzHandle = std::unique_ptr<std::remove_pointer_t<unzFile>, UnzCloser>;

UnzHandle OpenArchiveFile(const std::string& path) {
  if (!fs::exists(path)) {
    throw fs::filesystem_error("zip: no archive", path, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  UnzHandle zip(unzOpen64(path.c_str()));
  if (!zip) throw std::runtime_error("zip: " + path + " is not a readable zip archive");
  return zip;
}

UnzHandle OpenArchiveMemory(const Bytes& content) {
  UnzHandle zip(detail::OpenMemoryZip(content));
  if (!zip) throw std::runtime_error("zip: the content is not a readable zip archive");
  return zip;
}

struct Entry {
  std::string name;
  unz_file_info64 info{};
  std::uint64_t size() const { return info.uncompressed_size; }
  bool encrypted() const { return (info.flag & 1) != 0; }
};

Entry CurrentEntry(unzFile zip) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    throw std::runtime_error("zip: an entry header is corrupt");
  }
  std::string name(info.size_filename, '\0');
  if (!name.empty() && unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                               nullptr, 0) != UNZ_OK) {
    throw std::runtime_error("zip: an entry header is corrupt");
  }
  return {std::move(name), info};
}

// Visits the entries in archive order, each made the current one.
void ForEachEntry(unzFile zip, const std::function<void(const Entry&)>& visit) {
  int rc = unzGoToFirstFile(zip);
  while (rc == UNZ_OK) {
    visit(CurrentEntry(zip));
    rc = unzGoToNextFile(zip);
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) throw std::runtime_error("zip: the entry list is corrupt");
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Whether joining the name to a folder could land outside it. Backslashes count
// as separators too, since archives made elsewhere use them.
bool LeavesFolder(const std::string& name) {
  if (name.find('\0') != std::string::npos) return true;
  if (!name.empty() && IsSeparator(name[0])) return true;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Where an entry's stored data lies in the archive. Opening the entry raw
// reads its local header, which is what places the data.
struct DataRange {
  std::uint64_t start = 0;
  std::uint64_t size = 0;
  std::string name;
};

DataRange RangeOf(unzFile zip, const Entry& entry) {
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
    throw std::runtime_error("zip: the entry \"" + entry.name + "\" cannot be opened");
  }
  DataRange range{unzGetCurrentFileZStreamPos64(zip), entry.info.compressed_size, entry.name};
  unzCloseCurrentFile(zip);
  return range;
}

// Entries that share stored data inflate the same bytes many times over: a
// small archive could then write far more than its size suggests.
void CheckNoOverlap(std::vector<DataRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const DataRange& a, const DataRange& b) { return a.start < b.start; });
  for (size_t i = 1; i < ranges.size(); ++i) {
    const DataRange& before = ranges[i - 1];
    if (before.size > 0 && ranges[i].start < before.start + before.size) {
      throw std::runtime_error("zip: the entries \"" + before.name + "\" and \"" + ranges[i].name +
                               "\" share their data");
    }
  }
}

// Turns the whole archive away before anything is written when one entry is
// unsafe or when the archive as a whole would inflate past its limits.
void CheckEntries(unzFile zip) {
  std::uint64_t total = 0;
  std::vector<DataRange> ranges;
  ForEachEntry(zip, [&](const Entry& entry) {
    if (ranges.size() == qorUtil::kMaxArchiveEntries) {
      throw std::runtime_error("zip: the archive holds more than " + std::to_string(qorUtil::kMaxArchiveEntries) +
                               " entries");
    }
    if (LeavesFolder(entry.name)) {
      throw std::runtime_error("zip: the entry \"" + entry.name + "\" leaves the target folder");
    }
    if (entry.size() > qorUtil::kMaxInflateSize) {
      throw std::runtime_error("zip: the entry \"" + entry.name + "\" is larger than " +
                               std::to_string(qorUtil::kMaxInflateSize) + " bytes");
    }
    total += entry.size();
    if (total > qorUtil::kMaxArchiveInflateSize) {
      throw std::runtime_error("zip: the archive inflates to more than " +
                               std::to_string(qorUtil::kMaxArchiveInflateSize) + " bytes");
    }
    ranges.push_back(RangeOf(zip, entry));
  });
  CheckNoOverlap(std::move(ranges));
}

std::runtime_error EntryError(const Entry& entry, const std::string& what) {
  return std::runtime_error("zip: the entry \"" + entry.name + "\" " + what);
}

// Closes the archive's current entry once, reporting a CRC mismatch when asked to.
class OpenEntry {
 public:
  explicit OpenEntry(unzFile zip) : zip_(zip) {}
  ~OpenEntry() {
    if (open_) unzCloseCurrentFile(zip_);
  }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  void Close(const Entry& entry) {
    open_ = false;
    if (unzCloseCurrentFile(zip_) == UNZ_CRCERROR) throw EntryError(entry, "fails its CRC check");
  }

 private:
  unzFile zip_;
  bool open_ = true;
};

using ContentReader = std::function<size_t(std::uint8_t* buffer, size_t capacity)>;

// What is left to one extraction: the bytes still free under the archive's
// cap, counted as they inflate (an entry's recorded size may lie), and the
// owner's request to stop.
struct Budget {
  std::uint64_t left = qorUtil::kMaxArchiveInflateSize;
  const std::atomic<bool>* stop = nullptr;
};

// Copies an entry's content into a new file. A file left by a failure is
// removed: a later run that keeps existing files would take it as good.
void WriteEntryFile(const Entry& entry, const std::string& target, const ContentReader& read, Budget& budget) {
  errno = 0;
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) throw detail::FileError("zip: cannot create the file", target);
  try {
    std::uint8_t block[kExtractBlockSize];
    std::uint64_t total = 0;
    size_t n = 0;
    while ((n = read(block, sizeof block)) > 0) {
      if (budget.stop != nullptr && budget.stop->load()) throw EntryError(entry, "was left unfinished: stopped");
      total += n;
      if (total > qorUtil::kMaxInflateSize) {
        throw EntryError(entry, "inflates past " + std::to_string(qorUtil::kMaxInflateSize) + " bytes");
      }
      if (n > budget.left) {
        throw std::runtime_error("zip: the archive inflates past " + std::to_string(qorUtil::kMaxArchiveInflateSize) +
                                 " bytes");
      }
      budget.left -= n;
      if (std::fwrite(block, 1, n, out) != n)
        throw EntryError(entry, std::string("cannot be written: ") + std::strerror(errno));
    }
    std::FILE* done = out;
    out = nullptr;
    if (std::fclose(done) != 0) throw EntryError(entry, std::string("cannot be written: ") + std::strerror(errno));
  } catch (...) {
    if (out != nullptr) std::fclose(out);
    std::error_code ignored;
    fs::remove(target, ignored);
    throw;
  }
}

void ExtractPlain(unzFile zip, const Entry& entry, const std::string& target, Budget& budget) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw EntryError(entry, "cannot be opened");
  OpenEntry opened(zip);
  WriteEntryFile(
      entry, target,
      [&](std::uint8_t* buffer, size_t capacity) {
        int n = unzReadCurrentFile(zip, buffer, static_cast<unsigned>(capacity));
        if (n < 0) throw EntryError(entry, "is corrupt");
        if (n == 0) opened.Close(entry);
        return static_cast<size_t>(n);
      },
      budget);
}

// The zip library here cannot decrypt, so the entry is read raw and decrypted here.
void ExtractEncrypted(unzFile zip, const Entry& entry, const std::string& target, const std::string& password,
                      Budget& budget) {
  if (password.empty()) throw EntryError(entry, "is encrypted and no password was given");
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) throw EntryError(entry, "cannot be opened");
  OpenEntry opened(zip);
  std::optional<detail::TraditionalDecryptor> decryptor;
  try {
    decryptor.emplace(zip, password, method, detail::TraditionalDecryptor::CheckByte(entry.info));
  } catch (const std::runtime_error& e) {
    throw EntryError(entry, e.what());
  }
  WriteEntryFile(
      entry, target,
      [&](std::uint8_t* buffer, size_t capacity) {
        size_t n = 0;
        try {
          n = decryptor->Read(buffer, capacity);
        } catch (const std::runtime_error& e) {
          throw EntryError(entry, e.what());
        }
        if (n == 0) {
          if (decryptor->Crc() != entry.info.crc) throw EntryError(entry, "fails its CRC check");
          opened.Close(entry);
        }
        return n;
      },
      budget);
}

void ExtractCurrent(unzFile zip, const Entry& entry, const std::string& target, const std::string& password,
                    Budget& budget) {
  if (entry.encrypted()) {
    ExtractEncrypted(zip, entry, target, password, budget);
  } else {
    ExtractPlain(zip, entry, target, budget);
  }
}

std::string FolderPart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string FilePart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Everything one extraction puts on disk. Files are written into a staging
// folder and moved into place only once every entry has read well, so a failed
// archive leaves nothing behind and overwrites nothing; the folders it made are
// removed again too.
class ExtractionRecord {
 public:
  explicit ExtractionRecord(std::string folder) : folder_(std::move(folder)) {}
  ~ExtractionRecord() {
    if (!committed_) RollBack();
  }
  ExtractionRecord(const ExtractionRecord&) = delete;
  ExtractionRecord& operator=(const ExtractionRecord&) = delete;

  // Makes the folder `relative` names below the target, with its missing parents.
  void MakeFolders(const std::string& relative, std::error_code& error) {
    fs::path path = fs::path(folder_ + relative).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    if (path.empty() || known_.contains(path.string())) return;
    std::vector<fs::path> missing;
    for (fs::path p = path; !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    error.clear();
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (!fs::create_directory(*it, error) && error) return;
      created_.push_back(*it);
    }
    if (!fs::is_directory(path, error)) {
      if (!error) error = std::make_error_code(std::errc::not_a_directory);
      return;
    }
    known_.insert(path.string());
  }

  // Where the content meant for `target` is to be written first.
  std::string StageFile(const std::string& target) {
    if (staging_.empty()) {
      static std::atomic<unsigned> counter{0};
      staging_ = folder_ + ".unzipping-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
      fs::create_directory(staging_);
    }
    std::string file = staging_ + "/" + std::to_string(staged_.size());
    staged_.emplace_back(file, target);
    return file;
  }

  void Commit() {
    for (const auto& [file, target] : staged_) {
      fs::rename(file, target);
      ++placed_;
    }
    committed_ = true;
    std::error_code ignored;
    if (!staging_.empty()) fs::remove_all(staging_, ignored);
  }

 private:
  void RollBack() {
    std::error_code ignored;
    if (!staging_.empty()) fs::remove_all(staging_, ignored);
    for (size_t i = 0; i < placed_; ++i) fs::remove(staged_[i].second, ignored);
    // Innermost first; a folder something else has put a file in stays.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) fs::remove(*it, ignored);
  }

  std::string folder_;
  std::string staging_;
  std::vector<std::pair<std::string, std::string>> staged_;
  size_t placed_ = 0;
  std::vector<fs::path> created_;
  std::set<std::string> known_;
  bool committed_ = false;
};

struct ExtractOptions {
  std::string password;
  bool overWrite = true;
  // Whether the target folder itself is made when missing.
  bool makeTarget = true;
  const std::atomic<bool>* stop = nullptr;
  // Sees a folder that cannot be made, and goes on; unset, the failure raises.
  std::function<void()> folderFailed;
  // Sees the count of files written so far.
  std::function<void(int)> progress;
};

// Extracts every entry below `folder`, which is joined to entry names as it is.
void ExtractEntries(unzFile zip, const std::string& folder, const ExtractOptions& options) {
  CheckEntries(zip);
  ExtractionRecord record(folder);
  Budget budget{qorUtil::kMaxArchiveInflateSize, options.stop};
  int written = 0;
  ForEachEntry(zip, [&](const Entry& entry) {
    const std::string folderPart = FolderPart(entry.name);
    if (options.makeTarget || !folderPart.empty()) {
      std::error_code error;
      record.MakeFolders(folderPart, error);
      if (error && !options.folderFailed) throw fs::filesystem_error("zip: cannot create the folder", folder + folderPart, error);
      if (error) options.folderFailed();
    }
    if (FilePart(entry.name).empty()) return;
    std::string target = folder + entry.name;
    if (!options.overWrite && fs::exists(target)) return;
    ExtractCurrent(zip, entry, record.StageFile(target), options.password, budget);
    if (options.progress) options.progress(++written);
  });
  record.Commit();
}

void ExtractAll(unzFile zip, const std::string& strDirectory, const std::string& password, bool overWrite) {
  std::string folder = strDirectory.empty() ? fs::current_path().string() : strDirectory;
  if (folder.back() != '/') folder += '/';
  ExtractOptions options;
  options.password = password;
  options.overWrite = overWrite;
  ExtractEntries(zip, folder, options);
}

// The background extraction; reports through the two handlers and never throws.
void ExtractInBackground(const std::string& source, const std::string& folder, const std::function<void(int)>& progress,
                         const std::function<void(bool)>& finished, const std::atomic<bool>& stop) {
  try {
    if (!fs::exists(source)) {
      finished(false);
      return;
    }
    UnzHandle zip = OpenArchiveFile(source);
    ExtractOptions options;
    options.makeTarget = false;
    options.stop = &stop;
    options.progress = progress;
    options.folderFailed = [&finished] {
      finished(false);
      if (auto* log = fw::Log::Debug()) log->Put("Create folder faild!!");
    };
    ExtractEntries(zip.get(), folder, options);
    finished(true);
  } catch (...) {
    finished(false);
  }
}

// The threads of background extractions. Each is joined, after a request to
// stop, before the process-wide objects it reports through are destroyed: those
// are made before this holder, so they outlive it.
class BackgroundExtractions {
 public:
  static BackgroundExtractions& Instance() {
    static BackgroundExtractions holder;
    return holder;
  }
  ~BackgroundExtractions() {
    stop_.store(true);
    for (Run& run : runs_) run.thread.join();
  }
  BackgroundExtractions(const BackgroundExtractions&) = delete;
  BackgroundExtractions& operator=(const BackgroundExtractions&) = delete;

  void Start(std::function<void(const std::atomic<bool>& stop)> work) {
    std::erase_if(runs_, [](Run& run) {
      if (!run.done->load()) return false;
      run.thread.join();
      return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, work = std::move(work), done] {
      work(stop_);
      done->store(true);
    });
    runs_.push_back({std::move(thread), std::move(done)});
  }

 private:
  BackgroundExtractions() {
    // Makes the logger and the engine log's sink now, so that they are
    // destroyed after this holder.
    fw::Log::GetDefaultLogger();
    platform::engine::LogCapture warmUp;
  }

  struct Run {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::atomic<bool> stop_{false};
  std::vector<Run> runs_;
};

bool ReadFirstEntry(const qorUtil::Bytes& archive, qorUtil::Bytes& out, std::string& error) {
  unzFile zip = detail::OpenMemoryZip(archive);
  if (zip == nullptr) {
    error = "not a readable zip archive";
    return false;
  }
  bool ok = false;
  unz_file_info64 info{};
  if (unzGoToFirstFile(zip) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    error = "the archive has no entry";
  } else if (info.uncompressed_size > qorUtil::kMaxInflateSize) {
    error = "the first entry is larger than " + std::to_string(qorUtil::kMaxInflateSize) + " bytes";
  } else if (unzOpenCurrentFile(zip) != UNZ_OK) {
    error = "the first entry cannot be opened";
  } else {
    out.assign(static_cast<size_t>(info.uncompressed_size), 0);
    size_t filled = 0;
    int n = 0;
    while (filled < out.size() &&
           (n = unzReadCurrentFile(zip, out.data() + filled, static_cast<unsigned>(out.size() - filled))) > 0) {
      filled += static_cast<size_t>(n);
    }
    if (n < 0) {
      error = "the first entry is corrupt";
    } else {
      out.resize(filled);
      ok = true;
    }
    if (unzCloseCurrentFile(zip) == UNZ_CRCERROR && ok) {
      error = "the first entry fails its CRC check";
      ok = false;
    }
  }
  unzClose(zip);
  return ok;
}

}  // namespace

std::atomic<int> qorUtil::s_UnzipFinished{0};
std::atomic<int> qorUtil::s_UnzipProgress{0};

qorUtil::Bytes qorUtil::UnZip(Bytes buff) {
  if (buff.size() < 3 || buff[0] != 'P' || buff[1] != 'K') return buff;
  Bytes content;
  std::string error;
  if (!ReadFirstEntry(buff, content, error)) {
    std::printf("qorUtil.UnZip: %s\n", error.c_str());
    return buff;
  }
  return content;
}

void qorUtil::UnZip(const std::string& zipedFile, const std::string& strDirectory, const std::string& password,
                    bool overWrite) {
  try {
    UnzHandle zip = OpenArchiveFile(zipedFile);
    ExtractAll(zip.get(), strDirectory, password, overWrite);
  } catch (const std::exception& e) {
    std::printf("qorUtil.UnZip: %s\n", e.what());
  }
}

void qorUtil::UnZipBytes(const Bytes& zipedContent, const std::string& strDirectory, const std::string& password,
                         bool overWrite) {
  UnzHandle zip = OpenArchiveMemory(zipedContent);
  ExtractAll(zip.get(), strDirectory, password, overWrite);
}

int qorUtil::GetZipFileCount(const std::string& zipPath) {
  UnzHandle zip = OpenArchiveFile(zipPath);
  int count = 0;
  ForEachEntry(zip.get(), [&count](const Entry& entry) {
    if (!entry.name.empty() && entry.name.back() != '/') ++count;
  });
  return count;
}

int qorUtil::unzipFileAsync(const std::string& strSrcZipFileFullPath, const std::string& strDesUnZipFolderFullPath) {
  s_UnzipFinished.store(0);
  s_UnzipProgress.store(0);
  std::function<void(int)> progress = [](int n) { s_UnzipProgress.store(n); };
  std::function<void(bool)> finished = [](bool ok) { s_UnzipFinished.store(ok ? 1 : -1); };
  // The work owns its copies of the paths and handlers, so nothing it uses can
  // go away under it, whatever the caller does next.
  BackgroundExtractions::Instance().Start(
      [source = strSrcZipFileFullPath, folder = strDesUnZipFolderFullPath, progress = std::move(progress),
       finished = std::move(finished)](const std::atomic<bool>& stop) {
        ExtractInBackground(source, folder, progress, finished, stop);
      });
  return GetZipFileCount(strSrcZipFileFullPath);
}

int qorUtil::getUnzipFinished() { return s_UnzipFinished.load(); }

std::string qorUtil::Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

int qorUtil::getUnZipProgress() { return s_UnzipProgress.load(); }

}  // namespace qor
