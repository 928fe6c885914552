/*
 * Three 32-bit keys are seeded from the password and then advanced by each plain byte, so an entry
 * decrypts strictly from front to back. The constructor consumes the 12-byte header, which leaves
 * the keys where the content begins. Read then decrypts raw bytes in place and, for deflated
 * entries, passes them through zlib.
 */
#include "resources/ZipDecrypt.h"

#include <stdexcept>

namespace qor::detail {
namespace {

constexpr size_t kHeaderSize = 12;

std::uint32_t CrcStep(std::uint32_t crc, std::uint8_t byte) {
  static const z_crc_t* table = get_crc_table();
  return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xff]) ^ (crc >> 8);
}

}  // namespace

TraditionalDecryptor::TraditionalDecryptor(unzFile zip, const std::string& password, int method, std::uint8_t checkByte)
    : zip_(zip), method_(method) {
  if (method != 0 && method != Z_DEFLATED) {
    throw std::runtime_error("uses compression method " + std::to_string(method) + ", which cannot be read here");
  }
  crc_ = crc32(0, nullptr, 0);
  for (unsigned char c : password) UpdateKeys(c);
  std::uint8_t header[kHeaderSize];
  size_t got = 0;
  // ReadRaw may hand back fewer bytes than asked; zero before the twelfth means that the entry has
  // ended.
  while (got < kHeaderSize) {
    size_t n = ReadRaw(header + got, kHeaderSize - got);
    if (n == 0) throw std::runtime_error("is too short to be encrypted");
    got += n;
  }
  std::uint8_t last = 0;
  // Only the last byte is compared, but all twelve must go through Decrypt because each one moves
  // the keys.
  for (std::uint8_t& b : header) last = Decrypt(b);
  if (last != checkByte) throw std::runtime_error("cannot be decrypted: the password is wrong");
  if (method_ == Z_DEFLATED) {
    // Negative window bits select raw deflate, as zip entries carry no zlib header.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw std::runtime_error("cannot start inflating");
    inflating_ = true;
  }
}

TraditionalDecryptor::~TraditionalDecryptor() {
  if (inflating_) inflateEnd(&stream_);
}

std::uint8_t TraditionalDecryptor::CheckByte(const unz_file_info64& info) {
  // A dosDate of 0x5A8F6C21 gives 0x6C, the high byte of the time half.
  if ((info.flag & 8) != 0) return static_cast<std::uint8_t>(info.dosDate >> 8);
  return static_cast<std::uint8_t>(info.crc >> 24);
}

void TraditionalDecryptor::UpdateKeys(std::uint8_t plain) {
  keys_[0] = CrcStep(keys_[0], plain);
  // The order matters: this step takes the new low byte of the first key, and the next step the
  // new top byte of this one.
  keys_[1] = (keys_[1] + (keys_[0] & 0xff)) * 134775813u + 1;
  keys_[2] = CrcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
}

std::uint8_t TraditionalDecryptor::Decrypt(std::uint8_t cipher) {
  std::uint32_t temp = (keys_[2] & 0xffff) | 2;
  auto plain = static_cast<std::uint8_t>(cipher ^ static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8));
  UpdateKeys(plain);
  return plain;
}

size_t TraditionalDecryptor::ReadRaw(std::uint8_t* out, size_t size) {
  int n = unzReadCurrentFile(zip_, out, static_cast<unsigned>(size));
  if (n < 0) throw std::runtime_error("is corrupt");
  return static_cast<size_t>(n);
}

size_t TraditionalDecryptor::Read(std::uint8_t* out, size_t size) {
  size_t produced = 0;
  if (method_ == 0) {
    produced = ReadRaw(out, size);
    for (size_t i = 0; i < produced; ++i) out[i] = Decrypt(out[i]);
  } else {
    // Inflate can consume input without producing output. Returning 0 then would read as the end
    // of the content, so the loop continues until there is output or the stream ends.
    while (produced == 0 && !finished_) {
      if (stream_.avail_in == 0 && !inputEnded_) {
        size_t n = ReadRaw(input_, sizeof input_);
        for (size_t i = 0; i < n; ++i) input_[i] = Decrypt(input_[i]);
        inputEnded_ = n == 0;
        stream_.next_in = input_;
        stream_.avail_in = static_cast<uInt>(n);
      }
      stream_.next_out = out;
      stream_.avail_out = static_cast<uInt>(size);
      int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        finished_ = true;
      } else if (rc == Z_BUF_ERROR && inputEnded_) {
        throw std::runtime_error("is truncated");
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        throw std::runtime_error("is corrupt or the password is wrong");
      }
      produced = size - stream_.avail_out;
    }
  }
  crc_ = crc32(crc_, out, static_cast<uInt>(produced));
  return produced;
}

}  // namespace qor::detail
