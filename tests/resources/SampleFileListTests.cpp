// The sample built-in list names every file below content/Android/ with its
// size and checksum text. CLIENT_WRITE_SAMPLE_FILELIST=1 writes it anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/data/Md5.h"
#include "platform/native/Crc32Library.h"
#include "resources/ResourceUnzip.h"
#include "support/TempFolder.h"

namespace res {
namespace {

namespace fs = std::filesystem;

// Collects the files on disk, optionally writes the list from them, then reads the list back and
// compares. The list lies beside the Android folder, not in it, so it never has to name itself.
TEST(SampleFileListTest, EveryLineMatchesItsFileAndEveryFileIsListed) {
  const fs::path content = CLIENT_CONTENT_DIR;
  const fs::path android = content / "Android";
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(android))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), android).generic_string());
  // Sorted because the iterator's order is unspecified, and because the final comparison depends
  // on order.
  std::sort(files.begin(), files.end());

  if (const char* write = std::getenv("CLIENT_WRITE_SAMPLE_FILELIST"); write && std::string(write) == "1") {
    std::ofstream out(content / "filelist.txt", std::ios::binary);
    for (const std::string& file : files) {
      const std::string full = (android / file).string();
      // One line for each file: path, MD5 text, size and CRC, with single spaces between them.
      out << file << " " << fw::Md5::GetMD5HashFromFile(full) << " " << fs::file_size(full) << " "
          << platform::native::crcCalculateByFile(full.c_str()) << "\n";
    }
  }

  std::ifstream in(content / "filelist.txt", std::ios::binary);
  ASSERT_TRUE(in) << "content/filelist.txt";
  std::vector<std::string> listed;
  std::string line;
  while (std::getline(in, line)) {
    const ResourceCell cell = ResourceUnzip::__createCell(line);
    // Asserted before the size and MD5 are taken, because file_size throws for a path that does
    // not exist.
    ASSERT_FALSE(cell.path.empty()) << line;
    const std::string full = (android / cell.path).string();
    ASSERT_TRUE(fs::exists(full)) << line;
    EXPECT_EQ(cell.size, static_cast<std::int64_t>(fs::file_size(full))) << line;
    EXPECT_EQ(cell.md5, fw::Md5::GetMD5HashFromFile(full)) << line;
    listed.push_back(cell.path);
  }
  // Compares whole sequences, so a file left out, a line given twice or lines out of sorted order
  // all fail, even when each line matches its own file.
  EXPECT_EQ(listed, files);
}

}  // namespace
}  // namespace res
