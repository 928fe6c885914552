/*
 * Keeps registered callbacks and call records behind one mutex, and compresses RGBA images to
 * ASTC. The free functions store function pointers and counts in a single shared record; the
 * GameLibrary methods copy the pointers out under the lock and call them after releasing it.
 * Compression has its own lock and codec, so a long one does not hold up the callbacks or the
 * counters.
 */
#include "platform/native/GameLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <astcenc.h>

namespace platform::native {
namespace {

// Width and height of an ASTC block in pixels. The codec setup and the output size must both use
// it.
constexpr unsigned kBlock = 5;

struct Library {
  std::mutex mutex;
  GameLibrary::State state;
  std::vector<MessageCallback> sendCallbacks;
  EngineLogCallback logCallback = nullptr;
  FileDecodeCallback decode = nullptr;
  FileDecodeSizeCallback decodeSize = nullptr;
  FileDecodeFillCallback decodeFill = nullptr;
};

// Built on the first call, which the language makes safe between threads.
Library& Lib() {
  static Library library;
  return library;
}

// One codec context for every core, made on first use and kept: making one
// costs more than compressing a small atlas. Calls take turns on it (the
// lock), each resetting it and spreading its image over all the context's
// threads, which are joined before the call returns.
struct Codec {
  std::mutex mutex;
  astcenc_context* context = nullptr;
  unsigned threads = 1;
  // Set when the context could not be made; later calls then fail at once instead of trying again.
  bool failed = false;
};

Codec& SharedCodec() {
  static Codec codec;
  return codec;
}

// The caller holds the codec's lock.
bool EnsureContext(Codec& codec) {
  if (codec.context != nullptr) return true;
  if (codec.failed) return false;
  astcenc_config config{};
  // The context is allocated for exactly this many threads, and Compress starts the same number.
  // hardware_concurrency may return 0, hence the minimum of 1.
  codec.threads = std::max(1u, std::thread::hardware_concurrency());
  if (astcenc_config_init(ASTCENC_PRF_LDR, kBlock, kBlock, 1, ASTCENC_PRE_FAST, 0, &config) != ASTCENC_SUCCESS ||
      astcenc_context_alloc(&config, codec.threads, &codec.context) != ASTCENC_SUCCESS) {
    codec.context = nullptr;
    codec.failed = true;
    return false;
  }
  return true;
}

// Reads four bytes per pixel, rows tightly packed. On failure it frees both allocations and
// returns null; otherwise the caller owns the record and its data, to be released by
// FreeAstcBytes.
AstcBytes* Compress(const std::uint8_t* pixels, unsigned width, unsigned height) {
  // Partial blocks at the edges count as whole ones: 12 by 7 pixels give 3 * 2 = 6 blocks, and at
  // 16 bytes each 96 bytes.
  const size_t blocks = static_cast<size_t>((width + kBlock - 1) / kBlock) * ((height + kBlock - 1) / kBlock);
  const size_t length = blocks * 16;
  auto* out = static_cast<std::uint8_t*>(std::malloc(length));
  auto* record = static_cast<AstcBytes*>(std::malloc(sizeof(AstcBytes)));
  // The codec wants an array of slice pointers; a flat image has one slice.
  void* slice = const_cast<std::uint8_t*>(pixels);
  astcenc_image image{width, height, 1, ASTCENC_TYPE_U8, &slice};
  const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  bool ok = out != nullptr && record != nullptr;
  if (ok) {
    Codec& codec = SharedCodec();
    std::lock_guard lock(codec.mutex);
    ok = EnsureContext(codec) && astcenc_compress_reset(codec.context) == ASTCENC_SUCCESS;
    if (ok) {
      // Each worker writes only its own slot, so the results need no lock.
      std::vector<astcenc_error> results(codec.threads, ASTCENC_SUCCESS);
      std::vector<std::thread> workers;
      workers.reserve(codec.threads);
      for (unsigned t = 0; t < codec.threads; ++t) {
        workers.emplace_back([&, t] {
          results[t] = astcenc_compress_image(codec.context, &image, &swizzle, out, length, t);
        });
      }
      // The workers refer to locals and to the shared context, so they must end before the results
      // are read and the lock is released.
      for (auto& worker : workers) worker.join();
      ok = std::all_of(results.begin(), results.end(), [](astcenc_error e) { return e == ASTCENC_SUCCESS; });
    }
  }
  if (!ok) {
    std::free(out);
    std::free(record);
    return nullptr;
  }
  record->Data = out;
  record->Length = static_cast<std::int32_t>(length);
  return record;
}

}  // namespace

// A flag, not a nesting count: after two calls, one Game_UnInit is enough to make Game_Update
// return -1.
int Game_Init() {
  std::lock_guard lock(Lib().mutex);
  Lib().state.initialised = true;
  ++Lib().state.initCount;
  return 0;
}

int Game_UnInit() {
  std::lock_guard lock(Lib().mutex);
  Lib().state.initialised = false;
  ++Lib().state.unInitCount;
  return 0;
}

int Game_Update(float delta) {
  std::lock_guard lock(Lib().mutex);
  if (!Lib().state.initialised) return -1;
  ++Lib().state.updateCount;
  Lib().state.lastDelta = delta;
  return 0;
}

int Game_LuaInit(lua_State*) {
  std::lock_guard lock(Lib().mutex);
  ++Lib().state.luaInitCount;
  return 0;
}

int VTMessageProxy_Input(int nEvent, std::uint32_t pParam1, void* pParam2, void* pParam3) {
  std::lock_guard lock(Lib().mutex);
  // Only the pointer values are kept, not what they point to.
  Lib().state.inputs.push_back({nEvent, pParam1, pParam2, pParam3});
  return 0;
}

int VTMessageProxy_AddSendCallback(MessageCallback callback) {
  std::lock_guard lock(Lib().mutex);
  auto& list = Lib().sendCallbacks;
  // Null and repeated callbacks are ignored, yet the call still returns 0.
  if (callback != nullptr && std::find(list.begin(), list.end(), callback) == list.end()) list.push_back(callback);
  return 0;
}

int VTMessageProxy_RemoveSendCallback(MessageCallback callback) {
  std::lock_guard lock(Lib().mutex);
  auto& list = Lib().sendCallbacks;
  auto it = std::find(list.begin(), list.end(), callback);
  if (it == list.end()) return -1;
  list.erase(it);
  return 0;
}

int VTLOG_SetEngineLogCallback(EngineLogCallback callback) {
  std::lock_guard lock(Lib().mutex);
  Lib().logCallback = callback;
  return 0;
}

int Util_SetCallbacks(FileDecodeCallback decode, FileDecodeSizeCallback getDecodeSize, FileDecodeFillCallback fillDecode) {
  std::lock_guard lock(Lib().mutex);
  Lib().decode = decode;
  Lib().decodeSize = getDecodeSize;
  Lib().decodeFill = fillDecode;
  return 0;
}

void* SeekFileBytes(void* buffer, int size, int offset) {
  // An offset equal to the size is allowed and gives the end of the buffer, where no byte may be
  // read.
  if (buffer == nullptr || size < 0 || offset < 0 || offset > size) return nullptr;
  return static_cast<std::uint8_t*>(buffer) + offset;
}

AstcBytes* CompressToAstc(void* imageData, int width, int height) {
  if (imageData == nullptr || width <= 0 || height <= 0) return nullptr;
  return Compress(static_cast<const std::uint8_t*>(imageData), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
}

int FreeAstcBytes(AstcBytes* bytes) {
  if (bytes == nullptr) return -1;
  std::free(bytes->Data);
  std::free(bytes);
  return 0;
}

GameLibrary::State GameLibrary::Snapshot() {
  std::lock_guard lock(Lib().mutex);
  return Lib().state;
}

// Clears the records and callbacks but leaves the codec context, which is costly to make.
void GameLibrary::Reset() {
  std::lock_guard lock(Lib().mutex);
  Lib().state = State();
  Lib().sendCallbacks.clear();
  Lib().logCallback = nullptr;
  Lib().decode = nullptr;
  Lib().decodeSize = nullptr;
  Lib().decodeFill = nullptr;
}

// Calls the callbacks in the order they were added and returns the last one's result, or -1 when
// there are none. Working on a copy lets a callback add or remove callbacks without deadlock; one
// removed meanwhile still gets this message.
int GameLibrary::SendMessage(int nChannel, std::uint32_t entity, void* pParam2, void* pParam3) {
  std::vector<MessageCallback> callbacks;
  {
    std::lock_guard lock(Lib().mutex);
    callbacks = Lib().sendCallbacks;
  }
  int result = -1;
  for (auto callback : callbacks) result = callback(nChannel, entity, pParam2, pParam3);
  return result;
}

bool GameLibrary::EmitLog(int nLevel, const char* strMessage) {
  EngineLogCallback callback;
  {
    std::lock_guard lock(Lib().mutex);
    callback = Lib().logCallback;
  }
  if (callback == nullptr) return false;
  callback(nLevel, strMessage);
  return true;
}

// Decoding takes three steps: the first callback turns the file into an id, the second gives the
// size for that id, and the third fills the buffer. A negative id or size, or a fill count other
// than the size, gives no result; a size of 0 with a matching fill gives an empty vector.
std::optional<std::vector<std::uint8_t>> GameLibrary::DecodeFile(std::span<const std::uint8_t> file) {
  FileDecodeCallback decode;
  FileDecodeSizeCallback decodeSize;
  FileDecodeFillCallback decodeFill;
  {
    // Copied under one lock, so the three come from the same Util_SetCallbacks call.
    std::lock_guard lock(Lib().mutex);
    decode = Lib().decode;
    decodeSize = Lib().decodeSize;
    decodeFill = Lib().decodeFill;
  }
  if (decode == nullptr || decodeSize == nullptr || decodeFill == nullptr) return std::nullopt;
  int id = decode(const_cast<std::uint8_t*>(file.data()), static_cast<int>(file.size()));
  if (id < 0) return std::nullopt;
  int size = decodeSize(id);
  if (size < 0) return std::nullopt;
  std::vector<std::uint8_t> out(static_cast<size_t>(size));
  if (decodeFill(id, out.data(), size) != size) return std::nullopt;
  return out;
}

}  // namespace platform::native
