/*
 * Reads, indexes and writes the manifest that maps asset paths to bundle files and dependencies.
 * Parse walks the file's entries, lets BundleInfo::Decode read each record through WireReader, and
 * files each key in a hash index built from Grow, Probe and IndexLast; Get searches that index.
 * Serialize goes the other way, through Encode and the Put helpers, in entry order. Malformed
 * input surfaces as ManifestError, to which Parse adds the entry and ReadMainfest the file name,
 * while the writing side reports failure by its return value.
 */
#include "resources/BundleManifest.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace res {
namespace {

// Ten groups of 7 bits make 70, the fewest that cover a 64-bit value; nine would give 63.
constexpr std::size_t kMaxVarintBytes = 10;
constexpr std::size_t kMaxLength16 = 0xFFFF;
// The smallest entry: an empty key and an empty record, two lengths.
constexpr std::size_t kMinEntryBytes = 4;

std::string At(const char* what, std::size_t offset) {
  return std::string(what) + " at byte " + std::to_string(offset);
}

// A cursor over a record's bytes.
class WireReader {
 public:
  // Keeps a view, so the bytes must outlive the reader and the views that Bytes and Rest hand out.
  explicit WireReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // The lowest 7 bits come first, and the top bit of a byte says that another follows. AC 02 gives
  // 0x2C + (2 << 7) = 44 + 256 = 300.
  std::uint64_t Varint() {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < kMaxVarintBytes; ++i) {
      if (pos_ >= bytes_.size()) throw ManifestError(At("record ends inside a varint", pos_));
      const auto byte = static_cast<std::uint8_t>(bytes_[pos_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
      if ((byte & 0x80) == 0) return value;
    }
    throw ManifestError(At("varint longer than 10 bytes", pos_));
  }

  std::string_view Bytes(std::uint64_t length) {
    // Compared with what is left, since pos_ + length could overflow for a huge length. pos_ never
    // passes the end, so the subtraction cannot wrap.
    if (length > bytes_.size() - pos_) throw ManifestError(At("length runs past the record", pos_));
    std::string_view out = bytes_.substr(pos_, static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return out;
  }

  // What is left to read.
  std::string_view Rest() const { return bytes_.substr(pos_); }

  // Steps over a field's value by its wire type, so unknown fields do not stop a read. Group types
  // 3 and 4 are refused.
  void Skip(std::uint32_t wireType) {
    switch (wireType) {
      case 0: Varint(); return;
      case 1: Bytes(8); return;
      case 2: Bytes(Varint()); return;
      case 5: Bytes(4); return;
      default: throw ManifestError(At(("unsupported wire type " + std::to_string(wireType)).c_str(), pos_));
    }
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The inverse of WireReader::Varint: 300 becomes AC 02, and zero still takes one byte.
void PutVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void PutString(std::string& out, char tag, std::string_view text) {
  out.push_back(tag);
  PutVarint(out, text.size());
  out.append(text);
}

// Keeps the low 16 bits only, so the caller has to check the range first, as Serialize does.
void PutU16(std::string& out, std::size_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The dependencies a record lists; malformed bytes stop the count and are
// reported by the real read.
std::size_t CountDeps(std::string_view bytes) {
  WireReader reader(bytes);
  std::size_t count = 0;
  try {
    while (!reader.AtEnd()) {
      const std::uint64_t tag = reader.Varint();
      const std::uint64_t field = tag >> 3;
      // Both fields are read as length-prefixed whatever their wire type says, as in Decode;
      // otherwise the count would lose its place in the record.
      if (field == 1 || field == 2) {
        reader.Bytes(reader.Varint());
        count += field == 2;
      } else {
        reader.Skip(static_cast<std::uint32_t>(tag & 7));
      }
    }
  } catch (const ManifestError&) {
  }
  return count;
}

}  // namespace

void BundleInfo::Encode(std::string& out) const {
  // Tag byte 8 for field 1 is what stored manifests carry; readers go by the
  // field number.
  if (path && !path->empty()) PutString(out, 8, *path);
  // 18 is field 2 with wire type 2: (2 << 3) | 2. Empty dependencies are written too, whereas an
  // empty path is left out and reads back as no path.
  for (const std::string& dep : deps) PutString(out, 18, dep);
}

// Adds to deps without clearing it, and a repeated field 1 replaces the earlier path. If it
// throws, the record may be partly filled.
void BundleInfo::Decode(std::string_view bytes) {
  // The first dependencies wait here as views, so that the list is sized
  // once; a record with more counts the rest ahead.
  constexpr std::size_t kHeld = 8;
  std::array<std::string_view, kHeld> held;
  std::size_t heldCount = 0;
  bool direct = false;
  WireReader reader(bytes);
  while (!reader.AtEnd()) {
    const std::uint64_t tag = reader.Varint();
    const std::uint64_t field = tag >> 3;
    if (field == 0) throw ManifestError("record holds field number 0");
    if (field == 1) {
      path.emplace(reader.Bytes(reader.Varint()));
    } else if (field == 2) {
      const std::string_view dep = reader.Bytes(reader.Varint());
      if (direct) {
        deps.emplace_back(dep);
      } else if (heldCount < kHeld) {
        held[heldCount++] = dep;
      } else {
        // With ten dependencies and an empty list, the ninth arrives here: 0 + 8 held + 1 + 1
        // counted ahead reserves 10. The held ones go in first to keep the record's order.
        deps.reserve(deps.size() + heldCount + 1 + CountDeps(reader.Rest()));
        for (std::size_t i = 0; i < heldCount; ++i) deps.emplace_back(held[i]);
        deps.emplace_back(dep);
        direct = true;
      }
    } else {
      reader.Skip(static_cast<std::uint32_t>(tag & 7));
    }
  }
  // Reached with held entries when the record had at most eight dependencies; none of them has
  // been stored yet.
  if (!direct && heldCount > 0) {
    deps.reserve(deps.size() + heldCount);
    for (std::size_t i = 0; i < heldCount; ++i) deps.emplace_back(held[i]);
  }
}

BundleManifest::BundleManifest(std::size_t capacity) {
  entries_.reserve(capacity);
  // Probe and Grow use size - 1 as a mask, which needs a power of two: a capacity of 100 gives
  // 200, rounded up to 256. Zero leaves the index empty until the first entry.
  if (capacity > 0) Grow(std::bit_ceil(capacity * 2));
}

// Folds the upper half in so that it counts too. Hashes are not written to the file, so std::hash
// may differ between builds.
std::uint32_t BundleManifest::HashOf(std::string_view key) {
  const std::size_t hash = std::hash<std::string_view>{}(key);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Needs a non-empty index with a free slot, or the loop would not end; keeping it at most half
// full ensures that. With 16 slots, hash 47 starts at 15 and goes on at 0. Entries are not removed
// from the index, so a free slot proves the key absent.
std::size_t BundleManifest::Probe(std::string_view key, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.entry == 0) return at;
    if (slot.hash == hash && entries_[slot.entry - 1].first == key) return at;
  }
}

void BundleManifest::Grow(std::size_t slots) {
  std::vector<Slot> old(slots, Slot{});
  // After the swap, slots_ is the new empty table and old holds the filled one.
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == 0) continue;
    // Hash 19 sat at place 3 of 16 slots and goes to 19 of 32. Keys already indexed are distinct,
    // so finding a free slot is enough.
    std::size_t at = slot.hash & mask;
    while (slots_[at].entry != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

const BundleInfo* BundleManifest::Get(std::string_view assetPath) const {
  // Probe cannot run on an empty index. The pointer returned below is good only until entries_
  // changes, as Add may move the records.
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[Probe(assetPath, HashOf(assetPath))];
  return slot.entry == 0 ? nullptr : &entries_[slot.entry - 1].second;
}

bool BundleManifest::TryGetDeps(std::string_view assetPath, const std::vector<std::string>*& deps) const {
  const BundleInfo* info = Get(assetPath);
  deps = info ? &info->deps : nullptr;
  // A record without dependencies answers true with an empty list; false means there is no record.
  return info != nullptr;
}

bool BundleManifest::Add(std::string key, BundleInfo info) {
  entries_.emplace_back(std::move(key), std::move(info));
  // Hashes the stored key, because the parameter has been moved from.
  return IndexLast(HashOf(entries_.back().first));
}

bool BundleManifest::IndexLast(std::uint32_t hash) {
  // Positions are 32-bit, as the file's entry count is.
  if (entries_.size() > std::numeric_limits<std::uint32_t>::max()) {
    entries_.pop_back();
    throw std::length_error("a manifest holds at most 2^32 - 1 entries");
  }
  // Grows before probing, since growing moves the slots. With 16 slots the ninth entry doubles
  // them to 32; the very first entry creates 16.
  if (entries_.size() * 2 > slots_.size()) Grow(std::max<std::size_t>(16, slots_.size() * 2));
  // The last entry is not indexed yet, so a match here is an earlier entry with the same key.
  Slot& slot = slots_[Probe(entries_.back().first, hash)];
  if (slot.entry != 0) {
    entries_.pop_back();
    return false;
  }
  // The size after appending is the position plus one, which leaves 0 to mean free.
  slot = Slot{hash, static_cast<std::uint32_t>(entries_.size())};
  return true;
}

BundleManifest BundleManifest::Parse(std::span<const std::uint8_t> bytes) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t pos = 0;
  auto u16 = [&]() -> std::size_t {
    if (all.size() - pos < 2) throw ManifestError(At("file ends inside a length", pos));
    // Without the casts to unsigned, bytes from 0x80 up could turn negative. 34 12 reads as
    // 0x1234.
    const std::size_t value = static_cast<std::uint8_t>(all[pos]) | (static_cast<std::uint8_t>(all[pos + 1]) << 8);
    pos += 2;
    return value;
  };
  auto take = [&](std::size_t length, const char* what) {
    if (all.size() - pos < length) throw ManifestError(At(what, pos));
    std::string_view out = all.substr(pos, length);
    pos += length;
    return out;
  };

  if (all.size() < 4) throw ManifestError(At("file ends inside the entry count", 0));
  std::uint32_t count = 0;
  // Runs from the highest byte down: 02 01 00 00 gives 258.
  for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<std::uint8_t>(all[static_cast<std::size_t>(i)]);
  pos = 4;

  // The count is outside input: reserve only what the remaining bytes could
  // hold, so a forged count cannot size a huge allocation.
  BundleManifest manifest(std::min<std::size_t>(count, (all.size() - pos) / kMinEntryBytes));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entryStart = pos;
    const std::size_t keyLength = u16();
    const std::string_view key = take(keyLength, "file ends inside a key");
    // The key's place in the index is fetched while its record is read.
    const std::uint32_t hash = HashOf(key);
    if (!manifest.slots_.empty()) __builtin_prefetch(&manifest.slots_[hash & (manifest.slots_.size() - 1)]);
    const std::size_t valueLength = u16();
    const std::string_view value = take(valueLength, "file ends inside a record");
    Entry& entry = manifest.entries_.emplace_back(std::string(key), BundleInfo{});
    try {
      entry.second.Decode(value);
    } catch (const ManifestError& error) {
      // The offset inside error.what() counts from the start of the record, entryStart from the
      // start of the file.
      throw ManifestError("entry " + std::to_string(i) + " at byte " + std::to_string(entryStart) + ": " + error.what());
    }
    // A repeated key is dropped only here, after decoding, so a malformed repeat still fails the
    // whole parse.
    manifest.IndexLast(hash);
  }
  return manifest;
}

BundleManifest BundleManifest::ReadMainfest(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ManifestError(file.string() + ": " + std::strerror(errno));
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ManifestError(file.string() + ": read failed");
  try {
    return Parse(bytes);
  } catch (const ManifestError& error) {
    throw ManifestError(file.string() + ": " + error.what());
  }
}

std::optional<std::string> BundleManifest::Serialize(const BundleManifest& manifest) {
  std::string out;
  // The cast loses nothing, as IndexLast refuses entries beyond 32 bits.
  const auto count = static_cast<std::uint32_t>(manifest.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
  std::string record;
  for (const Entry& entry : manifest.entries_) {
    record.clear();
    entry.second.Encode(record);
    // Tested before PutU16, which would turn a length of 65536 into 0 and make all that follows
    // unreadable.
    if (entry.first.size() > kMaxLength16 || record.size() > kMaxLength16) return std::nullopt;
    PutU16(out, entry.first.size());
    out.append(entry.first);
    PutU16(out, record.size());
    out.append(record);
  }
  return out;
}

bool BundleManifest::WriteMainfest(const std::filesystem::path& file, const BundleManifest& manifest) {
  // Serialized before any file is opened, so a key or record that is too long leaves the disk
  // untouched.
  const std::optional<std::string> bytes = Serialize(manifest);
  if (!bytes) return false;
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Pushes buffered bytes out now, so a full disk shows in the test below; an error in the
    // destructor would go unnoticed. The block then closes the stream before the rename, which
    // Windows can refuse for an open file.
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace res
