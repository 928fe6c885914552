// The sample site's content update: its remote catalog, hash and generated
// config are what this writer makes from the site's own files. Run with
// CLIENT_WRITE_SAMPLE_UPDATE=1 to write them after changing the sources.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/Catalog.h"
#include "support/TempFolder.h"

namespace res {
namespace {

namespace fs = std::filesystem;
using platform::content::Catalog;

const fs::path kSite = fs::path(CLIENT_CONTENT_DIR) / "../tools/sample-site/content";

struct SiteFile {
  std::string address;
  std::string file;  // below "files/"
  std::string label;
};

const SiteFile kFiles[] = {
    {"Assets/Lua/Framework/Main.lua", "lua/Framework/Main.lua", "lua"},
    {"Assets/Config/SampleUpdate.json", "config/SampleUpdate.json", "config"},
};

// About 40 KB of table rows, the same every time.
std::string SampleConfig() {
  std::string text = "{\"rows\": [\n";
  for (int i = 0; i < 800; ++i) {
    text += "  {\"id\": " + std::to_string(i) + ", \"name\": \"sample item " + std::to_string(i) +
            "\", \"value\": " + std::to_string(i * 37 % 1000) + "}" + (i + 1 < 800 ? ",\n" : "\n");
  }
  return text + "]}\n";
}

std::string CatalogText() {
  std::string text = "{\"assets\": [\n";
  for (size_t i = 0; i < std::size(kFiles); ++i) {
    const std::string bytes = app::test::ReadText(kSite / "files" / kFiles[i].file);
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    text += "  {\"address\": \"" + kFiles[i].address + "\", \"file\": \"" + kFiles[i].file + "\", \"labels\": [\"" +
            kFiles[i].label + "\"], \"size\": " + std::to_string(bytes.size()) + ", \"crc\": " + std::to_string(crc) +
            "}" + (i + 1 < std::size(kFiles) ? ",\n" : "\n");
  }
  return text + "]}\n";
}

TEST(SampleUpdateSite, IsWhatTheWriterMakes) {
  if (const char* write = std::getenv("CLIENT_WRITE_SAMPLE_UPDATE"); write && std::string(write) == "1") {
    app::test::WriteText(kSite / "files/config/SampleUpdate.json", SampleConfig());
    const std::string catalog = CatalogText();
    app::test::WriteText(kSite / "catalog.json", catalog);
    app::test::WriteText(kSite / "catalog.hash", Catalog::Sha256Hex(catalog) + "\n");
  }
  EXPECT_EQ(app::test::ReadText(kSite / "files/config/SampleUpdate.json"), SampleConfig());
  const std::string catalog = app::test::ReadText(kSite / "catalog.json");
  EXPECT_EQ(catalog, CatalogText()) << "the site's files changed: run with CLIENT_WRITE_SAMPLE_UPDATE=1";
  EXPECT_EQ(app::test::ReadText(kSite / "catalog.hash"), Catalog::Sha256Hex(catalog) + "\n");
  EXPECT_EQ(Catalog::CheckRemoteCatalog(catalog), std::size(kFiles));
  // The sample update downloads without asking for consent.
  std::uintmax_t total = 0;
  for (const SiteFile& f : kFiles) total += fs::file_size(kSite / "files" / f.file);
  EXPECT_GT(total, 30000u);
  EXPECT_LE(total, 100000u);
}

}  // namespace
}  // namespace res
