// The URL cache's file names: any URL gives a name inside the cache folder,
// 32 hexadecimal digits followed by the URL's extension.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/Application.h"
#include "resources/FileDownloadManager.h"

namespace {
// The cache folder is made on first use: keep it out of the root folder.
const bool kPaths = [] {
  platform::engine::Application::Paths paths;
  paths.temporaryCachePath = "/tmp/client-fuzz-urlsavepath";
  platform::engine::Application::SetPaths(paths);
  return true;
}();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const auto path = res::FileDownloadManager::ParseUrlToSavePath(url);
  if (!path) __builtin_trap();
  const std::string& root = res::FileDownloadManager::SavePathRoot();
  if (path->compare(0, root.size(), root) != 0 || path->size() < root.size() + 32) __builtin_trap();
  for (std::size_t i = root.size(); i < root.size() + 32; ++i) {
    const char c = (*path)[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) __builtin_trap();
  }
  const std::string extension = path->substr(root.size() + 32);
  if (!extension.empty() && (extension[0] != '.' || extension.find('/') != std::string::npos)) __builtin_trap();
  return 0;
}
