// "manifest.bin": for every loadable asset path, the bundle file that holds
// it and the keys of the bundles that must be loaded before it.
//
// File layout (little-endian, no header, no padding): a 4-byte entry count,
// then per entry a 2-byte key length, the key's UTF-8 bytes, a 2-byte record
// length and the record. A record is a Protocol Buffers message: field 1 the
// bundle file name, field 2 (repeated) one dependency key. Stored manifests
// write field 1 with tag byte 8 (varint wire type) although a length-prefixed
// string follows, so the reader goes by field number alone.
//
// The reader trusts nothing of the bytes: every length must lie inside what
// is left, varints are at most 10 bytes, and the count only sizes a
// reservation as far as the remaining bytes could hold entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace res {

// A manifest or record that cannot be read: the reason, with the byte offset
// where reading stopped.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BundleInfo {
  std::optional<std::string> path;
  std::vector<std::string> deps;

  // Appends the message's bytes to `out`.
  void Encode(std::string& out) const;
  // Reads a whole message; throws ManifestError on malformed bytes.
  void Decode(std::string_view bytes);

  bool operator==(const BundleInfo&) const = default;
};

class BundleManifest {
 public:
  using Entry = std::pair<std::string, BundleInfo>;

  BundleManifest() = default;
  explicit BundleManifest(std::size_t capacity);

  const BundleInfo* Get(std::string_view assetPath) const;
  // The record's own list, not a copy; null when the path is absent.
  bool TryGetDeps(std::string_view assetPath, const std::vector<std::string>*& deps) const;
  // Of repeated keys the first one wins: answers false and keeps the first.
  bool Add(std::string key, BundleInfo info);
  std::size_t size() const { return entries_.size(); }
  // In insertion (file) order.
  const std::vector<Entry>& entries() const { return entries_; }

  // Not stored in the file.
  std::int32_t Version = 0;

  // Throws ManifestError naming the file and the reason when the file is
  // missing, unreadable or ends before its count of entries.
  static BundleManifest ReadMainfest(const std::filesystem::path& file);
  // The same over bytes in memory; bytes after the last entry are ignored.
  static BundleManifest Parse(std::span<const std::uint8_t> bytes);
  // False, and nothing written, when a key or a record does not fit its
  // 2-byte length or the file cannot be written. Writes a temporary beside
  // the file and renames it over, so a failed write leaves the old file.
  static bool WriteMainfest(const std::filesystem::path& file, const BundleManifest& manifest);
  // The file's bytes; nullopt when a key or a record is too long.
  static std::optional<std::string> Serialize(const BundleManifest& manifest);

 private:
  // One place of the index: the entry's position plus one (0: free) and 32
  // bits of its key's hash, which also place it, so that growing the index
  // reads no key and a probe compares a key only when those bits match.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = 0;
  };
  static std::uint32_t HashOf(std::string_view key);
  // The slot holding `key`, or the free slot where it would go.
  std::size_t Probe(std::string_view key, std::uint32_t hash) const;
  void Grow(std::size_t slots);
  // Indexes the last entry, whose key hashes to `hash`; a key already there
  // keeps its entry and the last one is dropped (false).
  bool IndexLast(std::uint32_t hash);
  std::vector<Entry> entries_;
  // Open addressing over positions in entries_, at most half full; positions
  // stay valid when entries_ moves, so copies and moves keep it as it is.
  std::vector<Slot> slots_;
};

}  // namespace res
