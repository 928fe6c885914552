// Gzip inflation of qorUtil: into memory, or through memory into a file.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "resources/FileBytes.h"
#include "resources/qorUtil.h"

namespace qor {
namespace {

using Bytes = qorUtil::Bytes;
// Hands over up to `capacity` bytes of compressed input; 0 at its end.
using Reader = std::function<size_t(std::uint8_t* buffer, size_t capacity)>;

constexpr size_t kBlockSize = 4096;

std::runtime_error PastTheCap() {
  return std::runtime_error("gzip: the stream inflates past " + std::to_string(qorUtil::kMaxInflateSize) + " bytes");
}

// Inflates every gzip member the reader yields, back to back, as gzip tools do.
// Raises std::runtime_error on bad or truncated data and past kMaxInflateSize.
Bytes InflateGzip(const Reader& read) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("gzip: cannot start inflating");
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, &inflateEnd);

  Bytes out;
  size_t filled = 0;
  std::uint8_t input[kBlockSize];
  bool memberEnded = false;
  for (;;) {
    if (stream.avail_in == 0) {
      size_t n = read(input, sizeof input);
      if (n == 0) break;
      stream.next_in = input;
      stream.avail_in = static_cast<uInt>(n);
    }
    if (memberEnded) {
      inflateReset(&stream);
      memberEnded = false;
    }
    if (filled == out.size()) {
      if (out.size() > qorUtil::kMaxInflateSize) throw PastTheCap();
      // One byte past the cap is room enough to tell that the stream goes on.
      out.resize(std::min<size_t>(std::max<size_t>(out.size() * 2, kBlockSize), qorUtil::kMaxInflateSize + 1));
    }
    stream.next_out = out.data() + filled;
    stream.avail_out = static_cast<uInt>(out.size() - filled);
    int rc = inflate(&stream, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      memberEnded = true;
    } else if (rc != Z_OK) {
      throw std::runtime_error(std::string("gzip: bad data (") + (stream.msg ? stream.msg : zError(rc)) + ")");
    }
    filled = out.size() - stream.avail_out;
  }
  if (filled > qorUtil::kMaxInflateSize) throw PastTheCap();
  out.resize(filled);
  if (!memberEnded) throw std::runtime_error("gzip: the stream is empty or truncated");
  return out;
}

Reader MemoryReader(const Bytes& buffer, size_t size) {
  if (size > buffer.size()) {
    throw std::out_of_range("gzip: " + std::to_string(size) + " bytes asked of a buffer of " +
                            std::to_string(buffer.size()));
  }
  return [data = buffer.data(), left = size](std::uint8_t* to, size_t capacity) mutable {
    size_t n = left < capacity ? left : capacity;
    std::copy(data, data + n, to);
    data += n;
    left -= n;
    return n;
  };
}

Bytes InflateFile(const std::string& path) {
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) throw detail::FileError("cannot open the file", path);
  return InflateGzip([f = file.get(), &path](std::uint8_t* to, size_t capacity) {
    size_t n = std::fread(to, 1, capacity, f);
    if (n == 0 && std::ferror(f)) throw detail::FileError("cannot read the file", path);
    return n;
  });
}

}  // namespace

std::optional<qorUtil::Bytes> qorUtil::ccInflate(const std::string& strFileFullPath) {
  try {
    return InflateFile(strFileFullPath);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<qorUtil::Bytes> qorUtil::ccInflateMemory(const Bytes& pZipDataBuffer, std::size_t dwBufferSize) {
  try {
    return InflateGzip(MemoryReader(pZipDataBuffer, dwBufferSize));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool qorUtil::ccInflateMemoryAndSave(const Bytes& pZipDataBuffer, std::size_t dwBufferSize,
                                     const std::string& strSaveFilePath) {
  detail::WriteWholeFile(strSaveFilePath, InflateGzip(MemoryReader(pZipDataBuffer, dwBufferSize)));
  return true;
}

bool qorUtil::ccInflateFileAndSave(const std::string& strSrcZipFileFullPath,
                                   const std::string& strDesUnZipFileFullPath) {
  if (!std::filesystem::exists(strSrcZipFileFullPath)) return false;
  detail::WriteWholeFile(strDesUnZipFileFullPath, InflateFile(strSrcZipFileFullPath));
  return true;
}

}  // namespace qor
