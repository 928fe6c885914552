// Zip reading of qorUtil: the in-memory first entry, extraction to a folder
// (from a file, from memory, on a background thread) and entry counts.
#include "resources/qorUtil.h"

#include <minizip/unzip.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>

#include "framework/Log.h"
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

// Turns the whole archive away before anything is written when one entry is unsafe.
void CheckEntries(unzFile zip) {
  ForEachEntry(zip, [](const Entry& entry) {
    if (LeavesFolder(entry.name)) {
      throw std::runtime_error("zip: the entry \"" + entry.name + "\" leaves the target folder");
    }
    if (entry.size() > qorUtil::kMaxInflateSize) {
      throw std::runtime_error("zip: the entry \"" + entry.name + "\" is larger than " +
                               std::to_string(qorUtil::kMaxInflateSize) + " bytes");
    }
  });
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

// Copies an entry's content into a new (or emptied) file. A file left by a
// failure is removed: a later run that keeps existing files would take it as good.
void WriteEntryFile(const Entry& entry, const std::string& target, const ContentReader& read) {
  errno = 0;
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) throw detail::FileError("zip: cannot create the file", target);
  try {
    std::uint8_t block[kExtractBlockSize];
    std::uint64_t total = 0;
    size_t n = 0;
    while ((n = read(block, sizeof block)) > 0) {
      total += n;
      if (total > qorUtil::kMaxInflateSize) {
        throw EntryError(entry, "inflates past " + std::to_string(qorUtil::kMaxInflateSize) + " bytes");
      }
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

void ExtractPlain(unzFile zip, const Entry& entry, const std::string& target) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw EntryError(entry, "cannot be opened");
  OpenEntry opened(zip);
  WriteEntryFile(entry, target, [&](std::uint8_t* buffer, size_t capacity) {
    int n = unzReadCurrentFile(zip, buffer, static_cast<unsigned>(capacity));
    if (n < 0) throw EntryError(entry, "is corrupt");
    if (n == 0) opened.Close(entry);
    return static_cast<size_t>(n);
  });
}

// The zip library here cannot decrypt, so the entry is read raw and decrypted here.
void ExtractEncrypted(unzFile zip, const Entry& entry, const std::string& target, const std::string& password) {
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
  WriteEntryFile(entry, target, [&](std::uint8_t* buffer, size_t capacity) {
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
  });
}

void ExtractCurrent(unzFile zip, const Entry& entry, const std::string& target, const std::string& password) {
  if (entry.encrypted()) {
    ExtractEncrypted(zip, entry, target, password);
  } else {
    ExtractPlain(zip, entry, target);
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

void ExtractAll(unzFile zip, const std::string& strDirectory, const std::string& password, bool overWrite) {
  std::string folder = strDirectory.empty() ? fs::current_path().string() : strDirectory;
  if (folder.back() != '/') folder += '/';
  CheckEntries(zip);
  ForEachEntry(zip, [&](const Entry& entry) {
    fs::create_directories(folder + FolderPart(entry.name) + "/");
    if (FilePart(entry.name).empty()) return;
    std::string target = folder + entry.name;
    if (!overWrite && fs::exists(target)) return;
    ExtractCurrent(zip, entry, target, password);
  });
}

// The background extraction; reports through the two handlers and never throws.
void ExtractInBackground(const std::string& source, const std::string& folder, const std::function<void(int)>& progress,
                         const std::function<void(bool)>& finished) {
  try {
    if (!fs::exists(source)) {
      finished(false);
      return;
    }
    UnzHandle zip = OpenArchiveFile(source);
    CheckEntries(zip.get());
    int written = 0;
    ForEachEntry(zip.get(), [&](const Entry& entry) {
      std::string folderPart = FolderPart(entry.name);
      if (!folderPart.empty()) {
        std::error_code error;
        fs::create_directories(folder + folderPart, error);
        if (error) {
          finished(false);
          if (auto* log = fw::Log::Debug()) log->Put("Create folder faild!!");
        }
      }
      if (FilePart(entry.name).empty()) return;
      ExtractCurrent(zip.get(), entry, folder + entry.name, "");
      progress(++written);
    });
    finished(true);
  } catch (...) {
    finished(false);
  }
}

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
  // The thread owns its copies of the paths and handlers, so nothing it uses
  // can go away under it, whatever the caller does next.
  std::thread(ExtractInBackground, strSrcZipFileFullPath, strDesUnZipFolderFullPath, std::move(progress),
              std::move(finished))
      .detach();
  return GetZipFileCount(strSrcZipFileFullPath);
}

int qorUtil::getUnzipFinished() { return s_UnzipFinished.load(); }

int qorUtil::getUnZipProgress() { return s_UnzipProgress.load(); }

}  // namespace qor
