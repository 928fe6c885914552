#include "resources/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/android/Android.h"

namespace res {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

FileWriter::~FileWriter() { Close(); }

FileWriter::FileWriter(FileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(std::exchange(other.size_, 0)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

std::error_code FileWriter::Open(const std::filesystem::path& path, Mode mode) {
  Close();
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return LastError();
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    std::error_code ec = LastError();
    ::close(fd);
    return ec;
  }
  fd_ = fd;
  path_ = path;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return {};
}

std::error_code FileWriter::Write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  if (bytes.empty()) return {};
  if (!platform::android::StorageBudget::Charge(static_cast<std::int64_t>(bytes.size())))
    return std::make_error_code(std::errc::no_space_on_device);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::error_code ec = LastError();
      size_ += done;
      return ec;
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += done;
  return {};
}

std::error_code FileWriter::Flush() {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  return ::fdatasync(fd_) == 0 ? std::error_code() : LastError();
}

std::error_code FileWriter::Close() {
  if (fd_ < 0) return {};
  int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0 ? std::error_code() : LastError();
}

std::error_code FileWriter::WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  FileWriter writer;
  if (auto ec = writer.Open(path, Mode::Replace)) return ec;
  if (auto ec = writer.Write(bytes)) return ec;
  return writer.Close();
}

}  // namespace res
