#include "app/settings/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

namespace app {
namespace {

std::optional<WriteInterruption> g_interruption;

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " \"" + path.string() + "\": " + std::strerror(error);
}

// Closes the descriptor on every path out, so that a failure leaks nothing.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

void WriteAll(int fd, std::string_view data, const std::filesystem::path& temp) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileWriteError(Describe("cannot write", temp, errno));
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// Creates a temporary file of a name no one has used yet beside the target.
// The name is new and the open exclusive and refuses a link, so that nothing
// planted at a guessable name (a link to a file elsewhere) can take the write.
Descriptor CreateTemp(const std::filesystem::path& path, std::filesystem::path& temp) {
  static std::random_device seed;
  static std::mt19937_64 next(seed());
  constexpr int kAttempts = 64;
  int error = 0;
  for (int i = 0; i < kAttempts; ++i) {
    temp = path;
    temp += std::string(AtomicFile::kTempSuffix) + "." + std::to_string(next() % 1000000000);
    Descriptor file{::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (file.fd >= 0) return file;
    error = errno;
    if (error != EEXIST) break;
  }
  throw FileWriteError(Describe("cannot create", temp, error));
}

// Makes the rename itself durable.
void SyncFolder(const std::filesystem::path& folder) {
  Descriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY)};
  if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

void AtomicFile::InterruptNextWrite(std::optional<WriteInterruption> interruption) { g_interruption = interruption; }

void AtomicFile::Write(const std::filesystem::path& path, std::string_view data) {
  auto interruption = std::exchange(g_interruption, std::nullopt);
  using Stage = WriteInterruption::Stage;
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) throw FileWriteError("cannot create the folder \"" + folder.string() + "\": " + ec.message());

  std::filesystem::path temp;
  {
    Descriptor file = CreateTemp(path, temp);
    try {
      if (interruption && interruption->stage == Stage::WritingTemp) {
        WriteAll(file.fd, data.substr(0, interruption->bytes), temp);
        throw SimulatedCrash();
      }
      WriteAll(file.fd, data, temp);
      if (::fsync(file.fd) != 0) throw FileWriteError(Describe("cannot flush", temp, errno));
    } catch (const FileWriteError&) {
      std::filesystem::remove(temp, ec);
      throw;
    }
    int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0) {
      int error = errno;
      std::filesystem::remove(temp, ec);
      throw FileWriteError(Describe("cannot close", temp, error));
    }
  }
  if (interruption && interruption->stage == Stage::BeforeRename) throw SimulatedCrash();
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    std::filesystem::remove(temp, ec);
    throw FileWriteError(Describe("cannot replace", path, error));
  }
  if (interruption && interruption->stage == Stage::AfterRename) throw SimulatedCrash();
  SyncFolder(folder);
}

}  // namespace app
