// The one way downloaded and copied bytes reach a file. It opens a file to
// replace or to append to, writes whole chunks, and charges every chunk to
// the device's storage budget first (platform::android::StorageBudget): once
// that is spent a write fails with std::errc::no_space_on_device and writes
// nothing of the chunk, so the file keeps every byte written before it. A real
// full disk fails the same way. One writer per file; any thread, one at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace res {

class FileWriter {
 public:
  enum class Mode { Replace, Append };

  FileWriter() = default;
  ~FileWriter();
  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Makes the file when missing (not its folder). Closes a file open before.
  std::error_code Open(const std::filesystem::path& path, Mode mode);
  bool isOpen() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }
  // Bytes in the file: its length when opened plus what was written since.
  std::uint64_t size() const { return size_; }

  std::error_code Write(std::span<const std::uint8_t> bytes);
  std::error_code Write(const void* data, std::size_t size) {
    return Write(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size));
  }
  // Hands the written bytes to the device.
  std::error_code Flush();
  std::error_code Close();

  // Replaces `path` with `bytes` (the folder must exist); on failure the
  // file holds what was written before the failure.
  static std::error_code WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  std::uint64_t size_ = 0;
};

}  // namespace res
