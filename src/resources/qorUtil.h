// The older utility layer's compression: gzip streams into memory or files, zip
// archives of one file or of a folder tree, extraction of archives to folders
// (also on a background thread whose progress the scripts poll), and the
// in-memory unpacking applied to every content file after unscrambling.
// Main thread, except the background extraction, which runs on its own thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace qor {

class qorUtil {
 public:
  using Bytes = std::vector<std::uint8_t>;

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
};

}  // namespace qor
