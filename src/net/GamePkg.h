// The envelope of every message between the game and its server: the routing
// numbers of one packet around an opaque payload, its byte-exact encoding and
// decoding, the message-flag bits with their helpers, and the pool of reusable
// packets. A packet owns its payload bytes. Packets and their pool belong to
// the main thread; encoding and decoding work on any thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "framework/containers/ObjectPool.h"
#include "net/PbPool.h"

namespace net {

// Field numbers of the envelope.
struct Field {
  static constexpr std::uint32_t MsgFlag = 1;
  static constexpr std::uint32_t CmdId = 2;
  static constexpr std::uint32_t MsgId = 3;
  static constexpr std::uint32_t SeqId = 4;
  static constexpr std::uint32_t AckId = 5;
  static constexpr std::uint32_t Ret = 6;
  static constexpr std::uint32_t Data = 7;
};

// Flags agreed between the scripts and the server; they travel unchanged and
// nothing here acts on them.
enum class MsgFlag : std::uint32_t {
  JsonRPC = 1,
  Pb = 2,
  Bin = 4,
  Str = 8,
  Snappy = 16,
  Encrypt = 32,
  ConnFix = 64,
  MoreRetPkg = 128,
  MoreRetBuff = 256,
  Trans = 8192,
  DropAble = 32768,
};

struct MsgFlagHelper {
  static std::uint32_t Build(std::initializer_list<std::uint32_t> flags) {
    std::uint32_t all = 0;
    for (std::uint32_t f : flags) all |= f;
    return all;
  }
  static bool IsMatch(std::uint32_t flag, std::uint32_t match) { return (flag & match) != 0; }
  static std::uint32_t Append(std::uint32_t flag, std::uint32_t append) { return flag | append; }
  static std::uint32_t Remove(std::uint32_t flag, std::uint32_t remove) { return flag & ~remove; }
};

class GamePkg {
 public:
  // Groups nested deeper than this are refused rather than skipped.
  static constexpr int kMaxGroupDepth = 100;

  std::uint32_t MsgFlag = 0;
  std::uint32_t CmdId = 0;
  std::uint32_t MsgId = 0;  // 0 for a push
  std::uint32_t SeqId = 0;
  std::uint32_t AckId = 0;
  std::int32_t Ret = 0;
  // How many bytes of Data are sent; the length read on receipt.
  std::int32_t DataLen = 0;
  std::optional<std::vector<std::uint8_t>> Data;

  // Writes the non-zero fields in ascending field number. Raises PbIoError,
  // writing nothing, when DataLen is negative or more than Data holds, or when
  // the packet does not fit the space left in the stream.
  void EncodePb(PbOutputStream& output) const;
  // Reads fields until the input ends; fields that are absent keep their
  // values, so the packet is reset first. Raises PbIoError on bytes that do not
  // decode; the packet is then unusable.
  void DecodePb(PbInputStream& input);
  // The size EncodePb writes, for a packet whose DataLen is valid.
  size_t EncodedSize() const;
  // Clears every field; the payload's buffer is kept for the next decode
  // unless it is larger than kKeptPayloadBytes.
  void Reset();

  static constexpr size_t kKeptPayloadBytes = 64 * 1024;

 private:
  // An empty buffer with the room of an earlier payload: a pooled packet
  // decodes into it without allocating.
  std::vector<std::uint8_t> spare_;
};

namespace Share {
// Main thread only; a starting capacity, not a bound.
inline fw::ObjectPool<GamePkg> GamePkgPool{100};
}  // namespace Share

}  // namespace net
