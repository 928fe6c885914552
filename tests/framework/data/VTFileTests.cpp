/*
 * Checks reading whole files, first from disk and then through fake entry points registered as the
 * library "common". Each registration is followed by ReloadEntries, so that VTFile looks its
 * functions up again.
 */
#include "framework/data/VTFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/native/NativeLibrary.h"

namespace {

int g_freed = 0;

// Allocates a buffer and still returns 5, which the reader must treat as failure while releasing
// the buffer.
int FailingRead(const char*, int* nSize, void** pBuffer) {
  *nSize = 3;
  *pBuffer = std::malloc(3);
  return 5;
}

int CountingFree(void* p) {
  std::free(p);
  ++g_freed;
  return 0;
}

class VTFileTest : public ::testing::Test {
 protected:
  // Reloading comes after the reset so that the next test does not run on this one's fakes.
  void TearDown() override {
    platform::native::ResetLibraries();
    VTFile::ReloadEntries();
  }
};

TEST_F(VTFileTest, ReadStringBytesAppendsOneZero) {
  auto path = std::filesystem::temp_directory_path() / ("vtfile_five_" + std::to_string(::getpid()));
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(path, std::ios::binary) << "12345";
  auto bytes = VTFile::ReadBytes(path.string());
  auto text = VTFile::ReadStringBytes(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(bytes && text);
  EXPECT_EQ(bytes->size(), 5u);
  ASSERT_EQ(text->size(), 6u);
  EXPECT_EQ(text->back(), 0);
  EXPECT_EQ(std::memcmp(text->data(), "12345", 5), 0);
}

TEST_F(VTFileTest, MissingFileGivesNone) { EXPECT_FALSE(VTFile::ReadBytes("/nonexistent/file.bin")); }

TEST_F(VTFileTest, FailedReadStillReleasesTheLibraryBuffer) {
  platform::native::RegisterLibrary("common", {{"File_ReadBytes", reinterpret_cast<void*>(&FailingRead)},
                                              {"File_FreeBuffer", reinterpret_cast<void*>(&CountingFree)}});
  VTFile::ReloadEntries();
  g_freed = 0;
  EXPECT_FALSE(VTFile::ReadBytes("any"));
  EXPECT_FALSE(VTFile::ReadStringBytes("any"));
  // One release for each of the two failed reads.
  EXPECT_EQ(g_freed, 2);
}

TEST_F(VTFileTest, MissingLibraryOrEntryRaisesLoadError) {
  platform::native::RegisterLibrary("common", {});
  VTFile::ReloadEntries();
  EXPECT_THROW(VTFile::ReadBytes("any"), platform::native::LoadError);
  // Now only the freeing entry is absent, and that alone must raise.
  platform::native::RegisterLibrary("common", {{"File_ReadBytes", reinterpret_cast<void*>(&FailingRead)}});
  VTFile::ReloadEntries();
  EXPECT_THROW(VTFile::ReadBytes("any"), platform::native::LoadError);
}

}  // namespace
