// Stand-in of the makers' native library "Game": initialisation, a per-frame
// tick, the scripts' native library, a message channel, native logging and
// texture helpers. It records what the program hands it, and its native side
// (GameLibrary) lets the host and tests send messages, log lines and file
// decodes back through the callbacks the program registered.
// The entries are safe from any thread; callbacks run on the calling thread,
// outside the library's lock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct lua_State;

namespace platform::native {

// A compressed texture the library allocated; released with FreeAstcBytes.
struct AstcBytes {
  void* Data;
  std::int32_t Length;
};

using MessageCallback = int (*)(int nChannel, std::uint32_t entity, void* pParam2, void* pParam3);
using EngineLogCallback = void (*)(int nLevel, const char* strMessage);
using FileDecodeCallback = int (*)(void* pFileBuffer, int dwFileSize);
using FileDecodeSizeCallback = int (*)(int id);
using FileDecodeFillCallback = int (*)(int id, void* pBuff, int dwBuffSize);

int Game_Init();
int Game_UnInit();
// -1 while the library is not initialised.
int Game_Update(float delta);
// The library offers the scripts no functions of its own: it leaves nothing on the stack.
int Game_LuaInit(lua_State* luaState);

// Recorded; 0.
int VTMessageProxy_Input(int nEvent, std::uint32_t pParam1, void* pParam2, void* pParam3);
// A callback already registered is not added twice.
int VTMessageProxy_AddSendCallback(MessageCallback callback);
// -1 when the callback was not registered.
int VTMessageProxy_RemoveSendCallback(MessageCallback callback);
int VTLOG_SetEngineLogCallback(EngineLogCallback callback);
int Util_SetCallbacks(FileDecodeCallback decode, FileDecodeSizeCallback getDecodeSize, FileDecodeFillCallback fillDecode);

// The address of the byte at `offset` of a buffer of `size` bytes; null when
// the offset lies outside it.
void* SeekFileBytes(void* buffer, int size, int offset);
// ASTC with 5x5 blocks of RGBA8 pixels (width * height * 4 bytes), as raw
// blocks, row by row, at the codec's fast preset; null for bad arguments or a
// codec failure. Each image is spread over every core; calls from several
// threads take turns.
AstcBytes* CompressToAstc(void* imageData, int width, int height);
int FreeAstcBytes(AstcBytes* bytes);

// The library's own side.
class GameLibrary {
 public:
  struct Message {
    int nEvent;
    std::uint32_t pParam1;
    void* pParam2;
    void* pParam3;
  };
  struct State {
    bool initialised = false;
    int initCount = 0;
    int unInitCount = 0;
    int updateCount = 0;
    float lastDelta = 0;
    int luaInitCount = 0;
    std::vector<Message> inputs;
  };

  static State Snapshot();
  // Forgets the recorded calls and every callback.
  static void Reset();

  // Calls every registered send callback in registration order; the last
  // one's result, or -1 when none is registered.
  static int SendMessage(int nChannel, std::uint32_t entity, void* pParam2, void* pParam3);
  // Whether a log callback was registered to receive the line.
  static bool EmitLog(int nLevel, const char* strMessage);
  // Asks the program to decode a file through the three decode callbacks;
  // none when they are not set or the program refuses.
  static std::optional<std::vector<std::uint8_t>> DecodeFile(std::span<const std::uint8_t> file);
};

}  // namespace platform::native
