#include "platform/native/Crc32Library.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <memory>

namespace platform::native {
namespace {

// Large enough that the read calls cost little beside the checksum, small
// enough to stay in the cache between the read and the sum.
constexpr std::size_t kReadBlock = 256 * 1024;

std::uint32_t Sum(std::uint32_t crc, const unsigned char* data, std::size_t size) {
  // zlib takes an unsigned int length: feed larger spans in pieces.
  constexpr std::size_t kPiece = 1u << 30;
  while (size > 0) {
    const std::size_t n = size < kPiece ? size : kPiece;
    crc = static_cast<std::uint32_t>(::crc32(crc, data, static_cast<uInt>(n)));
    data += n;
    size -= n;
  }
  return crc;
}

}  // namespace

std::uint32_t crcCalculate(const void* pFileBuffer, std::uint32_t dwOffset, std::uint32_t dwSize) {
  if (pFileBuffer == nullptr) return 0;
  return Sum(0, static_cast<const unsigned char*>(pFileBuffer) + dwOffset, dwSize);
}

std::uint32_t crcCalculateByFile(const char* strFullFilePath) {
  if (strFullFilePath == nullptr) return 0;
  const int fd = ::open(strFullFilePath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(kReadBlock);
  std::uint32_t crc = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), kReadBlock);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      crc = 0;  // a file that cannot be read whole has no checksum
      break;
    }
    crc = Sum(crc, buffer.get(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return crc;
}

std::uint32_t crcPurge(const char* strFullFilePath) { return crcCalculateByFile(strFullFilePath); }

}  // namespace platform::native
