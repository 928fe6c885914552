/*
 * Checks the gzip side of qorUtil on buffers and on files in a temporary folder. The calls that
 * return bytes answer nullopt for input they cannot inflate, while the saving ones throw and leave
 * the target as it was; a missing source file makes ccInflateFileAndSave answer false instead.
 * Good streams come from Gzip, damaged ones are made by flipping bits in a good one, and
 * GzipOfZeros builds one too large to accept.
 */
#include <gtest/gtest.h>

#include "resources/ZipFixture.h"
#include "resources/qorUtil.h"

namespace qor::test {
namespace {

TEST(qorUtilGzip, InflatesBuffersAndFilesBackToTheirContent) {
  TempDir dir;
  const std::string text = Noise(10000);
  Bytes gz = Gzip(text);

  EXPECT_EQ(qorUtil::ccInflateMemory(gz, gz.size()), ToBytes(text));

  WriteBytes(dir / "a.gz", gz);
  EXPECT_EQ(qorUtil::ccInflate(dir / "a.gz"), ToBytes(text));

  EXPECT_TRUE(qorUtil::ccInflateFileAndSave(dir / "a.gz", dir / "deep/er/a.txt"));
  EXPECT_EQ(ReadText(dir / "deep/er/a.txt"), text);

  // The old text is longer than the new one, so a save that only wrote over the start would leave
  // its tail behind.
  WriteText(dir / "b.txt", "an older, longer content that must go entirely");
  EXPECT_TRUE(qorUtil::ccInflateMemoryAndSave(Gzip("new"), Gzip("new").size(), dir / "b.txt"));
  EXPECT_EQ(ReadText(dir / "b.txt"), "new");
}

TEST(qorUtilGzip, ReadsOnlyTheGivenLengthOfTheBuffer) {
  Bytes gz = Gzip("payload");
  Bytes padded = gz;
  padded.insert(padded.end(), {'j', 'u', 'n', 'k'});
  EXPECT_EQ(qorUtil::ccInflateMemory(padded, gz.size()), ToBytes("payload"));
}

TEST(qorUtilGzip, InflatesMembersWrittenBackToBack) {
  Bytes gz = Gzip("first,");
  Bytes second = Gzip("second");
  gz.insert(gz.end(), second.begin(), second.end());
  EXPECT_EQ(qorUtil::ccInflateMemory(gz, gz.size()), ToBytes("first,second"));
}

TEST(qorUtilGzip, BadInputAnswersNone) {
  Bytes good = Gzip(Noise(3000));
  Bytes damaged = good;
  damaged[good.size() / 2] ^= 0xff;
  // The last eight bytes are the checksum and then the length, four each, so size - 6 falls on the
  // third byte of the checksum and the deflate data stays intact.
  Bytes badTrailer = good;
  badTrailer[good.size() - 6] ^= 0x01;  // the CRC-32
  struct Case {
    const char* what;
    Bytes data;
    size_t size;
  } cases[] = {
      {"plain text", ToBytes("not gzip data at all"), 20},
      {"empty", {}, 0},
      {"truncated", good, good.size() / 2},
      {"damaged deflate data", damaged, damaged.size()},
      {"wrong checksum", badTrailer, badTrailer.size()},
      {"length past the buffer", good, good.size() + 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(qorUtil::ccInflateMemory(c.data, c.size), std::nullopt) << c.what;
    WriteText(dir / "keep.txt", "old");
    EXPECT_ANY_THROW(qorUtil::ccInflateMemoryAndSave(c.data, c.size, dir / "keep.txt")) << c.what;
    EXPECT_EQ(ReadText(dir / "keep.txt"), "old") << c.what << ": a failed inflation must leave the file alone";
  }

  WriteText(dir / "plain.gz", "not gzip data at all");
  EXPECT_EQ(qorUtil::ccInflate(dir / "plain.gz"), std::nullopt);
  EXPECT_EQ(qorUtil::ccInflate(dir / "missing.gz"), std::nullopt);
  EXPECT_THROW(qorUtil::ccInflateFileAndSave(dir / "plain.gz", dir / "out.txt"), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  EXPECT_FALSE(qorUtil::ccInflateFileAndSave(dir / "missing.gz", dir / "out.txt"));
}

// Each block is compressed on its own (full flush), so the stream can repeat it
// to claim far more output than it costs to build.
Bytes GzipOfZeros(std::uint64_t total) {
  constexpr size_t kBlock = 1 << 20;
  Bytes zeros(kBlock, 0);
  z_stream stream{};
  // Negative window bits give raw deflate with no wrapper, because the gzip header and trailer are
  // added by hand below.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  Bytes block(deflateBound(&stream, kBlock) + 64);
  stream.next_in = zeros.data();
  stream.avail_in = kBlock;
  stream.next_out = block.data();
  stream.avail_out = static_cast<uInt>(block.size());
  // The flush ends the block on a byte boundary and forgets earlier input, so copies can follow
  // one another; total_out is then exactly the block's length.
  deflate(&stream, Z_FULL_FLUSH);
  block.resize(stream.total_out);
  Bytes tail(64);
  stream.next_out = tail.data();
  stream.avail_out = static_cast<uInt>(tail.size());
  deflate(&stream, Z_FINISH);
  tail.resize(tail.size() - stream.avail_out);
  deflateEnd(&stream);

  Bytes gz = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
  uLong crc = crc32(0, nullptr, 0);
  uLong blockCrc = crc32(0, zeros.data(), kBlock);
  // Combining the known checksums gives the CRC of the whole output without running over it. Whole
  // blocks are added, so total must be a multiple of kBlock or the length in the trailer will not
  // match.
  for (std::uint64_t done = 0; done < total; done += kBlock) {
    gz.insert(gz.end(), block.begin(), block.end());
    crc = crc32_combine(crc, blockCrc, kBlock);
  }
  gz.insert(gz.end(), tail.begin(), tail.end());
  for (int i = 0; i < 4; ++i) gz.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  for (int i = 0; i < 4; ++i) gz.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
  return gz;
}

TEST(qorUtilGzip, RefusesAStreamThatInflatesPastTheCap) {
  // The cap is 268435456 bytes, or 256 blocks, so this stream holds 257. Its checksum and length
  // are right, which leaves the size as the reason for the refusal.
  Bytes bomb = GzipOfZeros(qorUtil::kMaxInflateSize + (1 << 20));
  EXPECT_EQ(qorUtil::ccInflateMemory(bomb, bomb.size()), std::nullopt);
  TempDir dir;
  try {
    qorUtil::ccInflateMemoryAndSave(bomb, bomb.size(), dir / "bomb.bin");
    FAIL() << "a stream past the cap was inflated";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("inflates past 268435456 bytes"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "bomb.bin"));
}

}  // namespace
}  // namespace qor::test
