#include "framework/data/VTFile.h"

#include <atomic>
#include <cstring>
#include <string>

#include "platform/native/NativeLibrary.h"

namespace {

using ReadBytesFn = int (*)(const char*, int*, void**);
using FreeBufferFn = int (*)(void*);

std::atomic<ReadBytesFn> g_readBytes{nullptr};
std::atomic<FreeBufferFn> g_freeBuffer{nullptr};

template <class Fn>
Fn Entry(std::atomic<Fn>& cache, std::string_view name) {
  Fn fn = cache.load();
  if (fn == nullptr) {
    fn = reinterpret_cast<Fn>(platform::native::FindEntry(VTFile::DLLNAME, name));
    cache.store(fn);
  }
  return fn;
}

std::optional<std::vector<std::uint8_t>> Read(std::string_view path, size_t extra) {
  // Both entries are found before reading, so that a library lacking the free
  // entry fails before it hands out a buffer nobody could release.
  ReadBytesFn readBytes = Entry(g_readBytes, "File_ReadBytes");
  FreeBufferFn freeBuffer = Entry(g_freeBuffer, "File_FreeBuffer");
  std::string cpath(path);
  int size = 0;
  void* buffer = nullptr;
  int rc = readBytes(cpath.c_str(), &size, &buffer);
  std::optional<std::vector<std::uint8_t>> result;
  if (rc == 0 && size >= 0) {
    result.emplace(static_cast<size_t>(size) + extra, 0);
    if (size > 0) std::memcpy(result->data(), buffer, static_cast<size_t>(size));
  }
  // The library's buffer is released whenever it handed one out, also after a failure.
  if (buffer != nullptr) freeBuffer(buffer);
  return result;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> VTFile::ReadBytes(std::string_view szFilePath) { return Read(szFilePath, 0); }

std::optional<std::vector<std::uint8_t>> VTFile::ReadStringBytes(std::string_view szFilePath) {
  return Read(szFilePath, 1);
}

void VTFile::ReloadEntries() {
  g_readBytes.store(nullptr);
  g_freeBuffer.store(nullptr);
}
