// Stand-in of the makers' native library "crc32": the zip format's CRC-32 of a
// buffer or of a whole file. Stateless; safe from any thread.
#pragma once

#include <cstdint>

namespace platform::native {

// The checksum of the `dwSize` bytes at `pFileBuffer + dwOffset`; 0 for a null buffer.
std::uint32_t crcCalculate(const void* pFileBuffer, std::uint32_t dwOffset, std::uint32_t dwSize);
// The checksum of the file's bytes; 0 for a null path or a file that cannot be read.
std::uint32_t crcCalculateByFile(const char* strFullFilePath);
// The same as crcCalculateByFile.
std::uint32_t crcPurge(const char* strFullFilePath);

}  // namespace platform::native
