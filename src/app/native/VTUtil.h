// Native texture helpers of the library "Game" and the file-decode protocol
// through which the library asks the program to unscramble and unpack a file
// it has read. Decoded files wait under an id until the library fetches them.
// The texture helpers may run on worker threads; the decode functions may be
// called from any thread (they share one lock).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace app {

class VTUtil {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The bytes of `buffer` from `offset` on, at the address the library gives.
  // None when `size` does not fit the buffer or the address the library
  // returns lies outside it.
  static std::optional<std::span<const std::uint8_t>> SeekFileBytes(std::span<const std::uint8_t> buffer, int size,
                                                                    int offset);

  // ASTC 5x5 blocks of RGBA8 pixels, copied out of the library's record, which
  // is then released. None for sizes that do not match the pixels, a refusal of
  // the library, or a record whose length is not that of the blocks.
  static std::optional<Bytes> CompressToAstc(std::span<const std::uint8_t> imageData, int width, int height);

  // Unscrambles and unpacks `dwFileSize` bytes and keeps the result under a
  // new id (2 for the first; ids are never reused). -1 for no data or bad arguments.
  static int Engine_Util_FileDecodeFunc(void* pFileBuffer, int dwFileSize);
  // The kept length; -1 for an id that is not held.
  static int Engine_Util_FileDecodeSizeFunc(int id);
  // Copies the kept bytes out and forgets the id; -1 for an id that is not held
  // or no buffer, -2 when the buffer is too small (the bytes stay kept).
  static int Engine_Util_FileDecodeFillFunc(int id, void* pBuff, int dwBuffSize);

  // Hands the three decode functions to the library.
  static int Util_SetCallbacks(int (*Decode)(void*, int), int (*GetDecodeSize)(int), int (*FillDecode)(int, void*, int));

 private:
  static inline std::mutex s_mutex;
  static inline std::map<int, Bytes> m_saved_file_data;
  static inline int m_next_file_id = 1;
};

}  // namespace app
