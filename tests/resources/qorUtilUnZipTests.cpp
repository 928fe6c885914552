/*
 * Checks how qorUtil unpacks zip archives: one entry in memory, a whole archive into a folder, and
 * the same in the background. The two synchronous extractions report failure differently, so
 * kExtractors turns both into a function that answers a text, and the Extraction tests run once
 * for each. The background tests start unzipFileAsync and then poll a shared state, where 1 means
 * finished and -1 failed. Archives are built in a temporary folder, and hostile ones are made by
 * changing the bytes of a good one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/Debug.h"
#include "resources/ZipFixture.h"
#include "resources/qorUtil.h"

namespace qor::test {
namespace {

namespace fs = std::filesystem;

TEST(qorUtilUnZipBytes, PassesWhatIsNotAnArchiveThroughUnchanged) {
  TempDir dir;
  Bytes archive = MakeZipBytes({{"a.txt", Noise(4000)}}, dir / "a.zip");
  Bytes damaged = archive;
  // A local header takes 30 bytes and the name a.txt five more, so with no extra field the data
  // starts at 35 and byte 40 lies inside it. The headers stay readable, and only unpacking the
  // entry can show the damage.
  damaged[40] ^= 0xff;
  struct Case {
    const char* what;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"the signature alone", {'P', 'K'}},
      {"plain text", ToBytes("plain text")},
      {"a signature with no archive behind it", ToBytes("PK not an archive")},
      {"a truncated archive", Bytes(archive.begin(), archive.begin() + archive.size() / 2)},
      {"damaged entry data", damaged},
  };
  for (const Case& c : cases) EXPECT_EQ(qorUtil::UnZip(c.data), c.data) << c.what;
}

TEST(qorUtilUnZipBytes, TakesTheFirstEntryOnly) {
  TempDir dir;
  Bytes archive = MakeZipBytes({{"first.txt", "one"}, {"second.txt", "two"}}, dir / "two.zip");
  EXPECT_EQ(qorUtil::UnZip(archive), ToBytes("one"));
}

TEST(qorUtilUnZipBytes, RefusesAnEntryLargerThanTheCap) {
  TempDir dir;
  Bytes archive = MakeZipBytes({{"big.bin", "small really"}}, dir / "big.zip");
  // Only the recorded size is changed; the entry still holds a few bytes. The refusal therefore
  // has to come from the header, and as with other unusable input the caller gets its own bytes
  // back.
  ForgeFirstEntrySize(archive, static_cast<std::uint32_t>(qorUtil::kMaxInflateSize + 1));
  EXPECT_EQ(qorUtil::UnZip(archive), archive);
}

// The two synchronous extractions, so that every rule is checked on both.
struct Extractor {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Extracts `archive` (a file) into `folder`; answers the failure, or "".
  std::function<std::string(const std::string& archive, const std::string& folder, const std::string& password,
                            bool overWrite)>
      run;
};

// GoogleTest finds this by argument type and uses it to show the parameter; without it a failure
// would print the raw bytes of the struct.
void PrintTo(const Extractor& extractor, std::ostream* out) { *out << extractor.name; }

const Extractor kExtractors[] = {
    {"UnZip",
     [](const std::string& archive, const std::string& folder, const std::string& password, bool overWrite) {
       // This form prints its failures instead of throwing, so the captured output is the answer.
       // A success must print nothing, because the tests compare with an empty text.
       testing::internal::CaptureStdout();
       qorUtil::UnZip(archive, folder, password, overWrite);
       return testing::internal::GetCapturedStdout();
     }},
    {"UnZipBytes",
     [](const std::string& archive, const std::string& folder, const std::string& password, bool overWrite) {
       try {
         qorUtil::UnZipBytes(ReadBytes(archive), folder, password, overWrite);
         return std::string();
       } catch (const std::exception& e) {
         return std::string(e.what());
       }
     }},
};

class Extraction : public testing::TestWithParam<Extractor> {
 protected:
  // The archive is read from in.zip in the test's own folder, so a test has to put it there before
  // calling this.
  std::string Run(const std::string& folder, bool overWrite = true, const std::string& password = "") {
    return GetParam().run(dir / "in.zip", folder, password, overWrite);
  }
  TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(qorUtil, Extraction, testing::ValuesIn(kExtractors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Extraction, WritesFilesAndFoldersUnderTheTarget) {
  const std::string big = Noise(50000);
  MakeZip(dir / "in.zip", {{"top.txt", "top"}, {"x/", ""}, {"x/y/deep.bin", big}, {"empty/", ""}});
  // The target is given with and without a closing slash, and both must lead to the same tree.
  for (const std::string& folder : {dir / "out", dir / "out2/"}) {
    EXPECT_EQ(Run(folder), "");
    const fs::path out = folder;
    EXPECT_EQ(ReadText(out / "top.txt"), "top");
    // Compared inside EXPECT_TRUE so that a failure does not print 50000 bytes.
    EXPECT_TRUE(ReadText(out / "x/y/deep.bin") == big);
    EXPECT_TRUE(fs::is_directory(out / "empty"));
    EXPECT_TRUE(fs::is_empty(out / "empty"));
  }
}

TEST_P(Extraction, KeepsExistingFilesUnlessOverwriting) {
  MakeZip(dir / "in.zip", {{"kept.txt", "from archive"}, {"new.txt", "new"}});
  WriteText(dir / "out/kept.txt", "mine");
  // Skipping a file that is already there counts as success, and the entries after it are still
  // written.
  EXPECT_EQ(Run(dir / "out", false), "");
  EXPECT_EQ(ReadText(dir / "out/kept.txt"), "mine");
  EXPECT_EQ(ReadText(dir / "out/new.txt"), "new");
  EXPECT_EQ(Run(dir / "out", true), "");
  EXPECT_EQ(ReadText(dir / "out/kept.txt"), "from archive");
}

TEST_P(Extraction, AnEmptyFolderMeansTheCurrentDirectory) {
  MakeZip(dir / "in.zip", {{"here.txt", "here"}});
  fs::path before = fs::current_path();
  // The current directory belongs to the whole process, so it is put back before any check is
  // made.
  fs::current_path(dir.path());
  std::string failure = Run("");
  fs::current_path(before);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(ReadText(dir / "here.txt"), "here");
}

TEST_P(Extraction, RefusesEntriesThatLeaveTheFolder) {
  // The folder must exist beforehand, since is_empty throws for a path that is not there.
  fs::create_directories(dir / "out");
  const std::string absolute = dir / "outside_abs.txt";
  // Backslashes and drive letters are refused on every platform, even where they would be legal
  // characters in a file name.
  const char* names[] = {"../evil.txt",         "a/../../evil.txt", "..",           absolute.c_str(), "..\\evil.txt",
                         "a\\..\\..\\evil.txt", "\\evil.txt",       "C:\\evil.txt", "C:/evil.txt"};
  for (const char* name : names) {
    // The good entry comes first, so extracting in order and stopping at the bad name would
    // already have written it. The whole archive has to be refused.
    MakeZip(dir / "in.zip", {{"good.txt", "good"}, {name, "evil"}});
    std::string failure = Run(dir / "out");
    EXPECT_NE(failure.find("leaves the target folder"), std::string::npos) << name << ": " << failure;
    EXPECT_TRUE(fs::is_empty(dir / "out")) << name << ": nothing may be written from such an archive";
    // This is where ../evil.txt would land when resolved against the out folder.
    EXPECT_FALSE(fs::exists(dir / "evil.txt")) << name;
    EXPECT_FALSE(fs::exists(absolute)) << name;
  }
}

TEST_P(Extraction, RefusesAnEntryLargerThanTheCap) {
  Bytes archive = MakeZipBytes({{"big.bin", "small really"}}, dir / "scratch.zip");
  ForgeFirstEntrySize(archive, static_cast<std::uint32_t>(qorUtil::kMaxInflateSize + 1));
  WriteBytes(dir / "in.zip", archive);
  std::string failure = Run(dir / "out");
  EXPECT_NE(failure.find("is larger than 268435456 bytes"), std::string::npos) << failure;
  EXPECT_FALSE(fs::exists(dir / "out/big.bin"));
}

// Whatever fails, the target holds what it held before: no file of the
// archive, no folder it made, no file it would have overwritten changed.
TEST_P(Extraction, AFailedArchiveLeavesNothingBehind) {
  // All three entries have the same content, so size and checksum still fit each of them when they
  // point at the same data. Only the sharing is left to object to.
  const std::string same = Noise(3000);
  Bytes shared = MakeZipBytes({{"a.txt", same}, {"b.txt", same}, {"c.txt", same}}, dir / "scratch.zip");
  ShareFirstEntryData(shared);
  std::vector<ZipEntry> many;
  for (int i = 0; i < 5; ++i) many.push_back({"sub/f" + std::to_string(i) + ".bin", "tiny"});
  // 250 MiB is 262144000 bytes, under the 268435456 allowed for one entry. Four such entries make
  // 1048576000 and still fit below 1073741824; the fifth brings the sum to 1310720000 and goes
  // over.
  Bytes overTotal = MakeZipBytes(many, dir / "scratch.zip");
  // Each under the per-entry cap, together over the archive's.
  ForgeAllRecordedSizes(overTotal, 250u * 1024 * 1024);
  // The first entry is sound and the second lies in a subfolder, so the failure comes when there
  // may already be a file and a folder to take back.
  Bytes damaged = MakeZipBytes({{"ok.txt", "fine"}, {"sub/bad.txt", Noise(20000)}}, dir / "scratch.zip");
  // Well inside the second entry's deflate data.
  damaged[30 + 6 + 4 + 12 + 30 + 11 + 5000] ^= 0x55;
  struct Case {
    const char* what;
    const Bytes& archive;
    const char* failure;
  } cases[] = {
      {"entries sharing one run of data", shared, "share their data"},
      {"entries over the archive's total", overTotal, "inflates to more than 1073741824 bytes"},
      {"a damaged entry after a good one", damaged, "sub/bad.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir / "in.zip", c.archive);
    // The first run starts without a target, so the folder itself must be gone again after the
    // failure.
    fs::remove_all(dir / "out");
    std::string failure = Run(dir / "out");
    EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    EXPECT_FALSE(fs::exists(dir / "out"));

    // The second run starts with a file of the user's that has the same name as the good entry in
    // the damaged archive. Overwriting is on by default here, so a file replaced too early would
    // no longer read "mine".
    WriteText(dir / "out/ok.txt", "mine");
    Run(dir / "out");
    EXPECT_EQ(ReadText(dir / "out/ok.txt"), "mine");
    // The recursive listing includes folders, so an empty sub left behind would also break the
    // comparison.
    std::vector<fs::path> left(fs::recursive_directory_iterator(dir / "out"), {});
    EXPECT_EQ(left, std::vector<fs::path>{dir.path() / "out/ok.txt"});
  }
}

TEST_P(Extraction, APasswordIsIgnoredForPlainEntries) {
  MakeZip(dir / "in.zip", {{"plain.txt", "plain"}});
  EXPECT_EQ(Run(dir / "out", true, "a password"), "");
  EXPECT_EQ(ReadText(dir / "out/plain.txt"), "plain");
}

// Fixtures made by a common zip tool (sizes after the data, so the time is the
// check byte), and one sealed here with the CRC as the check byte.
TEST_P(Extraction, DecryptsEntriesWithTheRightPasswordOnly) {
  const std::string content = ReadText(CLIENT_TEST_DATA "/encrypted_content.txt");
  MakeEncryptedStoredZip(dir / "crc_checked.zip", "secret.txt", content, "open sesame");
  struct Case {
    std::string archive;
    std::string entry;
  } cases[] = {
      {CLIENT_TEST_DATA "/encrypted_deflated.zip", "secret.txt"},
      {CLIENT_TEST_DATA "/encrypted_stored.zip", "secret.txt"},
      {CLIENT_TEST_DATA "/encrypted_streamed.zip", "-"},
      {dir / "crc_checked.zip", "secret.txt"},
  };
  for (const Case& c : cases) {
    // Run reads only in.zip, so each archive is copied over the one before it.
    fs::copy_file(c.archive, dir / "in.zip", fs::copy_options::overwrite_existing);
    EXPECT_EQ(Run(dir / "right", true, "open sesame"), "") << c.archive;
    EXPECT_TRUE(ReadText(dir.path() / "right" / c.entry) == content) << c.archive;
    // One password differs from the right one in the last letter's case, the other is empty. In
    // both cases the failure has to name the entry and no file may appear.
    for (const char* password : {"open sesamE", ""}) {
      std::string failure = Run(dir / "wrong", true, password);
      EXPECT_NE(failure.find(c.entry), std::string::npos) << c.archive << ": " << failure;
      EXPECT_FALSE(fs::exists(dir.path() / "wrong" / c.entry)) << c.archive;
    }
  }
}

TEST(qorUtilUnZip, ReportsAMissingOrUnreadableArchiveOnStandardOutput) {
  TempDir dir;
  WriteText(dir / "junk.zip", "PK junk");
  // The file form does not throw for either archive but prints a line with its path; the bytes
  // form has no path to name and throws.
  for (const std::string& archive : {dir / "missing.zip", dir / "junk.zip"}) {
    testing::internal::CaptureStdout();
    qorUtil::UnZip(archive, dir / "out", "", true);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(archive), std::string::npos) << archive;
  }
  EXPECT_THROW(qorUtil::UnZipBytes(ToBytes("PK junk"), dir / "out", "", true), std::runtime_error);
}

TEST(qorUtilGetZipFileCount, CountsFilesButNotFolders) {
  TempDir dir;
  MakeZip(dir / "a.zip", {{"x/", ""}, {"x/y.bin", "y"}, {"z.txt", "z"}});
  // The archive has three entries, but x/ is a folder, which leaves 2.
  EXPECT_EQ(qorUtil::GetZipFileCount(dir / "a.zip"), 2);
  EXPECT_THROW(qorUtil::GetZipFileCount(dir / "missing.zip"), fs::filesystem_error);
}

// Polls the background extraction until it reads `state`, for at most ten seconds.
bool WaitForFinished(int state) {
  for (int i = 0; i < 2000; ++i) {
    // The state is shared by all calls, so a value left by an earlier extraction would end this
    // wait at once unless unzipFileAsync has reset it before returning.
    if (qorUtil::getUnzipFinished() == state) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(qorUtilUnzipAsync, ExtractsInTheBackgroundAndCountsWrittenFiles) {
  TempDir dir;
  MakeZip(dir / "a.zip", {{"x/", ""}, {"x/y.bin", Noise(100000)}, {"z.txt", "z"}});
  EXPECT_EQ(qorUtil::unzipFileAsync(dir / "a.zip", dir.Folder()), 2);
  // Stops the test here on failure, since the files below are complete only once the extraction
  // has finished.
  ASSERT_TRUE(WaitForFinished(1));
  EXPECT_EQ(qorUtil::getUnZipProgress(), 2);
  // Relies on Noise giving the same text each time for the same length.
  EXPECT_TRUE(ReadText(dir / "x/y.bin") == Noise(100000));
  EXPECT_EQ(ReadText(dir / "z.txt"), "z");
}

TEST(qorUtilUnzipAsync, GoesOnPastAFolderThatCannotBeMade) {
  TempDir dir;
  // A file already has the name of the folder entry, so making that folder must fail. Unlike a
  // hostile name, this is only logged, and the extraction still ends in state 1.
  WriteText(dir / "blocked", "a file where a folder should go");
  MakeZip(dir / "a.zip", {{"blocked/", ""}, {"after.txt", "after"}});
  // Must be in place before the call, because the message comes while the extraction runs.
  platform::engine::LogCapture capture;
  EXPECT_EQ(qorUtil::unzipFileAsync(dir / "a.zip", dir.Folder()), 1);
  ASSERT_TRUE(WaitForFinished(1));
  EXPECT_EQ(qorUtil::getUnZipProgress(), 1);
  EXPECT_EQ(ReadText(dir / "after.txt"), "after");
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.find("Create folder faild!!"), std::string::npos) << entries[0].message;
}

TEST(qorUtilUnzipAsync, FailsOnAMissingOrHostileArchive) {
  TempDir dir;
  // The caller gets the exception directly, and the shared state must still read -1 for anyone who
  // polls it.
  EXPECT_THROW(qorUtil::unzipFileAsync(dir / "missing.zip", dir.Folder()), fs::filesystem_error);
  EXPECT_TRUE(WaitForFinished(-1));

  fs::create_directories(dir / "out");
  MakeZip(dir / "evil.zip", {{"good.txt", "good"}, {"../evil.txt", "evil"}});
  // The call still answers the number of files, the hostile one included; the refusal shows only
  // in the state.
  EXPECT_EQ(qorUtil::unzipFileAsync(dir / "evil.zip", dir / "out/"), 2);
  EXPECT_TRUE(WaitForFinished(-1));
  EXPECT_TRUE(fs::is_empty(dir / "out"));
  EXPECT_FALSE(fs::exists(dir / "evil.txt"));

  Bytes shared = MakeZipBytes({{"x/a.txt", "same"}, {"x/b.txt", "same"}}, dir / "scratch.zip");
  ShareFirstEntryData(shared);
  WriteBytes(dir / "shared.zip", shared);
  EXPECT_EQ(qorUtil::unzipFileAsync(dir / "shared.zip", dir / "out/"), 2);
  EXPECT_TRUE(WaitForFinished(-1));
  // Neither the files nor the folder x may remain.
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// A second call while the first still runs: the state is shared, but neither
// extraction may touch anything the other call has released.
TEST(qorUtilUnzipAsync, ASecondCallWhileTheFirstRunsIsSafe) {
  TempDir dir;
  std::vector<ZipEntry> entries;
  for (int i = 0; i < 50; ++i) entries.push_back({"f" + std::to_string(i) + ".bin", Noise(20000)});
  MakeZip(dir / "a.zip", entries);
  // Files at the top of the archive go straight into the target, which must exist.
  fs::create_directories(dir / "one");
  fs::create_directories(dir / "two");
  EXPECT_EQ(qorUtil::unzipFileAsync(dir / "a.zip", dir / "one/"), 50);
  EXPECT_EQ(qorUtil::unzipFileAsync(dir / "a.zip", dir / "two/"), 50);
  // Either call can set the shared state and progress, so they do not prove that both are done.
  // The loop also waits for the last file of each target, for at most ten seconds.
  for (int i = 0; i < 2000 && !(fs::exists(dir / "one/f49.bin") && fs::exists(dir / "two/f49.bin") &&
                                qorUtil::getUnzipFinished() == 1 && qorUtil::getUnZipProgress() == 50);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(qorUtil::getUnzipFinished(), 1);
  EXPECT_TRUE(ReadText(dir / "one/f7.bin") == Noise(20000));
  EXPECT_TRUE(ReadText(dir / "two/f7.bin") == Noise(20000));
}

}  // namespace
}  // namespace qor::test
