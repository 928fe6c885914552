/*
 * Reads a whole file into one malloc'd buffer, sized by seeking to the end. Relative paths are
 * first joined to a root folder kept under a mutex; while no root is set they are returned
 * unchanged.
 */
#include "platform/native/CommonLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace platform::native {
namespace {

std::mutex g_rootMutex;
std::filesystem::path g_root;

}  // namespace

void SetFileRoot(std::filesystem::path root) {
  std::lock_guard lock(g_rootMutex);
  g_root = std::move(root);
}

std::filesystem::path ResolveFilePath(const std::filesystem::path& path) {
  if (path.is_absolute()) return path;
  std::lock_guard lock(g_rootMutex);
  return g_root.empty() ? path : g_root / path;
}

// Returns -1 for a null path, -2 when the file does not open and -3 for any later failure. After
// -3 the buffer may already be set with a size of 0, and it still has to be freed.
int File_ReadBytes(const char* szFilePath, int* nSize, void** pBuffer) {
  *nSize = 0;
  *pBuffer = nullptr;
  if (szFilePath == nullptr) return -1;
  FILE* file = std::fopen(ResolveFilePath(szFilePath).c_str(), "rb");
  if (file == nullptr) return -2;
  int rc = -3;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size >= 0 && size <= std::numeric_limits<int>::max() && std::fseek(file, 0, SEEK_SET) == 0) {
      // An empty file gets one byte, because malloc(0) may return null and would look like a
      // failure.
      void* buffer = std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
      if (buffer != nullptr) {
        *pBuffer = buffer;
        if (std::fread(buffer, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size)) {
          *nSize = static_cast<int>(size);
          rc = 0;
        }
      }
    }
  }
  std::fclose(file);
  return rc;
}

int File_FreeBuffer(void* pBuffer) {
  std::free(pBuffer);
  return 0;
}

}  // namespace platform::native
