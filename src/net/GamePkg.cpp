/*
 * Writes and reads a `GamePkg` in the protobuf wire format, field by field, without generated
 * message classes. EncodePb checks the payload length and the space before its first write, using
 * EncodedSize, and leaves out zero fields. DecodePb loops over tags, stores known fields through
 * the Read helpers and passes others to SkipField; malformed input ends in a PbIoError and leaves
 * the packet partly filled. Fields missing from the input keep their old values, so a reused
 * packet needs Reset first.
 */
#include "net/GamePkg.h"

#include <algorithm>
#include <array>
#include <string>

namespace net {

namespace {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

enum WireType : std::uint32_t { Varint = 0, Fixed64 = 1, LengthDelimited = 2, StartGroup = 3, EndGroup = 4, Fixed32 = 5 };

// The low three bits hold the wire type: field 5 as Varint gives 40, and 40 >> 3 gives 5 back.
constexpr std::uint32_t Tag(std::uint32_t field, WireType wire) { return (field << 3) | wire; }

// Fields 1 to 5, by field number less one.
constexpr std::uint32_t GamePkg::*kVarintFields[] = {&GamePkg::MsgFlag, &GamePkg::CmdId, &GamePkg::MsgId,
                                                     &GamePkg::SeqId, &GamePkg::AckId};

[[noreturn]] void Fail(const std::string& what) { throw PbIoError("GamePkg: " + what); }

std::uint32_t ReadVarint32(CodedInputStream& in) {
  std::uint32_t value = 0;
  if (!in.ReadVarint32(&value)) Fail("a varint runs past the end of the message or is longer than 10 bytes");
  return value;
}

int ReadLength(CodedInputStream& in) {
  // A length above the int32 range turns negative here and is refused: 4294967295 becomes -1.
  const auto length = static_cast<std::int32_t>(ReadVarint32(in));
  if (length < 0) Fail("negative length " + std::to_string(length));
  return length;
}

// The payload is allocated only once its length is known to fit what is left
// of the input, so a hostile length cannot ask for memory the message lacks.
// From a byte stream without a known end it grows with what arrives.
// `bytes` comes in empty, perhaps with room from an earlier payload.
void ReadBytes(CodedInputStream& in, int length, std::vector<std::uint8_t>& bytes) {
  const int left = in.BytesUntilLimit() >= 0 ? in.BytesUntilLimit() : in.BytesUntilTotalBytesLimit();
  if (left >= 0 && length > left) Fail("a length of " + std::to_string(length) + " runs past the end of the message");
  if (left >= 0) bytes.reserve(static_cast<size_t>(length));
  while (length > 0) {
    const void* chunk = nullptr;
    int size = 0;
    if (!in.GetDirectBufferPointer(&chunk, &size)) Fail("the payload runs past the end of the message");
    // The stream's buffer may end before the payload does or reach into the next field. For a
    // length of 10 and chunks of 6 and 50 bytes, the loop takes 6, then 4. GetDirectBufferPointer
    // does not advance the stream; the Skip below does.
    size = std::min(size, length);
    const auto* begin = static_cast<const std::uint8_t*>(chunk);
    bytes.insert(bytes.end(), begin, begin + size);
    in.Skip(size);
    length -= size;
  }
}

void SkipBytes(CodedInputStream& in, int count) {
  if (!in.Skip(count)) Fail("a skipped field runs past the end of the message");
}

// Skips an unknown field. Groups are walked with an explicit stack of their
// field numbers, so hostile nesting costs no native stack.
void SkipField(CodedInputStream& in, std::uint32_t tag) {
  std::array<std::uint32_t, GamePkg::kMaxGroupDepth> open{};
  int depth = 0;
  // A plain field leaves `depth` at 0 and returns after one pass. For start 9, a varint, end 9,
  // the depth goes 1, 1, 0, and the loop returns at the matching end.
  while (true) {
    const std::uint32_t field = tag >> 3;
    switch (tag & 7) {
      case Varint: {
        std::uint64_t ignored = 0;
        if (!in.ReadVarint64(&ignored)) Fail("a varint runs past the end of the message or is longer than 10 bytes");
        break;
      }
      case Fixed64:
        SkipBytes(in, 8);
        break;
      case Fixed32:
        SkipBytes(in, 4);
        break;
      case LengthDelimited:
        SkipBytes(in, ReadLength(in));
        break;
      case StartGroup:
        if (depth == GamePkg::kMaxGroupDepth)
          Fail("groups nested deeper than " + std::to_string(GamePkg::kMaxGroupDepth));
        open[static_cast<size_t>(depth++)] = field;
        break;
      case EndGroup:
        if (depth == 0 || open[static_cast<size_t>(depth - 1)] != field)
          Fail("an end-group tag of field " + std::to_string(field) + " without its start");
        --depth;
        break;
      default:
        Fail("invalid wire type " + std::to_string(tag & 7) + " of field " + std::to_string(field));
    }
    if (depth == 0) return;
    tag = in.ReadTagNoLastTag();
    if (tag == 0) Fail("a group runs past the end of the message");
    // DecodePb has checked only the outermost tag; tags inside a group are checked here.
    if ((tag >> 3) == 0) Fail("a tag with field number 0");
  }
}

}  // namespace

size_t GamePkg::EncodedSize() const {
  // Must mirror what EncodePb writes. The 1 is the tag, which fits one byte for field numbers up
  // to 15; a value of 300 takes 1 + 2 bytes, and zero takes none.
  auto varint = [](std::uint32_t value) -> size_t { return value != 0 ? 1 + CodedOutputStream::VarintSize32(value) : 0; };
  size_t size = varint(MsgFlag) + varint(CmdId) + varint(MsgId) + varint(SeqId) + varint(AckId);
  // A negative value is sign-extended to 64 bits and takes 10 bytes, 11 with its tag.
  if (Ret != 0) size += 1 + CodedOutputStream::VarintSize32SignExtended(Ret);
  if (DataLen > 0) size += 1 + CodedOutputStream::VarintSize32(static_cast<std::uint32_t>(DataLen)) + DataLen;
  return size;
}

void GamePkg::EncodePb(PbOutputStream& output) const {
  const size_t held = Data ? Data->size() : 0;
  // A missing payload counts as 0 bytes. `DataLen` may be less than the payload's size; then only
  // its first `DataLen` bytes are sent.
  if (DataLen < 0 || static_cast<size_t>(DataLen) > held) {
    throw PbIoError("GamePkg: DataLen " + std::to_string(DataLen) + " does not fit a payload of " +
                    std::to_string(held) + " bytes");
  }
  // The size is exact, so a packet that passes here cannot run out of space
  // part way.
  const size_t size = EncodedSize();
  if (size > static_cast<size_t>(output.SpaceLeft())) {
    throw PbIoError("GamePkg: out of space: the packet needs " + std::to_string(size) + " bytes, " +
                    std::to_string(output.SpaceLeft()) + " are left");
  }
  CodedOutputStream& out = output.Coded();
  for (std::uint32_t field = Field::MsgFlag; field <= Field::AckId; ++field) {
    const std::uint32_t value = this->*kVarintFields[field - 1];
    if (value == 0) continue;
    out.WriteTag(Tag(field, Varint));
    out.WriteVarint32(value);
  }
  if (Ret != 0) {
    out.WriteTag(Tag(Field::Ret, Varint));
    out.WriteVarint32SignExtended(Ret);
  }
  if (DataLen != 0) {
    out.WriteTag(Tag(Field::Data, LengthDelimited));
    out.WriteVarint32(static_cast<std::uint32_t>(DataLen));
    out.WriteRaw(Data->data(), DataLen);
  }
}

void GamePkg::DecodePb(PbInputStream& input) {
  CodedInputStream& in = input.Coded();
  while (true) {
    const std::uint32_t tag = in.ReadTagNoLastTag();
    if (tag == 0) {
      // Tells a proper end of input from a zero tag or a truncated one, since the reader returns 0
      // for all three.
      if (in.ConsumedEntireMessage()) return;
      Fail("a tag with field number 0, or one that runs past the end of the message");
    }
    const std::uint32_t field = tag >> 3;
    switch (field) {
      case 0:
        // Fail does not return, so control cannot fall into the next case.
        Fail("a tag with field number 0");
      case Field::MsgFlag:
      case Field::CmdId:
      case Field::MsgId:
      case Field::SeqId:
      case Field::AckId:
        this->*kVarintFields[field - 1] = ReadVarint32(in);
        break;
      case Field::Ret:
        // ReadVarint32 keeps the low 32 bits of a 10-byte varint, so a sign-extended -1 comes back
        // as -1.
        Ret = static_cast<std::int32_t>(ReadVarint32(in));
        break;
      case Field::Data: {
        DataLen = ReadLength(in);
        // A repeated field replaces the payload before it, in its buffer.
        std::vector<std::uint8_t> bytes = Data ? std::move(*Data) : std::move(spare_);
        Data.reset();
        bytes.clear();
        ReadBytes(in, DataLen, bytes);
        Data.emplace(std::move(bytes));
        break;
      }
      default:
        SkipField(in, tag);
    }
  }
}

void GamePkg::Reset() {
  MsgFlag = CmdId = MsgId = SeqId = AckId = 0;
  Ret = DataLen = 0;
  // Keeps the roomier buffer for the next DecodePb, up to `kKeptPayloadBytes`, so one huge packet
  // does not hold its memory for good. clear() leaves the capacity in place.
  if (Data && Data->capacity() > spare_.capacity() && Data->capacity() <= kKeptPayloadBytes) {
    spare_ = std::move(*Data);
    spare_.clear();
  }
  Data.reset();
}

}  // namespace net
