// Stand-in of the makers' native library "common": whole-file reads into
// buffers the library allocates and frees. Relative paths resolve against the
// file root the host sets (the content folder), as the device library resolves
// them against the app's data folder.
#pragma once

#include <filesystem>

namespace platform::native {

// 0 on success, with *nSize bytes at *pBuffer (to be released by File_FreeBuffer).
int File_ReadBytes(const char* szFilePath, int* nSize, void** pBuffer);
int File_FreeBuffer(void* pBuffer);

void SetFileRoot(std::filesystem::path root);
std::filesystem::path ResolveFilePath(const std::filesystem::path& path);

}  // namespace platform::native
