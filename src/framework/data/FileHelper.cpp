/*
 * Reads a file whole through VTFile and hands the bytes to the installed decoder, returning them
 * as stored while none is set.
 */
#include "framework/data/FileHelper.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include "framework/data/VTFile.h"
#include "platform/native/CommonLibrary.h"

namespace fw {
namespace {

std::atomic<FileHelper::Decoder> g_decoder{nullptr};

}  // namespace

std::optional<Bytes> FileHelper::ReadFileBytes(std::string_view path) {
  auto bytes = VTFile::ReadBytes(path);
  if (!bytes) return std::nullopt;
  // The pointer is loaded once, so the null check and the call use the same decoder.
  if (Decoder decode = g_decoder.load()) return decode(std::move(*bytes));
  return bytes;
}

bool FileHelper::Exists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(platform::native::ResolveFilePath(std::filesystem::path(path)), ec);
}

void FileHelper::SetContentDecoder(Decoder decoder) { g_decoder.store(decoder); }

}  // namespace fw
