/*
 * Pins the manifest's byte format and its failure rules. The bytes are a four-byte little-endian
 * entry count, then for an entry a two-byte key length, the key, a two-byte record length and the
 * record. A record is a run of tagged fields, with the path as field 1 and the dependencies as
 * repeated field 2. Hand-built bytes exercise the parser, manifests built with Add exercise the
 * encoder and key lookup, and files in a temporary folder exercise reading and writing.
 */
#include "resources/BundleManifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace res {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Bytes FromString(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One entry of key "k" whose record is `record`.
Bytes OneEntry(const Bytes& record) {
  Bytes out = B({1, 0, 0, 0, 1, 0, 'k'});
  // The high byte of the length is a fixed 0, so a record given here must be at most 255 bytes.
  out.push_back(static_cast<std::uint8_t>(record.size()));
  out.push_back(0);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

BundleManifest ThreeEntries() {
  BundleManifest manifest;
  manifest.Add("Assets/ResourcesAb/UI/Main", {"ui_main.ab", {"ui_common", "textures"}});
  manifest.Add("ui_common", {"ui_common.ab", {"Assets/ResourcesAb/Shader"}});
  manifest.Add("Assets/ResourcesAb/Shader", {"shader.ab", {}});
  return manifest;
}

TEST(BundleManifestTest, OneEntryEncodesToTheKnownBytesAndBack) {
  // Count 1, key length 1 and "a", record length 6, then 08 01 "b" for the path and 12 01 "c" for
  // the dependency. The path's tag 0x08 has the varint wire type (1 << 3 | 0) although a length
  // and text follow, so a stock protobuf reader would not take it as a string.
  const Bytes known = B({0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x61, 0x06, 0x00, 0x08, 0x01, 0x62, 0x12, 0x01, 0x63});
  BundleManifest manifest;
  manifest.Add("a", {"b", {"c"}});
  EXPECT_EQ(BundleManifest::Serialize(manifest), std::string(known.begin(), known.end()));

  const BundleManifest read = BundleManifest::Parse(known);
  ASSERT_EQ(read.size(), 1u);
  const BundleInfo* info = read.Get("a");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->path, "b");
  EXPECT_EQ(info->deps, std::vector<std::string>{"c"});
  EXPECT_EQ(read.Get("b"), nullptr);
  const std::vector<std::string>* deps = nullptr;
  EXPECT_TRUE(read.TryGetDeps("a", deps));
  EXPECT_EQ(deps, &info->deps);
  // deps still points at the list found above, so the null afterwards shows that a miss clears the
  // pointer.
  EXPECT_FALSE(read.TryGetDeps("z", deps));
  EXPECT_EQ(deps, nullptr);
}

TEST(BundleManifestTest, RecordRows) {
  struct Row {
    const char* name;
    Bytes record;
    std::optional<std::string> path;
    std::vector<std::string> deps;
  };
  // A tag is field << 3 | wire type: 0x18 is field 3 as a varint, whose value 96 01 (150) spans
  // two bytes and must be skipped whole for the path after it to be found. A record without a path
  // gives nullopt, which is not the same as an empty path.
  const std::vector<Row> rows = {
      {"no path field", B({0x12, 0x01, 'c'}), std::nullopt, {"c"}},
      {"path with the string wire type", B({0x0A, 0x01, 'b', 0x12, 0x01, 'c'}), "b", {"c"}},
      {"field 3 varint skipped", B({0x18, 0x96, 0x01, 0x08, 0x01, 'b'}), "b", {}},
      {"field 4 fixed64 skipped", B({0x21, 1, 2, 3, 4, 5, 6, 7, 8, 0x08, 0x01, 'b'}), "b", {}},
      {"field 5 bytes skipped", B({0x2A, 0x02, 'x', 'y', 0x08, 0x01, 'b'}), "b", {}},
      {"field 6 fixed32 skipped", B({0x35, 1, 2, 3, 4, 0x12, 0x01, 'c'}), std::nullopt, {"c"}},
      {"deps in order, not only adjacent", B({0x12, 0x01, 'c', 0x08, 0x01, 'b', 0x12, 0x01, 'd'}), "b", {"c", "d"}},
      {"empty record", B({}), std::nullopt, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BundleManifest manifest = BundleManifest::Parse(OneEntry(row.record));
    const BundleInfo* info = manifest.Get("k");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->path, row.path);
    EXPECT_EQ(info->deps, row.deps);
  }
}

TEST(BundleManifestTest, MalformedRecordsAreErrors) {
  // The long varint has 11 bytes after its tag, one more than a 64-bit value can need. The huge
  // length is a well-formed varint of 2^64 - 1, so a bounds check that added it to the position
  // would wrap round and pass.
  const std::vector<std::pair<const char*, Bytes>> rows = {
      {"group start wire type", B({0x1B})},
      {"group end wire type", B({0x1C})},
      {"wire type 6", B({0x1E})},
      {"wire type 7", B({0x1F})},
      {"field number 0", B({0x00})},
      {"string longer than the record", B({0x08, 0x05, 'b'})},
      {"varint of 11 bytes", B({0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
      {"varint cut", B({0x18, 0x80})},
      {"fixed32 cut", B({0x35, 1, 2})},
      {"huge length", B({0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
  };
  for (const auto& [name, record] : rows) {
    SCOPED_TRACE(name);
    EXPECT_THROW(BundleManifest::Parse(OneEntry(record)), ManifestError);
  }
}

TEST(BundleManifestTest, CountsFirstKeyWinsAndTrailingBytes) {
  EXPECT_EQ(BundleManifest::Parse(B({0, 0, 0, 0})).size(), 0u);
  EXPECT_EQ(BundleManifest::Parse(B({0, 0, 0, 0, 9, 9, 9})).size(), 0u);

  // Two entries of key "a": the first record wins.
  const Bytes twice = B({2, 0, 0, 0, 1, 0, 'a', 3, 0, 0x08, 0x01, 'x', 1, 0, 'a', 3, 0, 0x08, 0x01, 'y', 0xEE});
  // The trailing 0xEE lies past the second entry and is ignored, since reading stops at the count
  // of 2.
  const BundleManifest manifest = BundleManifest::Parse(twice);
  ASSERT_EQ(manifest.size(), 1u);
  EXPECT_EQ(manifest.Get("a")->path, "x");

  // A forged count in a tiny file is refused, not reserved.
  EXPECT_THROW(BundleManifest::Parse(B({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})), ManifestError);
}

TEST(BundleManifestTest, EveryKeyIsFoundAfterGrowthCopiesAndMoves) {
  // Grown one entry at a time from empty, with keys that differ only at the end.
  BundleManifest grown;
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("dep" + std::to_string(i));
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(grown.Add("Assets/k" + std::to_string(i), {"b" + std::to_string(i), i == 7 ? many : std::vector<std::string>{}}));
  }
  // A refused duplicate must leave b500 in place, which the loop below confirms.
  EXPECT_FALSE(grown.Add("Assets/k500", {"other", {}}));
  const BundleManifest read = BundleManifest::Parse(FromString(*BundleManifest::Serialize(grown)));
  BundleManifest copied = read;
  const BundleManifest moved = std::move(copied);
  for (const BundleManifest* manifest : std::initializer_list<const BundleManifest*>{&grown, &read, &moved}) {
    ASSERT_EQ(manifest->size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
      const BundleInfo* info = manifest->Get("Assets/k" + std::to_string(i));
      ASSERT_NE(info, nullptr) << i;
      EXPECT_EQ(info->path, "b" + std::to_string(i));
    }
    // One key past the last and a common prefix of the stored keys must both miss.
    EXPECT_EQ(manifest->Get("Assets/k1000"), nullptr);
    EXPECT_EQ(manifest->Get("Assets/k"), nullptr);
    // More dependencies than the reader holds back keep their order.
    EXPECT_EQ(manifest->Get("Assets/k7")->deps, many);
  }
}

// The loop starts at length 0, so an empty file is an error too; an empty manifest still needs its
// four count bytes.
TEST(BundleManifestTest, EveryCutOfAThreeEntryFileIsAnError) {
  const std::string whole = *BundleManifest::Serialize(ThreeEntries());
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_THROW(BundleManifest::Parse(FromString(whole.substr(0, length))), ManifestError);
  }
  EXPECT_EQ(BundleManifest::Parse(FromString(whole)).size(), 3u);
}

TEST(BundleManifestTest, WriteReadWriteIsIdenticalAndKeepsOrder) {
  app::test::TempFolder folder;
  const auto file = folder.path() / "manifest.bin";
  ASSERT_TRUE(BundleManifest::WriteMainfest(file, ThreeEntries()));
  const std::string first = app::test::ReadText(file);
  const BundleManifest read = BundleManifest::ReadMainfest(file);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read.entries()[0].first, "Assets/ResourcesAb/UI/Main");
  EXPECT_EQ(read.entries()[2].first, "Assets/ResourcesAb/Shader");
  EXPECT_EQ(read.entries(), ThreeEntries().entries());
  ASSERT_TRUE(BundleManifest::WriteMainfest(file, read));
  EXPECT_EQ(app::test::ReadText(file), first);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "manifest.bin.tmp"));
}

TEST(BundleManifestTest, TooLongKeyOrRecordWritesNothing) {
  app::test::TempFolder folder;
  const auto file = folder.path() / "manifest.bin";
  ASSERT_TRUE(BundleManifest::WriteMainfest(file, ThreeEntries()));
  const std::string before = app::test::ReadText(file);

  // Lengths are stored in two bytes, so 65535 is the limit. A path of 65533 bytes needs one tag
  // byte and a three-byte length, making a record of 65537, which is refused. The file on disk
  // must keep its earlier content.
  BundleManifest longKey;
  longKey.Add(std::string(65536, 'k'), {"b", {}});
  EXPECT_FALSE(BundleManifest::WriteMainfest(file, longKey));
  BundleManifest longRecord;
  longRecord.Add("k", {std::string(65533, 'p'), {}});
  EXPECT_FALSE(BundleManifest::WriteMainfest(file, longRecord));
  EXPECT_EQ(app::test::ReadText(file), before);

  // The largest sizes that fit: a key of 65535 and a record of 65531 + 4 = 65535.
  BundleManifest longest;
  longest.Add(std::string(65535, 'k'), {std::string(65531, 'p'), {}});
  ASSERT_TRUE(BundleManifest::WriteMainfest(file, longest));
  EXPECT_EQ(BundleManifest::ReadMainfest(file).entries(), longest.entries());
}

TEST(BundleManifestTest, MissingOrCorruptFileNamesPathAndReason) {
  app::test::TempFolder folder;
  const auto file = folder.path() / "manifest.bin";
  try {
    BundleManifest::ReadMainfest(file);
    FAIL() << "a missing file was read";
  } catch (const ManifestError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos);
  }
  // Count 2, then key length 1 with no key byte after it, so the message has to mention the key.
  app::test::WriteText(file, std::string("\x02\x00\x00\x00\x01\x00", 6));
  try {
    BundleManifest::ReadMainfest(file);
    FAIL() << "a cut file was read";
  } catch (const ManifestError& error) {
    const std::string what = error.what();
    EXPECT_NE(what.find(file.string()), std::string::npos);
    EXPECT_NE(what.find("key"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace res
