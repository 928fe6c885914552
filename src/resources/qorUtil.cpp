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
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>

#include "framework/Log.h"
#include "resources/FileBytes.h"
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
  std::uint64_t size = 0;
  bool encrypted = false;
};

Entry CurrentEntry(unzFile zip) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    throw std::runtime_error("zip: an entry header is corrupt");
  }
  std::string name(info.size_filename, '\0');
  if (!name.empty() &&
      unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
          UNZ_OK) {
    throw std::runtime_error("zip: an entry header is corrupt");
  }
  return {std::move(name), info.uncompressed_size, (info.flag & 1) != 0};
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
    if (entry.size > qorUtil::kMaxInflateSize) {
      throw std::runtime_error("zip: the entry \"" + entry.name + "\" is larger than " +
                               std::to_string(qorUtil::kMaxInflateSize) + " bytes");
    }
  });
}

// Copies the current entry into a new (or emptied) file. A file left by a
// failure is removed: a later run that keeps existing files would take it as good.
void ExtractCurrent(unzFile zip, const Entry& entry, const std::string& target, const std::string& password) {
  // The password only matters for encrypted entries; some builds of the zip
  // library cannot decrypt at all and refuse any password.
  const char* key = entry.encrypted && !password.empty() ? password.c_str() : nullptr;
  if (unzOpenCurrentFilePassword(zip, key) != UNZ_OK) {
    throw std::runtime_error("zip: the entry \"" + entry.name + "\" cannot be opened" +
                             (entry.encrypted ? " (it is encrypted, and this build cannot decrypt it)" : ""));
  }
  std::string failure;
  errno = 0;
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) {
    unzCloseCurrentFile(zip);
    throw detail::FileError("zip: cannot create the file", target);
  }
  char block[kExtractBlockSize];
  std::uint64_t total = 0;
  int n = 0;
  while ((n = unzReadCurrentFile(zip, block, sizeof block)) > 0) {
    total += static_cast<std::uint64_t>(n);
    if (total > qorUtil::kMaxInflateSize) {
      failure = "inflates past " + std::to_string(qorUtil::kMaxInflateSize) + " bytes";
      break;
    }
    if (std::fwrite(block, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
      failure = std::string("cannot be written: ") + std::strerror(errno);
      break;
    }
  }
  if (failure.empty() && n < 0) failure = "is corrupt or the password is wrong";
  if (unzCloseCurrentFile(zip) == UNZ_CRCERROR && failure.empty()) failure = "fails its CRC check";
  if (std::fclose(out) != 0 && failure.empty()) failure = std::string("cannot be written: ") + std::strerror(errno);
  if (!failure.empty()) {
    std::error_code ignored;
    fs::remove(target, ignored);
    throw std::runtime_error("zip: the entry \"" + entry.name + "\" " + failure);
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
void ExtractInBackground(const std::string& source, const std::string& folder,
                         const std::function<void(int)>& progress, const std::function<void(bool)>& finished) {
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
  if (unzGoToFirstFile(zip) != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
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
