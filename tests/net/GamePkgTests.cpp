/*
 * Checks the packet codec byte by byte, and the pools its streams and packets come from. Pkg
 * builds a packet, Encode writes it through a pooled output stream, Decode reads it back, and the
 * codec tests compare the bytes with a hand-written wire image or the packet with an expected one.
 * The format is the protobuf wire format: a tag is field number * 8 + wire type, so 0x3A is field
 * 7, length-delimited. PbPool is shared by all these tests, so a count of idle streams only means
 * something relative to an earlier one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/GamePkg.h"
#include "net/PbPool.h"

namespace net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Data is compared as an optional, so an absent payload and an empty one count as different.
bool operator==(const GamePkg& a, const GamePkg& b) {
  return a.MsgFlag == b.MsgFlag && a.CmdId == b.CmdId && a.MsgId == b.MsgId && a.SeqId == b.SeqId &&
         a.AckId == b.AckId && a.Ret == b.Ret && a.DataLen == b.DataLen && a.Data == b.Data;
}

GamePkg Pkg(std::uint32_t flag, std::uint32_t cmd, std::uint32_t msg, std::uint32_t seq, std::uint32_t ack,
            std::int32_t ret, std::optional<Bytes> data = std::nullopt, std::optional<std::int32_t> dataLen = {}) {
  GamePkg pkg;
  pkg.MsgFlag = flag;
  pkg.CmdId = cmd;
  pkg.MsgId = msg;
  pkg.SeqId = seq;
  pkg.AckId = ack;
  pkg.Ret = ret;
  // An explicit dataLen wins over the payload's size, which lets a test build a packet whose
  // length and payload disagree.
  pkg.DataLen = dataLen ? *dataLen : (data ? static_cast<std::int32_t>(data->size()) : 0);
  pkg.Data = std::move(data);
  return pkg;
}

Bytes Encode(const GamePkg& pkg) {
  auto stream = PbPool::GetOutputStream();
  Bytes bytes;
  try {
    pkg.EncodePb(*stream);
    stream->FlushToStream(bytes);
  } catch (...) {
    // The stream goes back to the pool on the failing path too, before the exception moves on.
    PbPool::PutBackOutputStream(std::move(stream));
    throw;
  }
  PbPool::PutBackOutputStream(std::move(stream));
  return bytes;
}

GamePkg Decode(const Bytes& bytes) {
  auto stream = PbPool::GetBuffedInputStream(bytes, 0, static_cast<int>(bytes.size()));
  GamePkg pkg;
  pkg.DecodePb(*stream);
  PbPool::PutBackBuffedInputStram(std::move(stream));
  return pkg;
}

struct EncodeCase {
  const char* name;
  GamePkg pkg;
  Bytes wire;
};

TEST(GamePkgEncoding, WritesNonZeroFieldsInFieldOrder) {
  const std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  // In the first case 1001 is E9 07: 0x69 + 7 * 128 = 105 + 896. AckId and Ret are 0 and leave no
  // bytes. A negative Ret is widened to 64 bits, and at seven bits a byte that takes ten bytes,
  // the last holding the single bit left over.
  const EncodeCase cases[] = {
      {"the documented example", Pkg(2, 1001, 1, 1, 0, 0, Bytes{0x0A, 0x00}),
       {0x08, 0x02, 0x10, 0xE9, 0x07, 0x18, 0x01, 0x20, 0x01, 0x3A, 0x02, 0x0A, 0x00}},
      {"Ret -1 is sign-extended to ten bytes", Pkg(0, 0, 0, 0, 0, -1),
       {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"the smallest Ret", Pkg(0, 0, 0, 0, 0, std::numeric_limits<std::int32_t>::min()),
       {0x30, 0x80, 0x80, 0x80, 0x80, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"a packet of zeros is no bytes", Pkg(0, 0, 0, 0, 0, 0), {}},
      {"DataLen 0 writes no field 7 whatever Data holds", Pkg(0, 7, 0, 0, 0, 0, Bytes{1, 2, 3}, 0), {0x10, 0x07}},
      {"only the first DataLen bytes are sent", Pkg(0, 0, 0, 0, 0, 0, Bytes{1, 2, 3}, 2), {0x3A, 0x02, 0x01, 0x02}},
      {"the largest ids and Ret",
       Pkg(max, max, max, max, max, std::numeric_limits<std::int32_t>::max()),
       {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F,
        0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x28, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(Encode(c.pkg), c.wire) << c.name;
    EXPECT_EQ(c.pkg.EncodedSize(), c.wire.size()) << c.name;
  }
}

TEST(GamePkgEncoding, RefusesALengthThePayloadDoesNotHold) {
  // CmdId is 1 in each, so a length check made only on reaching field 7 would already have written
  // field 2. Position 0 shows that the check comes before any write.
  const GamePkg cases[] = {
      Pkg(0, 1, 0, 0, 0, 0, Bytes{1, 2}, -1),
      Pkg(0, 1, 0, 0, 0, 0, Bytes{1, 2}, 3),
      Pkg(0, 1, 0, 0, 0, 0, std::nullopt, 1),
  };
  for (const GamePkg& pkg : cases) {
    auto stream = PbPool::GetOutputStream();
    EXPECT_THROW(pkg.EncodePb(*stream), PbIoError) << "DataLen " << pkg.DataLen;
    EXPECT_EQ(stream->Position(), 0) << "nothing is written";
    PbPool::PutBackOutputStream(std::move(stream));
  }
}

TEST(GamePkgEncoding, APayloadFillingTheBufferFitsAndOneByteMoreDoesNot) {
  // Tag, a three-byte length, then the payload.
  const int fitting = PbOutputStream::kBufferSize - 4;
  const Bytes exact = Encode(Pkg(0, 0, 0, 0, 0, 0, Bytes(static_cast<size_t>(fitting), 0x5A)));
  ASSERT_EQ(exact.size(), static_cast<size_t>(PbOutputStream::kBufferSize));
  EXPECT_EQ(Decode(exact).DataLen, fitting);

  auto stream = PbPool::GetOutputStream();
  EXPECT_THROW(Pkg(0, 0, 0, 0, 0, 0, Bytes(static_cast<size_t>(fitting) + 1, 0x5A)).EncodePb(*stream), PbIoError);
  EXPECT_EQ(stream->Position(), 0);
  PbPool::PutBackOutputStream(std::move(stream));
}

struct DecodeCase {
  const char* name;
  Bytes wire;
  GamePkg expected;
};

TEST(GamePkgDecoding, ReadsEveryFieldAndSkipsUnknownOnes) {
  // Tags 0x48 to 0x4D are field 9 with wire types 0 to 5, a field the packet does not know. In the
  // group case field 2 with value 99 sits between 0x4B and 0x4C and must not reach CmdId. 0x0A is
  // field 1 with the length-delimited type, and its 5 is still read as a varint. The last case has
  // bits 0 and 63 set, and the low 32 bits give 1.
  const DecodeCase cases[] = {
      {"an empty message is a packet of zeros without payload", {}, Pkg(0, 0, 0, 0, 0, 0)},
      {"Ret's ten-byte form reads back as -1", {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
       Pkg(0, 0, 0, 0, 0, -1)},
      {"an unknown varint field 9 between fields 2 and 3", {0x10, 0x05, 0x48, 0x07, 0x18, 0x03}, Pkg(0, 5, 3, 0, 0, 0)},
      {"unknown fixed64, fixed32 and length-delimited fields",
       {0x49, 1, 2, 3, 4, 5, 6, 7, 8, 0x4D, 1, 2, 3, 4, 0x4A, 0x02, 0xAA, 0xBB, 0x20, 0x09}, Pkg(0, 0, 0, 9, 0, 0)},
      {"a group with fields inside, field 2 among them", {0x4B, 0x10, 0x63, 0x4C, 0x28, 0x04}, Pkg(0, 0, 0, 0, 4, 0)},
      {"nested groups", {0x4B, 0x53, 0x08, 0x01, 0x54, 0x4C, 0x08, 0x02}, Pkg(2, 0, 0, 0, 0, 0)},
      {"a repeated field keeps its last value", {0x18, 0x01, 0x18, 0x02, 0x18, 0x03}, Pkg(0, 0, 3, 0, 0, 0)},
      {"field 7 of length 0 is an empty payload", {0x3A, 0x00}, Pkg(0, 0, 0, 0, 0, 0, Bytes{})},
      {"a payload", {0x3A, 0x03, 1, 2, 3}, Pkg(0, 0, 0, 0, 0, 0, Bytes{1, 2, 3})},
      {"the wire type of fields 1 to 6 is not checked", {0x0A, 0x05}, Pkg(5, 0, 0, 0, 0, 0)},
      {"a varint of ten bytes keeps its low 32 bits", {0x20, 0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
       Pkg(0, 0, 0, 1, 0, 0)},
  };
  for (const DecodeCase& c : cases) {
    GamePkg decoded;
    ASSERT_NO_THROW(decoded = Decode(c.wire)) << c.name;
    EXPECT_TRUE(decoded == c.expected) << c.name;
  }
}

// Opens field 9 depth times and then closes it as often: depth 2 gives 4B 4B 4C 4C.
Bytes NestedGroups(int depth) {
  Bytes wire;
  for (int i = 0; i < depth; ++i) wire.push_back(0x4B);
  for (int i = 0; i < depth; ++i) wire.push_back(0x4C);
  return wire;
}

TEST(GamePkgDecoding, RefusesBytesThatDoNotDecode) {
  // FF FF FF FF 0F as a length is -1 in 32 bits, and with 07 at the end it is 2147483647, which
  // must be refused against the few bytes there are. 0x54 closes field 10 while field 9 is open.
  const struct {
    const char* name;
    Bytes wire;
  } cases[] = {
      {"a varint longer than ten bytes", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"a tag with field number 0", {0x00}},
      {"field number 0 with a wire type", {0x07, 0x01}},
      {"a negative length", {0x3A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"a length past the end", {0x3A, 0x05, 0x01, 0x02}},
      {"a length near 2 GiB with nothing behind it", {0x3A, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
      {"the message ends inside a varint", {0x08, 0xFF}},
      {"the message ends inside a tag", {0x80}},
      {"the message ends inside an unknown fixed64", {0x49, 1, 2, 3}},
      {"an unknown length past the end", {0x4A, 0x09, 0x01}},
      {"an end-group tag without its start", {0x4C}},
      {"an end-group tag of another field", {0x4B, 0x54}},
      {"a group that never ends", {0x4B, 0x08, 0x01}},
      {"wire type 6", {0x4E, 0x00}},
      {"groups nested 101 deep", NestedGroups(101)},
  };
  for (const auto& c : cases) EXPECT_THROW(Decode(c.wire), PbIoError) << c.name;
  EXPECT_NO_THROW(Decode(NestedGroups(GamePkg::kMaxGroupDepth))) << "100 deep is still skipped";
}

TEST(GamePkgDecoding, HostileNestingDoesNotTouchTheStack) {
  // 1048576 group starts without an end. Skipping has to stop with PbIoError, and not go one stack
  // frame deeper for every byte.
  Bytes wire(1 << 20, 0x4B);
  EXPECT_THROW(Decode(wire), PbIoError);
}

TEST(GamePkgDecoding, ReadsTheSameFromAByteStreamAsFromMemory) {
  const GamePkg pkg = Pkg(2, 1001, 7, 8, 9, -3, Bytes(300, 0x11));
  const Bytes wire = Encode(pkg);
  // Small blocks split the payload across reads.
  google::protobuf::io::ArrayInputStream source(wire.data(), static_cast<int>(wire.size()), 7);
  auto stream = PbPool::GetInputStream(&source);
  GamePkg decoded;
  decoded.DecodePb(*stream);
  PbPool::PutBackInputStream(std::move(stream));
  EXPECT_TRUE(decoded == pkg);

  google::protobuf::io::ArrayInputStream cut(wire.data(), static_cast<int>(wire.size()) - 1, 7);
  // One byte is missing while the limit of 1048576 is far above the message, so the end of the
  // data is what stops the decoding: the length says 300 and 299 bytes arrive.
  auto limited = PbPool::GetInputStream(&cut, 1 << 20);
  GamePkg truncated;
  EXPECT_THROW(truncated.DecodePb(*limited), PbIoError);
  PbPool::PutBackInputStream(std::move(limited));
}

TEST(GamePkgRoundTrip, RandomPacketsDecodeToThemselves) {
  // A fixed seed gives the same packets on every run of one build, so a failing packet number can
  // be found again.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::uint32_t> any;
  std::uniform_int_distribution<int> small(0, 3);
  // pick shifts a random value right by 0 to 31 bits, which spreads the varints over all their
  // lengths; without the shift most would take five bytes.
  for (int i = 0; i < 2000; ++i) {
    // Zero often, to cover absent fields.
    auto pick = [&] { return small(random) == 0 ? 0u : any(random) >> (any(random) % 32); };
    Bytes payload(static_cast<size_t>(any(random) % 200));
    for (auto& b : payload) b = static_cast<std::uint8_t>(any(random));
    const bool absent = payload.empty() && small(random) == 0;
    GamePkg pkg = Pkg(pick(), pick(), pick(), pick(), pick(), static_cast<std::int32_t>(pick()),
                      absent ? std::nullopt : std::optional<Bytes>(payload));
    GamePkg decoded = Decode(Encode(pkg));
    // An empty payload is not sent, so it comes back absent.
    if (pkg.DataLen == 0) pkg.Data.reset();
    ASSERT_TRUE(decoded == pkg) << "packet " << i;
  }
}

TEST(GamePkg, ResetClearsEveryField) {
  GamePkg pkg = Pkg(1, 2, 3, 4, 5, 6, Bytes{1});
  pkg.Reset();
  EXPECT_TRUE(pkg == GamePkg{});
}

// Unlike Decode, fills the caller's packet, so that the room kept from its earlier payload is
// still there.
void DecodeInto(GamePkg& pkg, const Bytes& bytes) {
  auto stream = PbPool::GetBuffedInputStream(bytes, 0, static_cast<int>(bytes.size()));
  pkg.DecodePb(*stream);
  PbPool::PutBackBuffedInputStram(std::move(stream));
}

// A pooled packet is reset and decoded again for every message: the payload
// goes into the room the last one left, and one larger than a packet keeps
// gives its room back.
TEST(GamePkg, DecodesIntoTheRoomItsLastPayloadLeft) {
  const GamePkg first = Pkg(2, 7, 1, 1, 0, 0, Bytes(300, 0x11));
  const GamePkg second = Pkg(2, 8, 2, 2, 1, 0, Bytes(40, 0x22));
  GamePkg pkg;
  DecodeInto(pkg, Encode(first));
  // The 40 bytes decoded next fit in these 300, so an unchanged address shows that the buffer was
  // used again.
  const std::uint8_t* room = pkg.Data->data();
  pkg.Reset();
  EXPECT_TRUE(pkg == GamePkg{});
  DecodeInto(pkg, Encode(second));
  EXPECT_TRUE(pkg == second);
  EXPECT_EQ(pkg.Data->data(), room);
  pkg.Reset();
  DecodeInto(pkg, Encode(Pkg(2, 9, 3, 3, 2, 0)));
  // The kept room must not show up as a payload when the message has none.
  EXPECT_FALSE(pkg.Data.has_value());

  pkg.Reset();
  // One byte over the limit is enough for the buffer to be let go; the capacity below the limit
  // shows that the last payload has a fresh one.
  DecodeInto(pkg, Encode(Pkg(2, 9, 3, 3, 2, 0, Bytes(GamePkg::kKeptPayloadBytes + 1, 0x33))));
  pkg.Reset();
  DecodeInto(pkg, Encode(second));
  EXPECT_TRUE(pkg == second);
  EXPECT_LT(pkg.Data->capacity(), GamePkg::kKeptPayloadBytes);
}

TEST(MsgFlagHelper, CombinesAndTestsBits) {
  const auto pb = static_cast<std::uint32_t>(MsgFlag::Pb);
  const auto snappy = static_cast<std::uint32_t>(MsgFlag::Snappy);
  // Pb is 2 and Snappy 16, so together 18.
  EXPECT_EQ(MsgFlagHelper::Build({pb, snappy}), 18u);
  EXPECT_EQ(MsgFlagHelper::Build({}), 0u);
  EXPECT_TRUE(MsgFlagHelper::IsMatch(18, snappy));
  EXPECT_FALSE(MsgFlagHelper::IsMatch(18, static_cast<std::uint32_t>(MsgFlag::Encrypt)));
  EXPECT_EQ(MsgFlagHelper::Remove(18, snappy), 2u);
  EXPECT_EQ(MsgFlagHelper::Append(2, snappy), 18u);
}

TEST(GamePkgPool, MakesWhatItLacksAndKeepsWhatIsStored) {
  fw::ObjectPool<GamePkg> pool(100);
  std::vector<std::unique_ptr<GamePkg>> taken;
  for (int i = 0; i < 101; ++i) taken.push_back(pool.New());
  EXPECT_EQ(pool.Count(), 0);
  for (auto& pkg : taken) pool.Store(std::move(pkg));
  // All 101 stay, so the 100 given to the constructor does not cap what can be stored.
  EXPECT_EQ(pool.Count(), 101);
}

TEST(PbPool, OutputStreamsHaveTheirOwnBufferAndComeBackAtPositionZero) {
  auto fresh = PbPool::GetOutputStream();
  EXPECT_EQ(fresh->Position(), 0);
  EXPECT_EQ(fresh->SpaceLeft(), 512000);
  // Leaves unflushed bytes in the stream, so that Position 0 further down shows a cleared stream
  // and not an untouched one.
  Pkg(1, 2, 3, 4, 5, 6).EncodePb(*fresh);
  EXPECT_GT(fresh->Position(), 0);
  PbOutputStream* raw = fresh.get();
  const size_t idle = PbPool::IdleOutputStreams();
  PbPool::PutBackOutputStream(std::move(fresh));
  EXPECT_EQ(PbPool::IdleOutputStreams(), idle + 1);

  // Queues hand out their oldest stream first.
  std::vector<std::unique_ptr<PbOutputStream>> all;
  // The stream just returned stands behind the idle ones: with idle = 2, two older streams come
  // out first and raw is the third. Taking idle + 1 therefore makes it the last.
  for (size_t i = 0; i <= idle; ++i) all.push_back(PbPool::GetOutputStream());
  EXPECT_EQ(all.back().get(), raw);
  EXPECT_EQ(all.back()->Position(), 0);
  for (auto& s : all) PbPool::PutBackOutputStream(std::move(s));
}

TEST(PbPool, FlushWritesExactlyTheBytesSinceTheLastFlush) {
  auto stream = PbPool::GetOutputStream();
  Bytes sink{0xEE};
  Pkg(0, 1, 0, 0, 0, 0).EncodePb(*stream);
  stream->FlushToStream(sink);
  Pkg(0, 2, 0, 0, 0, 0).EncodePb(*stream);
  stream->FlushToStream(sink);
  EXPECT_EQ(sink, (Bytes{0xEE, 0x10, 0x01, 0x10, 0x02}));
  PbPool::PutBackOutputStream(std::move(stream));
}

TEST(PbPool, BuffedInputStreamsReadTheirRangeOnly) {
  const Bytes wire = {0xFF, 0x10, 0x05, 0xFF};
  // Bytes 1 and 2 are field 2 with value 5; reading the 0xFF on either side would spoil the
  // decoding.
  auto stream = PbPool::GetBuffedInputStream(wire, 1, 2);
  GamePkg pkg;
  pkg.DecodePb(*stream);
  EXPECT_EQ(pkg.CmdId, 5u);
  PbPool::PutBackBuffedInputStram(std::move(stream));
  EXPECT_THROW(PbPool::GetBuffedInputStream(wire, 3, 2), std::out_of_range);
  EXPECT_THROW(PbPool::GetBuffedInputStream(wire, -1, 1), std::out_of_range);
}

TEST(PbPool, ServesSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &mismatches] {
      for (int i = 0; i < 500; ++i) {
        // Thread and round number are in the packet, so bytes mixed up between two threads'
        // streams would show as a mismatch.
        const GamePkg pkg = Pkg(1, static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(i), 1, 0, 0, Bytes(64, 7));
        if (!(Decode(Encode(pkg)) == pkg)) ++mismatches;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace net
