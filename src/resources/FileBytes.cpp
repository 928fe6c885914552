/*
 * Reads and writes files in one go over C stdio and turns a failed call into an exception through
 * FileError, which takes its reason from errno; both functions clear errno before opening so that
 * an old value is not reported.
 */
#include "resources/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace qor::detail {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::filesystem::filesystem_error FileError(const std::string& what, const std::filesystem::path& path) {
  // EIO stands in when no errno was set, so the exception does not carry the code for success.
  int code = errno != 0 ? errno : EIO;
  return std::filesystem::filesystem_error(what, path, std::error_code(code, std::generic_category()));
}

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) throw FileError("cannot open the file", path);
  std::vector<std::uint8_t> data;
  std::uint8_t block[4096];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) data.insert(data.end(), block, block + n);
  // fread gives 0 at the end and on an error alike; without this check a cut-off read would pass
  // for the whole file.
  if (std::ferror(file.get())) throw FileError("cannot read the file", path);
  return data;
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& data) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) throw FileError("cannot create the file", path);
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file.get()) != data.size()) {
    throw FileError("cannot write the file", path);
  }
  // Closing flushes buffered bytes, so a full disk may show up only here. release() keeps the
  // deleter from closing the file twice.
  if (std::fclose(file.release()) != 0) throw FileError("cannot write the file", path);
}

}  // namespace qor::detail
