#include "platform/native/Crc32Library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::native {
namespace {

// Large enough that the read calls cost little beside the checksum, small
// enough to stay in the cache between the read and the sum.
constexpr std::size_t kReadBlock = 256 * 1024;
// From this size on, the next block is read on a helper thread while the
// current one is summed, which hides most of the copy out of the page cache.
constexpr off_t kReadAheadFrom = 8 * 1024 * 1024;
constexpr std::size_t kReadAheadBlock = 2 * 1024 * 1024;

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

// Fills up to `capacity` bytes; the count read, 0 at the end, -1 on a failure.
ssize_t ReadBlock(int fd, unsigned char* buffer, std::size_t capacity) {
  std::size_t filled = 0;
  while (filled < capacity) {
    const ssize_t n = ::read(fd, buffer + filled, capacity - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    filled += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(filled);
}

// 0 for a file that cannot be read whole: it has no checksum.
std::uint32_t SumRead(int fd, std::size_t block) {
  auto buffer = std::make_unique_for_overwrite<unsigned char[]>(block);
  std::uint32_t crc = 0;
  for (;;) {
    const ssize_t n = ReadBlock(fd, buffer.get(), block);
    if (n < 0) return 0;
    if (n == 0) return crc;
    crc = Sum(crc, buffer.get(), static_cast<std::size_t>(n));
  }
}

// One reader thread fills a ring of blocks ahead of the caller, who sums them
// in order; the ring absorbs the times either side waits for a processor.
std::uint32_t SumReadAhead(int fd) {
  constexpr int kSlots = 4;
  auto buffers = std::make_unique_for_overwrite<unsigned char[]>(kSlots * kReadAheadBlock);
  ssize_t counts[kSlots] = {};
  bool full[kSlots] = {};
  const auto block = [&](int slot) { return buffers.get() + slot * kReadAheadBlock; };
  bool stop = false;
  std::mutex mutex;
  std::condition_variable changed;
  std::thread reader;
  try {
    reader = std::thread([&] {
      for (int slot = 0;; slot = (slot + 1) % kSlots) {
        {
          std::unique_lock lock(mutex);
          changed.wait(lock, [&] { return stop || !full[slot]; });
          if (stop) return;
        }
        const ssize_t n = ReadBlock(fd, block(slot), kReadAheadBlock);
        std::lock_guard lock(mutex);
        counts[slot] = n;
        full[slot] = true;
        changed.notify_all();
        if (n <= 0) return;
      }
    });
  } catch (const std::system_error&) {
    return SumRead(fd, kReadAheadBlock);  // no thread to spare: read in turn
  }
  std::uint32_t crc = 0;
  ssize_t n = 0;
  for (int slot = 0;; slot = (slot + 1) % kSlots) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return full[slot]; });
      n = counts[slot];
    }
    if (n <= 0) break;
    crc = Sum(crc, block(slot), static_cast<std::size_t>(n));
    std::lock_guard lock(mutex);
    full[slot] = false;
    changed.notify_all();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
    changed.notify_all();
  }
  reader.join();
  return n < 0 ? 0 : crc;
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
  struct stat info {};
  const bool large = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kReadAheadFrom;
  const std::uint32_t crc = large ? SumReadAhead(fd) : SumRead(fd, kReadBlock);
  ::close(fd);
  return crc;
}

std::uint32_t crcPurge(const char* strFullFilePath) { return crcCalculateByFile(strFullFilePath); }

}  // namespace platform::native
