// File operations, background copies, checksums, device queries and ASTC
// texture files of qorUtil.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "framework/data/VTFile.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Texture2D.h"
#include "platform/native/NativeLibrary.h"
#include "platform/threads/ThreadPool.h"
#include "resources/AppServices.h"
#include "resources/FileBytes.h"
#include "resources/LinuxPath.h"
#include "resources/ResourceManager.h"
#include "resources/SeekFileBytes.h"
#include "resources/qorUtil.h"

namespace qor {

// Does file work with std::filesystem and raw POSIX descriptors, and hands checksums to a native
// library looked up by name. A background copy is counted by copyFileAsync, run by a pool worker
// through CopyThroughTemporary, and reported to OnCopyFinished. The counters and the batch number
// are shared between threads and touched only under s_lock. The synchronous operations keep no
// state between calls. The texture loader trusts nothing in its input until the size stored at the
// end has been checked against the byte count.
struct qorUtil::FileChangeInfo {
  std::string inpath;
  std::string outpath;
  // The value of s_CopyBatch when the copy was queued; OnCopyFinished compares it with the current
  // one.
  std::uint64_t batch;
};

namespace {

namespace fs = std::filesystem;

constexpr size_t kCopyBlock = 64 * 1024;
constexpr size_t kKernelCopyBlock = 16 * 1024 * 1024;
constexpr std::int64_t kAstcHeader = 16;
constexpr std::int64_t kAstcTrailer = 4;
constexpr std::int64_t kAstcBlockBytes = 16;

// Uses the non-throwing overloads, so a path that cannot be examined answers false just like a
// missing one. Links are followed: a link to a folder counts as a folder, and a dangling link as
// nothing.
bool Exists(const std::string& path, bool folder) {
  std::error_code ec;
  return folder ? fs::is_directory(path, ec) : fs::is_regular_file(path, ec);
}

// A bare name such as "a.bin" has an empty parent and needs no folder; create_directories must not
// be called with that empty path. Folders that already exist are no error.
void MakeParentFolder(const std::string& file) {
  fs::path parent = fs::path(file).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
}

// Closes a descriptor when it leaves scope.
struct Fd {
  // -1 means nothing to close. It covers both a failed open and a descriptor that was handed over
  // before an explicit close.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// One write may take fewer bytes than asked: of 100 bytes with 60 accepted, the loop goes on at
// byte 60 with 40 left. A call interrupted by a signal is repeated; any other error raises.
void WriteAll(int fd, const std::uint8_t* data, size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw detail::FileError("write", path);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// A name beside `target` that no other copy picks.
std::string TemporaryBeside(const std::string& target) {
  // One generator per thread, so pool workers draw names at the same time without a lock.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix(12, '0');
  for (auto& c : suffix) c = kDigits[random() % 16];
  // For "a/b.bin" this gives something like "a/b.bin.~3f09c2d17ab4.part". Staying in the target's
  // folder keeps both names on one file system, which the later rename needs.
  return target + ".~" + suffix + ".part";
}

// Copies `source` into a new temporary beside `target`, then renames it over
// the target; a failure removes the temporary and leaves the target as it was.
void CopyThroughTemporary(const std::string& source, const std::string& target) {
  MakeParentFolder(target);
  Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw detail::FileError("open", source);
  const std::string temporary = TemporaryBeside(target);
  // O_EXCL makes the open fail if the name is already taken, so another file is never overwritten.
  // The open stands before the try block, so a failure here removes nothing.
  Fd out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
  if (out.fd < 0) throw detail::FileError("create", temporary);
  try {
    // In the kernel where the file system allows it; through a buffer otherwise.
    bool copied = false;
    for (;;) {
      // Null offsets make the kernel read and write at the descriptors' own positions and advance
      // them. If a later call fails, the buffered loop below therefore carries on exactly where
      // this one stopped.
      const ssize_t n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, kKernelCopyBlock, 0);
      if (n == 0) {
        copied = true;
        break;
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        // These four errors mean that this pair of files or this kernel does not support the call,
        // so the buffered loop takes over. Anything else is a real failure and raises.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
          throw detail::FileError("copy", source);
        }
        break;
      }
    }
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(copied ? 0 : kCopyBlock);
    while (!copied) {
      const ssize_t n = ::read(in.fd, buffer.get(), kCopyBlock);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw detail::FileError("read", source);
      }
      WriteAll(out.fd, buffer.get(), static_cast<size_t>(n), temporary);
    }
    const int fd = out.fd;
    // Released before closing, so the destructor does not close the same number again, which by
    // then could belong to a file opened on another thread. Closing by hand makes its result
    // visible, since a delayed write error may surface only here.
    out.fd = -1;
    if (::close(fd) != 0) throw detail::FileError("close", temporary);
    // Comes last, once the content is written and closed: rename swaps the target in one step, so
    // a reader opening it finds either the old file or the whole new one.
    if (::rename(temporary.c_str(), target.c_str()) != 0) throw detail::FileError("rename", target);
  } catch (...) {
    std::error_code ec;
    // The error-code form does not throw for a failed removal, so the exception passed on below is
    // still the original one.
    fs::remove(temporary, ec);
    throw;
  }
}

// One level of the tree: its files, then its subfolders, then itself. A link
// is removed as it is, so a link to a folder elsewhere never empties that folder.
bool DeleteTree(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  // The entries are collected first and deleted afterwards, so the folder is not changed while it
  // is being listed.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      folders.push_back(it->path());
    } else {
      files.push_back(it->path());
    }
  }
  if (ec) {
    if (auto* log = fw::Log::Debug()) log->Put("delete file error {0}: {1}", folder.string(), ec.message());
    return false;
  }
  for (const auto& file : files) {
    // remove also returns false when the file is already gone; only a set error code counts as a
    // failure. A failure ends this level and leaves its subfolders untouched.
    if (!fs::remove(file, ec) && ec) {
      if (auto* log = fw::Log::Debug()) log->Put("delete file error {0}: {1}", file.string(), ec.message());
      return false;
    }
  }
  bool whole = true;
  // The recursive call stands on the left of &&, so each subfolder is tried even after an earlier
  // one failed.
  for (const auto& sub : folders) whole = DeleteTree(sub) && whole;
  if (!fs::remove(folder, ec) || ec) {
    if (auto* log = fw::Log::Debug()) log->Put("delete file error {0}: {1}", folder.string(), ec.message());
    return false;
  }
  return whole;
}


// The cast is unchecked: Fn must match the parameters and return type of the native entry exactly.
template <class Fn>
Fn CrcEntry(std::string_view entry) {
  return reinterpret_cast<Fn>(platform::native::FindEntry(Crc32::DLLNAME, entry));
}

}  // namespace

void qorUtil::creatMultiDir(const std::string& strNewDir, bool bFile) {
  // With bFile, "a/b/c.txt" makes "a/b"; without it, the same text would become a folder named
  // "c.txt".
  std::string folder = bFile ? fs::path(strNewDir).parent_path().string() : strNewDir;
  if (folder.empty() || Exists(folder, true)) return;
  fs::create_directories(folder);
}

bool qorUtil::isFileExist(const std::string& strFilePath) { return Exists(strFilePath, false); }

std::int64_t qorUtil::getFileSize(const std::string& strPath) {
  if (!Exists(strPath, false)) return 0;
  return static_cast<std::int64_t>(fs::file_size(strPath));
}

std::optional<std::vector<std::string>> qorUtil::getFiles(const std::string& folderPath) {
  // A missing folder gives no list at all, while an existing folder without files gives an empty
  // list.
  if (!Exists(folderPath, true)) return std::nullopt;
  std::vector<std::string> files;
  // The iterator's default options do not descend into links to folders, but a link to a regular
  // file is listed.
  for (const auto& entry : fs::recursive_directory_iterator(folderPath)) {
    if (entry.is_regular_file()) files.push_back(res::LinuxPath::ToLinuxPath(entry.path().string()));
  }
  return files;
}

std::optional<qorUtil::Bytes> qorUtil::getFileData(const std::string& strFullPath) {
  if (auto* log = fw::Log::Debug()) log->Put("ReadFileBytes: {0}", strFullPath);
  return VTFile::ReadBytes(strFullPath);
}

void qorUtil::deleteFile(const std::string& strSrcPath) {
  if (Exists(strSrcPath, false)) fs::remove(strSrcPath);
}

bool qorUtil::deletePath(const std::string& strPath) {
  if (strPath.empty()) return true;
  std::error_code ec;
  // Looks at the path itself, not at what a link points to, so a link given as the path is not a
  // directory here and answers false.
  const auto status = fs::symlink_status(strPath, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (status.type() != fs::file_type::directory) return false;
  return DeleteTree(strPath) && !fs::exists(fs::symlink_status(strPath, ec));
}

bool qorUtil::moveFolder(const std::string& srcFolderPath, const std::string& desFolderPath) {
  if (!Exists(srcFolderPath, true)) return false;
  fs::rename(srcFolderPath, desFolderPath);
  return true;
}

bool qorUtil::moveFile(const std::string& strSrcPath, const std::string& strDesPath) {
  std::error_code ec;
  // rename would silently replace an existing file, so the target is checked first. Using
  // symlink_status makes even a dangling link count as an existing target.
  if (!Exists(strSrcPath, false) || fs::exists(fs::symlink_status(strDesPath, ec))) return false;
  MakeParentFolder(strDesPath);
  fs::rename(strSrcPath, strDesPath, ec);
  // rename cannot cross file systems, so there the file is copied and the source removed only
  // after the copy succeeded. copy_file has no overwrite option here and raises if the target
  // exists.
  if (ec == std::errc::cross_device_link) {
    fs::copy_file(strSrcPath, strDesPath);
    fs::remove(strSrcPath);
  } else if (ec) {
    throw fs::filesystem_error("moveFile", strSrcPath, strDesPath, ec);
  }
  return true;
}

bool qorUtil::copyFile(const std::string& strSrcPath, const std::string& strDesPath) {
  if (!Exists(strSrcPath, false)) return false;
  MakeParentFolder(strDesPath);
  fs::copy_file(strSrcPath, strDesPath, fs::copy_options::overwrite_existing);
  return true;
}

bool qorUtil::saveFile(const std::string& strSaveFilePath, const std::string& strData) {
  Bytes bytes(strData.begin(), strData.end());
  return saveFile(strSaveFilePath, &bytes, static_cast<std::int64_t>(bytes.size()));
}

bool qorUtil::saveFile(const std::string& strSaveFilePath, const Bytes* pData, std::int64_t dwDataSize) {
  // The sign is tested before the cast, because a negative size would turn into a huge unsigned
  // one. A size of 0 passes and leaves an empty file.
  if (strSaveFilePath.empty() || pData == nullptr || dwDataSize < 0 ||
      static_cast<std::uint64_t>(dwDataSize) > pData->size()) {
    return false;
  }
  MakeParentFolder(strSaveFilePath);
  Fd out{::open(strSaveFilePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  if (out.fd < 0) throw detail::FileError("open", strSaveFilePath);
  WriteAll(out.fd, pData->data(), static_cast<size_t>(dwDataSize), strSaveFilePath);
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) throw detail::FileError("close", strSaveFilePath);
  return true;
}

void qorUtil::copyFileAsync(const std::string& strSrcFileFullPath, const std::string& strDesFileFullPath) {
  std::uint64_t batch = 0;
  {
    std::lock_guard lock(s_lock);
    // Counted before queueing; otherwise a fast worker could finish first and take the count to
    // -1.
    ++s_CopyingNum;
    batch = s_CopyBatch;
  }
  // The lambda shares ownership of this record, so the paths stay valid after this call has
  // returned.
  auto info = std::make_shared<FileChangeInfo>(FileChangeInfo{strSrcFileFullPath, strDesFileFullPath, batch});
  const bool queued =
      platform::threads::ThreadPool::QueueUserWorkItem([info](void*) { copyFile(*info); }, nullptr);
  // A pool that is stopping takes nothing: the copy is over, and failed.
  if (!queued) OnCopyFinished(batch, false);
}

void qorUtil::copyFile(FileChangeInfo& info) {
  bool succeeded = false;
  // A missing source is reported as a failed copy, without a log entry.
  if (Exists(info.inpath, false)) {
    try {
      CopyThroughTemporary(info.inpath, info.outpath);
      succeeded = true;
    } catch (const std::exception& e) {
      if (auto* log = fw::Log::Error()) log->Put("copyFileAsync {0} failed: {1}", info.outpath, e.what());
    }
  }
  OnCopyFinished(info.batch, succeeded);
}

void qorUtil::OnCopyFinished(std::uint64_t batch, bool succeeded) {
  std::lock_guard lock(s_lock);
  // Say three copies are queued in batch 0 and one finishes: 2 copying, 1 finished. After a reset
  // the batch is 1, so the other two arrive with 0 and leave the fresh counters alone.
  if (batch != s_CopyBatch) return;
  --s_CopyingNum;
  // Failed copies count as finished too, so the number still being copied reaches 0 even when some
  // fail.
  ++s_CopyFinishedNum;
  if (!succeeded) s_HasCopyError = true;
}

int qorUtil::getCopyNum() {
  std::lock_guard lock(s_lock);
  return s_CopyingNum;
}

int qorUtil::getCopyFinishedNum() {
  std::lock_guard lock(s_lock);
  return s_CopyFinishedNum;
}

bool qorUtil::hasCopyError() {
  std::lock_guard lock(s_lock);
  return s_HasCopyError;
}

void qorUtil::ResetCopyData() {
  {
    std::lock_guard lock(s_lock);
    s_HasCopyError = false;
    s_CopyingNum = 0;
    s_CopyFinishedNum = 0;
    // Changes under the same lock as the cleared counters, so no copy can be counted between the
    // two. Running copies are not cancelled and still replace their targets.
    ++s_CopyBatch;
  }
  platform::threads::ThreadPool::SetMaxThreads(50, 30);
}

std::uint32_t qorUtil::calcCRC(const Bytes* pData, std::int64_t dwDataSize) {
  // The library takes a 32-bit size; without the last test, 4294967297 bytes would be cut down to
  // 1.
  if (pData == nullptr || dwDataSize < 0 || static_cast<std::uint64_t>(dwDataSize) > pData->size() ||
      dwDataSize > std::int64_t{UINT32_MAX}) {
    return 0;
  }
  return Crc32::crcCalculate(pData->empty() ? nullptr : pData->data(), 0, static_cast<std::uint32_t>(dwDataSize));
}

std::uint32_t qorUtil::calcCRCByFile(const std::string& strFileFullPath) {
  return Crc32::crcCalculateByFile(strFileFullPath);
}

std::string qorUtil::GetLanLanguage(const std::string& key) { return res::AppServices::Get().GetLanString(key, ""); }

void qorUtil::Restart(int time) { res::AppServices::Get().reboot_app(time); }

void qorUtil::ReloadManifestFile() { res::ResourceManager::Instance()->Initialize("manifest.bin", nullptr); }

std::string qorUtil::getNetworkType() { return res::AppServices::Get().GetNetworkType(); }

bool qorUtil::isWifiConnected() {
  using platform::engine::Application;
  return Application::internetReachability() == platform::engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::unique_ptr<platform::engine::Texture2D> qorUtil::AstcFileToTexture(const Bytes* bytes) {
  using platform::engine::Texture2D;
  if (bytes == nullptr) return nullptr;
  const auto refuse = [](const std::string& why) -> std::unique_ptr<Texture2D> {
    if (auto* log = fw::Log::Error()) log->Put("AstcFileToTexture: {0}", why);
    return nullptr;
  };
  const std::int64_t length = static_cast<std::int64_t>(bytes->size());
  if (length < kAstcHeader + kAstcTrailer) return refuse("fewer than 20 bytes (" + std::to_string(length) + ")");
  // SeekFileBytes takes its length as an int, so the cast below must not overflow.
  if (length > std::int64_t{INT32_MAX}) return refuse("more bytes than a texture file holds");
  const auto at = [&](std::int64_t i) { return static_cast<std::uint16_t>((*bytes)[static_cast<size_t>(i)]); };
  // The low byte comes first: 0x00 0x04 gives 0x0400, or 1024. The cast to 16 signed bits turns
  // 0xFF 0xFF into -1, which is refused below.
  const int width = static_cast<std::int16_t>(at(length - 4) | (at(length - 3) << 8));
  const int height = static_cast<std::int16_t>(at(length - 2) | (at(length - 1) << 8));
  if (width <= 0 || height <= 0) {
    return refuse("a size of " + std::to_string(width) + " x " + std::to_string(height));
  }
  const std::int64_t dataBytes = length - kAstcHeader - kAstcTrailer;
  // Partial blocks at the edges count as whole ones: 1024 x 512 takes 205 x 103 blocks of 16
  // bytes, 337840 in all. The 64-bit factor keeps the product from overflowing an int.
  const std::int64_t needed = ((width + 4) / 5) * std::int64_t{(height + 4) / 5} * kAstcBlockBytes;
  if (dataBytes < needed) {
    return refuse(std::to_string(width) + " x " + std::to_string(height) + " needs " + std::to_string(needed) +
                  " block bytes, the file holds " + std::to_string(dataBytes));
  }
  auto blocks = res::SeekFileBytes(*bytes, static_cast<int>(length), static_cast<int>(kAstcHeader));
  if (!blocks || static_cast<std::int64_t>(blocks->size()) < dataBytes) {
    return refuse("the block data cannot be reached");
  }
  auto texture = std::make_unique<Texture2D>(width, height, platform::engine::TextureFormat::ASTC_5x5, false);
  texture->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
  // Cuts the data to the bytes between header and trailer, so the stored width and height are not
  // passed on as blocks. Surplus block bytes are handed over too.
  texture->LoadRawTextureData(blocks->first(static_cast<size_t>(dataBytes)));
  texture->Apply();
  return texture;
}

std::uint32_t Crc32::crcCalculate(const std::uint8_t* pFileBuffer, std::uint32_t dwOffset, std::uint32_t dwSize) {
  using Fn = std::uint32_t (*)(const void*, std::uint32_t, std::uint32_t);
  return CrcEntry<Fn>("crcCalculate")(pFileBuffer, dwOffset, dwSize);
}

std::uint32_t Crc32::crcCalculateByFile(const std::string& strFullFilePath) {
  using Fn = std::uint32_t (*)(const char*);
  return CrcEntry<Fn>("crcCalculateByFile")(strFullFilePath.c_str());
}

std::uint32_t Crc32::crcPurge(const std::string& strFullFilePath) {
  using Fn = std::uint32_t (*)(const char*);
  return CrcEntry<Fn>("crcPurge")(strFullFilePath.c_str());
}

}  // namespace qor
