// Zip writing of qorUtil: one file, a file in place, a folder tree; and the
// zip-signature test.
#include <minizip/zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "framework/text/Log.h"
#include "resources/FileBytes.h"
#include "resources/VT_qorCrypt.h"
#include "resources/qorUtil.h"

namespace qor {
namespace {

namespace fs = std::filesystem;
using Bytes = qorUtil::Bytes;

constexpr size_t kCopyBlockSize = 4096;
constexpr int kDefaultLevel = 5;
// Files this small gain nothing from an archive's headers.
constexpr std::uintmax_t kInPlaceSizeLimit = 300;
// General purpose flag: the entry name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800;

void RequireExists(const std::string& path) {
  if (!fs::exists(path)) {
    throw fs::filesystem_error("file not exist: " + path, path,
                               std::make_error_code(std::errc::no_such_file_or_directory));
  }
}

// The part of the path behind its last "/", or the whole path.
std::string NameInZip(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// An archive being written; closed (central directory written) by Finish, or
// abandoned half-written when an exception leaves first.
class ZipWriter {
 public:
  explicit ZipWriter(const std::string& path) : path_(path) {
    errno = 0;
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip_ == nullptr) throw detail::FileError("cannot create the archive", path);
  }
  ~ZipWriter() {
    if (zip_ != nullptr) zipClose(zip_, nullptr);
  }
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Begins an entry stamped with the current local time.
  void Begin(const std::string& name, int level, std::uintmax_t size) {
    if (level != Z_DEFAULT_COMPRESSION && (level < 0 || level > 9)) {
      throw std::invalid_argument("zip: compression level " + std::to_string(level) + " is not 0 to 9");
    }
    zip_fileinfo info{};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                     static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                     static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
    int zip64 = size >= 0xffffffffu ? 1 : 0;
    uLong flags = IsAscii(name) ? 0 : kUtf8NameFlag;
    if (zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, flags, zip64) != ZIP_OK) {
      throw std::runtime_error("zip: cannot begin the entry \"" + name + "\" in " + path_);
    }
  }
  void Write(const void* data, size_t size) {
    if (size > 0 && zipWriteInFileInZip(zip_, data, static_cast<unsigned>(size)) != ZIP_OK) {
      throw std::runtime_error("zip: cannot write to " + path_);
    }
  }
  void End() {
    if (zipCloseFileInZip(zip_) != ZIP_OK) throw std::runtime_error("zip: cannot finish an entry of " + path_);
  }
  void WriteEntry(const std::string& name, int level, const Bytes& content) {
    Begin(name, level, content.size());
    // The library takes at most 4 GiB minus one per call.
    for (size_t at = 0; at < content.size(); at += 0x40000000) {
      Write(content.data() + at, std::min<size_t>(content.size() - at, 0x40000000));
    }
    End();
  }
  void Finish() {
    int rc = zipClose(zip_, nullptr);
    zip_ = nullptr;
    if (rc != ZIP_OK) throw std::runtime_error("zip: cannot finish " + path_);
  }

 private:
  std::string path_;
  zipFile zip_ = nullptr;
};

void AddFolder(ZipWriter& writer, const fs::path& folder, const std::string& prefix) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Linked folders are not followed: a link back up the tree would never end.
    if (entry.is_directory() && !entry.is_symlink()) {
      AddFolder(writer, entry.path(), prefix + name + "/");
    } else if (entry.is_regular_file()) {
      writer.WriteEntry(prefix + name, Z_DEFAULT_COMPRESSION, detail::ReadWholeFile(entry.path()));
    }
  }
}

}  // namespace

void qorUtil::ZipFile(const std::string& fileToZip, const std::string& filePathInZip, const std::string& zipedFile,
                      int compressionLevel) {
  RequireExists(fileToZip);
  ZipWriter writer(zipedFile);
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(fileToZip.c_str(), "rb"), &std::fclose);
  if (!source) throw detail::FileError("cannot open the file", fileToZip);
  writer.Begin(filePathInZip, compressionLevel, fs::file_size(fileToZip));
  std::uint8_t block[kCopyBlockSize];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, source.get())) > 0) writer.Write(block, n);
  if (std::ferror(source.get())) throw detail::FileError("cannot read the file", fileToZip);
  writer.End();
  writer.Finish();
}

void qorUtil::ZipFile(const std::string& fileToZip, const std::string& zipedFile) {
  RequireExists(fileToZip);
  Bytes content = detail::ReadWholeFile(fileToZip);
  ZipWriter writer(zipedFile);
  writer.WriteEntry(NameInZip(fileToZip), kDefaultLevel, content);
  writer.Finish();
}

void qorUtil::ZipFile(const std::string& filePath) {
  RequireExists(filePath);
  if (VT_qorCrypt::isEncrypt(fs::path(filePath)) || IsZipFile(filePath) ||
      fs::file_size(filePath) <= kInPlaceSizeLimit) {
    return;
  }
  Bytes content = detail::ReadWholeFile(filePath);
  // Written beside the file and moved over it, so that the content survives a
  // failure half way through.
  std::string staging = filePath + ".zipping";
  try {
    ZipWriter writer(staging);
    writer.WriteEntry(NameInZip(filePath), kDefaultLevel, content);
    writer.Finish();
    fs::rename(staging, filePath);
  } catch (...) {
    std::error_code ignored;
    fs::remove(staging, ignored);
    throw;
  }
}

void qorUtil::ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile) {
  if (!fs::is_directory(strDirectory)) {
    throw fs::filesystem_error("zip: not a folder", strDirectory, std::make_error_code(std::errc::not_a_directory));
  }
  std::string folder = strDirectory;
  if (folder.back() != fs::path::preferred_separator) folder += fs::path::preferred_separator;
  ZipWriter writer(zipedFile);
  AddFolder(writer, folder, "");
  writer.Finish();
}

bool qorUtil::IsZipFile(const std::string& filePath) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(filePath.c_str(), "rb"), &std::fclose);
  if (!file) throw detail::FileError("cannot open the file", filePath);
  // A buffer of its own per call: the check may then run on any thread.
  std::uint8_t signature[2] = {0, 0};
  size_t n = std::fread(signature, 1, sizeof signature, file.get());
  if (n < sizeof signature && std::ferror(file.get())) {
    if (auto* log = fw::Log::Warn()) log->Put("{0}: {1}", filePath, std::string(std::strerror(errno)));
    return false;
  }
  return signature[0] == 'P' && signature[1] == 'K';
}

}  // namespace qor
