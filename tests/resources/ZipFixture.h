// Builders of the archives and gzip streams the compression tests feed in,
// written straight through zlib and the zip library so that fixtures can hold
// what the code under test would never write (hostile names, lying sizes).
#pragma once

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qor::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes ReadBytes(const std::filesystem::path& path) { return ToBytes(ReadText(path)); }

inline void WriteBytes(const std::filesystem::path& path, const Bytes& data) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) { WriteBytes(path, ToBytes(text)); }

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("qorutil_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // The folder as the extraction calls take it, ending with "/".
  std::string Folder() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

struct ZipEntry {
  std::string name;
  std::string content;
};

// Writes an archive of deflated entries (encrypted with `password` when given).
inline void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries, const char* password = nullptr) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("cannot create " + path);
  for (const ZipEntry& entry : entries) {
    zip_fileinfo info{};
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size()));
    if (zipOpenNewFileInZip3_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password, crc, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      zipClose(zip, nullptr);
      throw std::runtime_error("cannot write " + path);
    }
  }
  zipClose(zip, nullptr);
}

inline Bytes MakeZipBytes(const std::vector<ZipEntry>& entries, const std::string& scratchPath) {
  MakeZip(scratchPath, entries);
  return ReadBytes(scratchPath);
}

// The entry names of an archive file, in archive order.
inline std::vector<std::string> EntryNames(const std::string& path) {
  std::vector<std::string> names;
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) throw std::runtime_error("cannot open " + path);
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    names.emplace_back(name);
  }
  unzClose(zip);
  return names;
}

// A gzip stream of `text` (one member).
inline Bytes Gzip(const std::string& text) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&stream, text.size()) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Text that deflate cannot shrink much, so that damage lands in real data.
inline std::string Noise(size_t size) {
  std::string text(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : text) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>('a' + (state >> 24) % 26);
  }
  return text;
}

inline void PutLE32(Bytes& data, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) data.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// Rewrites the recorded uncompressed size of the first entry, in its local
// header and in the central directory, leaving the data as it is.
inline void ForgeFirstEntrySize(Bytes& archive, std::uint32_t size) {
  PutLE32(archive, 22, size);
  for (size_t i = 0; i + 4 <= archive.size(); ++i) {
    if (archive[i] == 'P' && archive[i + 1] == 'K' && archive[i + 2] == 1 && archive[i + 3] == 2) {
      PutLE32(archive, i + 24, size);
      return;
    }
  }
  throw std::runtime_error("no central directory");
}

// Offsets of the central directory records, in archive order.
inline std::vector<size_t> CentralRecords(const Bytes& archive) {
  std::vector<size_t> records;
  for (size_t i = 0; i + 4 <= archive.size(); ++i) {
    if (archive[i] == 'P' && archive[i + 1] == 'K' && archive[i + 2] == 1 && archive[i + 3] == 2) records.push_back(i);
  }
  return records;
}

// Points every central record at the first entry's local header, so that all
// entries inflate the one run of data (the entries must have equal content and
// names of equal length for the headers to agree).
inline void ShareFirstEntryData(Bytes& archive) {
  for (size_t record : CentralRecords(archive)) PutLE32(archive, record + 42, 0);
}

// Rewrites the uncompressed size of every entry, in its local header and in
// the central directory, leaving the data as it is.
inline void ForgeAllRecordedSizes(Bytes& archive, std::uint32_t size) {
  for (size_t record : CentralRecords(archive)) {
    PutLE32(archive, record + 24, size);
    const size_t local = archive[record + 42] | archive[record + 43] << 8 | archive[record + 44] << 16 |
                         static_cast<size_t>(archive[record + 45]) << 24;
    PutLE32(archive, local + 22, size);
  }
}

// An archive of one stored entry sealed with the traditional zip password
// encryption, its check byte taken from the CRC (sizes in the local header), as
// writers that know the sizes up front make it. Written raw, since the zip
// library here is built without encryption.
inline void MakeEncryptedStoredZip(const std::string& path, const std::string& name, const std::string& content,
                                   const std::string& password) {
  const z_crc_t* table = get_crc_table();
  auto step = [table](std::uint32_t crc, std::uint8_t b) {
    return static_cast<std::uint32_t>(table[(crc ^ b) & 0xff]) ^ (crc >> 8);
  };
  std::uint32_t keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
  auto update = [&](std::uint8_t plain) {
    keys[0] = step(keys[0], plain);
    keys[1] = (keys[1] + (keys[0] & 0xff)) * 134775813u + 1;
    keys[2] = step(keys[2], static_cast<std::uint8_t>(keys[1] >> 24));
  };
  auto encrypt = [&](std::uint8_t plain) {
    std::uint32_t temp = (keys[2] & 0xffff) | 2;
    auto mask = static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
    update(plain);
    return static_cast<std::uint8_t>(plain ^ mask);
  };
  for (unsigned char c : password) update(c);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  Bytes sealed;
  for (int i = 0; i < 11; ++i) sealed.push_back(encrypt(static_cast<std::uint8_t>(i * 37 + 5)));
  sealed.push_back(encrypt(static_cast<std::uint8_t>(crc >> 24)));
  for (unsigned char c : content) sealed.push_back(encrypt(c));

  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  zip_fileinfo info{};
  const uLong kEncryptedFlag = 1;
  if (zip == nullptr ||
      zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, -MAX_WBITS,
                              DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, kEncryptedFlag, 0) != ZIP_OK ||
      zipWriteInFileInZip(zip, sealed.data(), static_cast<unsigned>(sealed.size())) != ZIP_OK ||
      zipCloseFileInZipRaw64(zip, content.size(), crc) != ZIP_OK || zipClose(zip, nullptr) != ZIP_OK) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace qor::test
