// The sample bundles of content/Android, made from their sources in
// tools/sample-bundles/: "bundles.json" names each bundle file and the folder
// whose files become its entries (at their paths below the folder, in path
// order), and lists the manifest's rows in order. Entries are deflated and
// carry one fixed time, so that the same sources give the same archives.
#pragma once

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/BundleManifest.h"

namespace res::test {

// The content folder's parent is taken by path text alone, so CLIENT_CONTENT_DIR must not end in a
// separator: parent_path of "x/content/" is "x/content", not "x".
inline std::filesystem::path SampleBundleSources() {
  return std::filesystem::path(CLIENT_CONTENT_DIR).parent_path() / "tools" / "sample-bundles";
}
inline std::filesystem::path SampleBundleFolder() { return std::filesystem::path(CLIENT_CONTENT_DIR) / "Android"; }

// One file of an archive, used both for writing and for what is read back. Equality covers name,
// time and content, but not how the bytes were compressed.
struct ArchiveEntry {
  std::string name;
  std::uint32_t dosDate = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ArchiveEntry&) const = default;
};

// An empty file gives an empty vector, while one that cannot be opened throws, so the two cannot
// be confused. Binary mode keeps line ends as they are on disk.
inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 2026-01-01 00:00:00 as the archive stores it.
inline constexpr std::uint32_t kSampleEntryDosDate = ((2026u - 1980u) << 25) | (1u << 21) | (1u << 16);

// Writes the entries in the order given, which becomes the archive's order. Any file already at
// the path is removed first, and missing parent folders are created. A failure throws and may
// leave a partial file behind.
inline void WriteArchive(const std::filesystem::path& path, const std::vector<ArchiveEntry>& entries) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  zipFile zip = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("cannot create " + path.string());
  for (const ArchiveEntry& entry : entries) {
    // Zeroed, so that apart from the time set below no field differs between builds of the same
    // entry.
    zip_fileinfo info{};
    info.dosDate = entry.dosDate;
    // The three calls run in order and stop at the first that fails. Level 9 is the strongest
    // deflate setting; changing it changes the archive bytes, though not the entries read back.
    // The last argument leaves out the zip64 form, which limits an entry to less than 4 GiB.
    if (zipOpenNewFileInZip64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0) !=
            ZIP_OK ||
        zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      // Closed before the throw, since the handle is a plain C one that no destructor releases.
      zipClose(zip, nullptr);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  // Closing writes the archive's central directory, without which a reader cannot find the
  // entries, so its result counts as much as that of the writes.
  if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("cannot close " + path.string());
}

// Every entry of an archive in archive order: name, time and content.
inline std::vector<ArchiveEntry> ReadArchive(const std::filesystem::path& path) {
  unzFile zip = unzOpen64(path.string().c_str());
  if (zip == nullptr) throw std::runtime_error("cannot open " + path.string());
  std::vector<ArchiveEntry> entries;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[1024];
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    ArchiveEntry entry{name, static_cast<std::uint32_t>(info.dosDate), std::vector<std::uint8_t>(info.uncompressed_size)};
    // The read returns the number of bytes delivered and must fill the whole buffer, which was
    // sized from the entry's uncompressed size. An empty entry passes with 0 == 0.
    if (unzOpenCurrentFile(zip) != UNZ_OK ||
        unzReadCurrentFile(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) !=
            static_cast<int>(entry.bytes.size())) {
      unzClose(zip);
      throw std::runtime_error("cannot read " + entry.name + " of " + path.string());
    }
    unzCloseCurrentFile(zip);
    entries.push_back(std::move(entry));
  }
  unzClose(zip);
  return entries;
}

// The sources in memory, ready to write. Bundles and their entries stay in vectors because their
// order is part of the result.
struct SampleBundleSet {
  std::vector<std::pair<std::string, std::vector<ArchiveEntry>>> bundles;  // file name, entries
  BundleManifest manifest;
};

// Builds the set from the layout and the source folders without writing anything. Required keys
// are read with at(), so a missing one throws instead of giving an incomplete set.
inline SampleBundleSet ReadSampleBundleSources(const std::filesystem::path& sources = SampleBundleSources()) {
  const std::vector<std::uint8_t> text = FileBytes(sources / "bundles.json");
  const nlohmann::json layout = nlohmann::json::parse(text.begin(), text.end());
  SampleBundleSet set;
  for (const nlohmann::json& bundle : layout.at("bundles")) {
    const std::filesystem::path folder = sources / bundle.at("source").get<std::string>();
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
      // Names are relative to the bundle's folder and use forward slashes on every platform:
      // "ui/a/b.txt" below "ui" becomes "a/b.txt".
      if (item.is_regular_file()) names.push_back(item.path().lexically_relative(folder).generic_string());
    }
    // A directory iterator promises no order, so without this sort the same sources could give
    // different archives on different machines. It compares plain strings, so upper-case ASCII
    // letters come before lower-case ones.
    std::sort(names.begin(), names.end());
    std::vector<ArchiveEntry> entries;
    for (const std::string& name : names) entries.push_back({name, kSampleEntryDosDate, FileBytes(folder / name)});
    set.bundles.emplace_back(bundle.at("file").get<std::string>(), std::move(entries));
  }
  for (const nlohmann::json& row : layout.at("manifest")) {
    BundleInfo info;
    info.path = row.at("file").get<std::string>();
    // A row without "deps" has no dependencies; it is not an error.
    info.deps = row.value("deps", std::vector<std::string>{});
    set.manifest.Add(row.at("key").get<std::string>(), std::move(info));
  }
  return set;
}

// Writes the bundles and "manifest.bin" into `folder`.
inline void WriteSampleBundles(const SampleBundleSet& set, const std::filesystem::path& folder) {
  // The bundles go first: WriteArchive creates the folder on its way, and the manifest is then
  // written into it.
  for (const auto& [file, entries] : set.bundles) WriteArchive(folder / file, entries);
  if (!BundleManifest::WriteMainfest(folder / "manifest.bin", set.manifest)) {
    throw std::runtime_error("cannot write " + (folder / "manifest.bin").string());
  }
}

}  // namespace res::test
