// Reads one zip entry sealed with the zip format's traditional password
// encryption, which the packaged zip library is built without. The entry must
// be open raw on the archive (unzOpenCurrentFile2 with raw = 1) for as long as
// the reader is used. One entry, one thread.
#pragma once

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qor::detail {

class TraditionalDecryptor {
 public:
  // Raises std::runtime_error when the password fails the entry's check byte,
  // and for methods other than stored (0) and deflated (8).
  TraditionalDecryptor(unzFile zip, const std::string& password, int method, std::uint8_t checkByte);
  ~TraditionalDecryptor();
  TraditionalDecryptor(const TraditionalDecryptor&) = delete;
  TraditionalDecryptor& operator=(const TraditionalDecryptor&) = delete;

  // Up to `size` bytes of content; 0 at its end. Raises on bad or truncated data.
  size_t Read(std::uint8_t* out, size_t size);
  // CRC-32 of the content read so far.
  std::uint32_t Crc() const { return static_cast<std::uint32_t>(crc_); }

  // The check byte of an entry: the high byte of its CRC, or of its DOS time
  // when the sizes follow the data (flag bit 3).
  static std::uint8_t CheckByte(const unz_file_info64& info);

 private:
  size_t ReadRaw(std::uint8_t* out, size_t size);
  void UpdateKeys(std::uint8_t plain);
  std::uint8_t Decrypt(std::uint8_t cipher);

  unzFile zip_;
  int method_;
  std::uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
  uLong crc_ = 0;
  z_stream stream_{};
  bool inflating_ = false;
  bool inputEnded_ = false;
  bool finished_ = false;
  std::uint8_t input_[2048];
};

}  // namespace qor::detail
