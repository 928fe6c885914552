#include "framework/data/FileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/ContentDecoding.h"
#include "resources/VT_qorCrypt.h"

namespace {

using fw::Bytes;

Bytes ReadRaw(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class FileHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { res::InstallContentDecoding(); }
  void TearDown() override { fw::FileHelper::SetContentDecoder(nullptr); }

  std::filesystem::path Temp(const std::string& name, const Bytes& content) {
    auto p = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name);
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                             static_cast<std::streamsize>(content.size()));
    temps_.push_back(p);
    return p;
  }
  ~FileHelperTest() override {
    for (auto& p : temps_) std::filesystem::remove(p);
  }

  std::vector<std::filesystem::path> temps_;
  std::filesystem::path data_ = CLIENT_TEST_DATA;
};

TEST_F(FileHelperTest, PlainFileReadsUnchanged) {
  auto bytes = fw::FileHelper::ReadFileBytes((data_ / "plain.txt").string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes), "plain {0} text\n");
}

TEST_F(FileHelperTest, ZippedFileYieldsItsFirstEntry) {
  auto bytes = fw::FileHelper::ReadFileBytes((data_ / "two_entries.zip").string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes).substr(0, 10), R"([{"tag":"Z)");
}

TEST_F(FileHelperTest, ScrambledFilesAreUnscrambledThenUnzipped) {
  Bytes plain = ReadRaw(data_ / "plain.txt");
  auto scrambled = Temp("scrambled.bin", qor::VT_qorCrypt::encrypt(plain));
  auto bytes = fw::FileHelper::ReadFileBytes(scrambled.string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, plain);

  auto scrambledZip = Temp("scrambled.zip", qor::VT_qorCrypt::encrypt(ReadRaw(data_ / "two_entries.zip")));
  bytes = fw::FileHelper::ReadFileBytes(scrambledZip.string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Text(*bytes).substr(0, 10), R"([{"tag":"Z)");
}

TEST_F(FileHelperTest, CorruptZipComesBackAsStored) {
  Bytes corrupt = {'P', 'K', 3, 4, 1, 2, 3, 4, 5};
  auto path = Temp("corrupt.zip", corrupt);
  auto bytes = fw::FileHelper::ReadFileBytes(path.string());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, corrupt);
}

}  // namespace
