// The older utility layer: file operations, background file copies with their
// shared counters, checksums, a few device and text queries, ASTC texture
// files; and compression: gzip streams into memory or files, zip archives of
// one file or of a folder tree, extraction of archives to folders (also on a
// background thread whose progress the scripts poll), and the in-memory
// unpacking applied to every content file after unscrambling.
// Main thread, except the background copies (thread-pool workers, their
// counters under one lock) and the background extraction (a thread of its own).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::engine {
class Texture2D;
}

namespace qor {

class qorUtil {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Files. Failures of the file system raise std::filesystem::filesystem_error
  // carrying the OS's reason, unless an operation says otherwise.
  // With `bFile` the directory part of `strNewDir` is meant; made with its
  // missing parents.
  static void creatMultiDir(const std::string& strNewDir, bool bFile);
  static bool isFileExist(const std::string& strFilePath);
  // 0 for a missing file.
  static std::int64_t getFileSize(const std::string& strPath);
  // Every file below the folder, its subfolders included, with "/" as the only
  // separator, in the order the platform lists them; none for a missing folder.
  static std::optional<std::vector<std::string>> getFiles(const std::string& folderPath);
  // The file read through the native library "common"; none when it cannot be read.
  static std::optional<Bytes> getFileData(const std::string& strFullPath);
  static void deleteFile(const std::string& strSrcPath);
  // Deletes the folder tree, files first, then subfolders, then the folder; a
  // link is removed, never followed. A failure is logged at debug level and
  // the other branches go on. True only when nothing is left at the path
  // (a missing folder included); a file at the path is not touched (false).
  static bool deletePath(const std::string& strPath);
  // False when the source folder is missing.
  static bool moveFolder(const std::string& srcFolderPath, const std::string& desFolderPath);
  // False when the source is missing or the target exists; makes the target's folder.
  static bool moveFile(const std::string& strSrcPath, const std::string& strDesPath);
  // False when the source is missing; makes the target's folder and replaces an old target.
  static bool copyFile(const std::string& strSrcPath, const std::string& strDesPath);
  // The text's UTF-8 bytes, without a byte-order mark.
  static bool saveFile(const std::string& strSaveFilePath, const std::string& strData);
  // The first `dwDataSize` bytes into the file (made or emptied, its folder
  // made). False, writing nothing, for an empty path, no data, or a size below
  // 0 or past the data.
  static bool saveFile(const std::string& strSaveFilePath, const Bytes* pData, std::int64_t dwDataSize);

  // Background copies on the platform's thread pool. A copy writes a temporary
  // file beside the target and renames it over the target, so a failure keeps
  // the old target. A copy counts only in the batch it was queued in: after
  // ResetCopyData, copies still running from before change no counter.
  static void copyFileAsync(const std::string& strSrcFileFullPath, const std::string& strDesFileFullPath);
  static int getCopyNum();
  static int getCopyFinishedNum();
  static bool hasCopyError();
  // Clears the counters and the error flag, starts a new batch, and sets the
  // pool's limits to 50 worker and 30 completion threads.
  static void ResetCopyData();

  // Checksums (the native library "crc32"). 0 for no data or a size below 0 or
  // past the data; the library is not asked then.
  static std::uint32_t calcCRC(const Bytes* pData, std::int64_t dwDataSize);
  // 0 for a file that cannot be read.
  static std::uint32_t calcCRCByFile(const std::string& strFileFullPath);

  // Device and text queries, through the services the client installs.
  static std::string GetLanLanguage(const std::string& key);
  static void Restart(int time);
  static std::string getNetworkType();
  // Reachable through a local area network (mobile data answers false).
  static bool isWifiConnected();
  // Reads "manifest.bin" again through the resource manager, which polls
  // its bundles from then on.
  static void ReloadManifestFile();

  // An ASTC 5x5 texture file: 16 header bytes, the blocks, then width and
  // height as little-endian signed 16-bit numbers. None for no data; none with
  // an error entry for fewer than 20 bytes, a width or height of 0 or less, or
  // fewer block bytes than the size needs. Clamped at its edges, no mip levels,
  // applied.
  static std::unique_ptr<platform::engine::Texture2D> AstcFileToTexture(const Bytes* bytes);

  // Network requests of the scripts, answered by numbered events (7 ping,
  // 8 success, 9 failure, 10 file progress, 12 the request with headers).
  // The retry counts are accepted and ignored; each runs as a routine of the
  // pooled scheduler's owner 0.
  static void luaQorHttpRequest(const std::string& strURL, const std::string& strSucObj,
                                const std::string& strSucFunc, const std::string& strFailObj,
                                const std::string& strFailFunc, int dwRetryTime, int nTimeout);
  static void LuaQorHttpRequestByFile(const std::string& strURL, const std::string& strSucObj,
                                      const std::string& strSucFunc, const std::string& strFailObj,
                                      const std::string& strFailFunc, const std::string& strProgressObj,
                                      const std::string& strProgressFunc, int dwRetryTimes,
                                      const std::string& strSaveFilePath);
  // Headers are set in the order given; GetOrPost 1 posts `data` (none when
  // empty), any other value gets.
  static void LuaQorHttpRequestEx(std::int64_t SeqId, int GetOrPost, const std::string& strURL,
                                  const std::vector<std::pair<std::string, std::string>>* extHeaders,
                                  const std::string& data, const std::string& strSucObj,
                                  const std::string& strSucFunc, const std::string& strFailObj,
                                  const std::string& strFailFunc, int dwRetryTime, int nTimeout);
  static bool luaPing(const std::string& ip, const std::string& strObj, const std::string& strFunc);
  static void setPingTimeout(float timeout);

  // The most any one zip entry or gzip stream may inflate to. Archives and
  // streams come from outside, so a forged size or a small bomb must not be
  // able to exhaust memory or disk.
  static constexpr std::uint64_t kMaxInflateSize = 256ull * 1024 * 1024;
  // The most one archive's entries may inflate to together, and the most
  // entries it may hold, for the same reason: entries that share one run of
  // data each stay under the per-entry cap while the archive writes gigabytes.
  static constexpr std::uint64_t kMaxArchiveInflateSize = 1024ull * 1024 * 1024;
  static constexpr std::size_t kMaxArchiveEntries = 65535;

  // Gzip. The buffer forms read its first `dwBufferSize` bytes.
  // None on any failure (missing file, bad data, a size past the buffer).
  static std::optional<Bytes> ccInflate(const std::string& strFileFullPath);
  static std::optional<Bytes> ccInflateMemory(const Bytes& pZipDataBuffer, std::size_t dwBufferSize);
  // Writes the inflated content to the file, creating its folder when missing;
  // the stream is inflated whole first, so bad data leaves an old file as it
  // was. Raises on bad data and on file-system failures.
  static bool ccInflateMemoryAndSave(const Bytes& pZipDataBuffer, std::size_t dwBufferSize,
                                     const std::string& strSaveFilePath);
  // False when the source does not exist; otherwise as above.
  static bool ccInflateFileAndSave(const std::string& strSrcZipFileFullPath,
                                   const std::string& strDesUnZipFileFullPath);

  // Zip writing. Each raises std::filesystem::filesystem_error "file not exist: "
  // + path for a missing source, and raises on any other failure.
  // One entry named `filePathInZip`, deflated at `compressionLevel` (0 to 9).
  static void ZipFile(const std::string& fileToZip, const std::string& filePathInZip, const std::string& zipedFile,
                      int compressionLevel);
  // One entry named after the file, level 5.
  static void ZipFile(const std::string& fileToZip, const std::string& zipedFile);
  // Replaces a file of more than 300 bytes by an archive holding it; scrambled
  // files and archives are left alone. The archive is written beside the file
  // and moved over it, so a failure never loses the content.
  static void ZipFile(const std::string& filePath);
  // Every file below the folder, named by its path under it; folders leave no
  // entry of their own.
  static void ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile);
  // Whether the file starts with "PK". Raises when it cannot be opened; a read
  // failure is logged as a warning and answers false.
  static bool IsZipFile(const std::string& filePath);

  // The content of the first entry when `buff` is a zip archive ("PK" first);
  // anything else, or an archive that cannot be read, comes back unchanged.
  static Bytes UnZip(Bytes buff);

  // Extraction to a folder (empty: the current directory). Existing files are
  // kept unless `overWrite`. `password` opens entries sealed with the zip
  // format's traditional encryption (empty: none); plain entries ignore it.
  // An archive holding any entry whose path would leave the folder, one larger
  // than kMaxInflateSize, entries that share stored data, more than
  // kMaxArchiveEntries entries or more than kMaxArchiveInflateSize bytes in
  // all is refused before anything is written. Files are moved into place only
  // once every entry has read well: an archive that fails on the way leaves
  // nothing behind, the folders it made included. The file form prints its
  // failure to standard output and returns; the memory form raises.
  static void UnZip(const std::string& zipedFile, const std::string& strDirectory, const std::string& password,
                    bool overWrite);
  static void UnZipBytes(const Bytes& zipedContent, const std::string& strDirectory, const std::string& password,
                         bool overWrite);

  // Entries whose name has a non-empty last segment (folders are not counted).
  // Raises when the archive is missing or unreadable.
  static int GetZipFileCount(const std::string& zipPath);

  // Extracts on a new thread and answers GetZipFileCount of the archive. The
  // target is joined to entry names as it is, so it should end with "/". The
  // thread owns copies of everything it uses, follows the rules of UnZip, and
  // is stopped and joined when the process ends. One extraction at a time: a
  // second call resets the state below while the first may still report into it.
  static int unzipFileAsync(const std::string& strSrcZipFileFullPath, const std::string& strDesUnZipFolderFullPath);
  // 0 while running (or never started), 1 finished, -1 failed.
  static int getUnzipFinished();
  // Files written so far by the background extraction.
  static int getUnZipProgress();

  // An identity text of the object for logs: "null" for none, otherwise its
  // hash code as uppercase hexadecimal without leading zeros. An engine
  // object's hash code is its instance id (as 32 bits); any other object's is
  // its address.
  template <class T>
  static std::string GetObjMemoryAddr(const T* o) {
    if (o == nullptr) return "null";
    if constexpr (std::is_base_of_v<platform::engine::Object, T>) {
      return Hex(static_cast<std::uint32_t>(o->GetInstanceID()));
    } else {
      return Hex(reinterpret_cast<std::uintptr_t>(o));
    }
  }

 private:
  static std::string Hex(std::uint64_t value);

  static std::atomic<int> s_UnzipFinished;
  static std::atomic<int> s_UnzipProgress;

  struct FileChangeInfo;
  static void copyFile(FileChangeInfo& info);
  static void OnCopyFinished(std::uint64_t batch, bool succeeded);

  static inline std::mutex s_lock;
  static inline int s_CopyingNum = 0;
  static inline int s_CopyFinishedNum = 0;
  static inline bool s_HasCopyError = false;
  // Raised by ResetCopyData; each copy carries the batch it was queued in.
  static inline std::uint64_t s_CopyBatch = 0;
};

// The program side of the native library "crc32", whose entries are looked up
// by name at each call (a library a test swaps in is the one asked). Raises
// platform::native::LoadError when the library or an entry is missing.
// Safe from any thread.
class Crc32 {
 public:
  static constexpr std::string_view DLLNAME = "crc32";

  // The buffer's first byte (null for none) with the offset and size.
  static std::uint32_t crcCalculate(const std::uint8_t* pFileBuffer, std::uint32_t dwOffset, std::uint32_t dwSize);
  static std::uint32_t crcCalculateByFile(const std::string& strFullFilePath);
  static std::uint32_t crcPurge(const std::string& strFullFilePath);
};

}  // namespace qor
