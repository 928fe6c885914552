/*
 * Checks how qorUtil makes archives: from one file under a given or derived name, in place, and
 * from a folder tree, together with the signature test IsZipFile. Results are read back through
 * EntryNames and UnZip, so the names and the content are checked separately. The in-place form
 * leaves alone files that are small, scrambled or already zipped, and the tests compare their
 * bytes before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Debug.h"
#include "resources/VT_qorCrypt.h"
#include "resources/ZipFixture.h"
#include "resources/qorUtil.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

TEST(qorUtilZip, ZipFileWritesOneNamedEntryAtEachLevel) {
  TempDir dir;
  const std::string text = Noise(20000);
  WriteText(dir / "src.bin", text);
  // Level 0 stores without compressing and 9 compresses hardest; 10 is out of range and must
  // throw. Each pass writes to the same out.zip, so a single name also shows that the old archive
  // was replaced and not added to.
  for (int level : {0, 1, 9}) {
    qorUtil::ZipFile(dir / "src.bin", "inner/name.dat", dir / "out.zip", level);
    EXPECT_EQ(EntryNames(dir / "out.zip"), std::vector<std::string>{"inner/name.dat"}) << level;
    EXPECT_EQ(qorUtil::UnZip(ReadBytes(dir / "out.zip")), ToBytes(text)) << level;
  }
  EXPECT_THROW(qorUtil::ZipFile(dir / "src.bin", "x", dir / "out.zip", 10), std::invalid_argument);
}

TEST(qorUtilZip, ZipFileNamesTheEntryAfterTheFile) {
  TempDir dir;
  WriteText(dir / "notes.txt", "some notes");
  qorUtil::ZipFile(dir / "notes.txt", dir / "notes.zip");
  // The entry gets the bare file name, without the folders in front of it.
  EXPECT_EQ(EntryNames(dir / "notes.zip"), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(qorUtil::UnZip(ReadBytes(dir / "notes.zip")), ToBytes("some notes"));
}

TEST(qorUtilZip, EveryFormRefusesAMissingSource) {
  TempDir dir;
  const std::string missing = dir / "nothing.txt";
  const std::string expected = "file not exist: " + missing;
  // Runs the call and expects a filesystem_error whose text contains the message with the path. A
  // call that returns normally is reported as a failure, and an exception of another type leaves
  // the lambda and fails the test.
  auto expectMissing = [&](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "no failure for a missing source";
    } catch (const fs::filesystem_error& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  };
  expectMissing([&] { qorUtil::ZipFile(missing, "n", dir / "a.zip", 5); });
  expectMissing([&] { qorUtil::ZipFile(missing, dir / "b.zip"); });
  expectMissing([&] { qorUtil::ZipFile(missing); });
}

TEST(qorUtilZip, ZipInPlaceOnlyTouchesPlainFilesOver300Bytes) {
  TempDir dir;
  struct Case {
    const char* what;
    Bytes content;
    bool zipped;
  } cases[] = {
      {"300 bytes", ToBytes(Noise(300)), false},
      {"301 bytes", ToBytes(Noise(301)), true},
      {"scrambled", VT_qorCrypt::encrypt(ToBytes(Noise(1000))), false},
      {"already an archive", MakeZipBytes({{"x", Noise(1000)}}, dir / "scratch.zip"), false},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "file.dat";
    WriteBytes(path, c.content);
    qorUtil::ZipFile(path);
    Bytes after = ReadBytes(path);
    if (c.zipped) {
      EXPECT_EQ(EntryNames(path), std::vector<std::string>{"file.dat"}) << c.what;
      EXPECT_EQ(qorUtil::UnZip(after), c.content) << c.what;
    } else {
      EXPECT_EQ(after, c.content) << c.what;
    }
  }
  // The two files are file.dat, rewritten for each case, and scratch.zip from building the last
  // one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
      << "no staging file may be left behind";
}

TEST(qorUtilZip, ZipFileDirectoryNamesFilesByTheirPathAndSkipsFolders) {
  TempDir dir;
  WriteText(dir / "tree/a.txt", "A");
  WriteText(dir / "tree/sub/b.txt", "B");
  fs::create_directories(dir / "tree/empty");
  for (const std::string& folder : {dir / "tree", dir / "tree/"}) {
    qorUtil::ZipFileDirectory(folder, dir / "tree.zip");
    std::vector<std::string> names = EntryNames(dir / "tree.zip");
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "sub/b.txt"})) << folder;
  }
  qorUtil::UnZip(dir / "tree.zip", dir / "copy", "", false);
  EXPECT_EQ(ReadText(dir / "copy/a.txt"), "A");
  EXPECT_EQ(ReadText(dir / "copy/sub/b.txt"), "B");
  // Folders get no entry of their own, so an empty one is lost on the way through the archive.
  EXPECT_FALSE(fs::exists(dir / "copy/empty"));
}

TEST(qorUtilZip, ZipFileDirectoryDoesNotFollowALinkBackUpTheTree) {
  TempDir dir;
  WriteText(dir / "tree/a.txt", "A");
  // The link points at the folder that contains it, so a walk that followed it would meet the same
  // tree again and again.
  fs::create_directory_symlink(dir / "tree", dir / "tree/loop");
  qorUtil::ZipFileDirectory(dir / "tree", dir / "tree.zip");
  EXPECT_EQ(EntryNames(dir / "tree.zip"), std::vector<std::string>{"a.txt"});
}

TEST(qorUtilZip, IsZipFileLooksAtTheFirstTwoBytes) {
  TempDir dir;
  WriteText(dir / "zip", "PK\x03\x04 rest");
  WriteText(dir / "text", "plain");
  // One byte is too short for the signature and must answer false, not fail.
  WriteText(dir / "short", "P");
  EXPECT_TRUE(qorUtil::IsZipFile(dir / "zip"));
  EXPECT_FALSE(qorUtil::IsZipFile(dir / "text"));
  EXPECT_FALSE(qorUtil::IsZipFile(dir / "short"));
  EXPECT_THROW(qorUtil::IsZipFile(dir / "missing"), fs::filesystem_error);

  // Starts after the calls above, so the single entry expected below can only come from the
  // folder.
  platform::engine::LogCapture capture;
  fs::create_directories(dir / "folder");
  EXPECT_FALSE(qorUtil::IsZipFile(dir / "folder"));
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, platform::engine::LogType::Warning);
  EXPECT_NE(entries[0].message.find("Is a directory"), std::string::npos) << entries[0].message;
}

}  // namespace
}  // namespace qor::test
