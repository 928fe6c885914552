#include "body/BodyMergeManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyConfigAsset.h"
#include "body/BodyRegionData_generated.h"
#include "framework/text/Utf16.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "resources/VT_qorCrypt.h"

namespace body {
namespace {

using platform::engine::Debug;
using platform::engine::Material;
using platform::engine::Texture2D;
namespace fs = std::filesystem;

std::int32_t AstcLength(int width, int height) { return ((width + 4) / 5) * ((height + 4) / 5) * 16; }

std::int16_t ReadI16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::int32_t ReadI32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
void PutI16(std::string& out, std::int16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutI32(std::string& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::string EncryptName(const std::string& name) {
  const auto units = fw::Utf8ToUtf16(name);
  return fw::Utf16ToUtf8(qor::VT_qorCrypt::easyEncrypt(units ? *units : std::u16string()));
}

// The header's checks against the file's size: a positive size, N the blocks
// of that size and the file long enough for atlas and lookup.
std::optional<std::string> CheckHeader(std::span<const std::uint8_t> header, std::uintmax_t fileSize,
                                       SkinCacheFile& out) {
  if (header.size() < static_cast<std::size_t>(BodyMergeManager::kHeaderBytes)) return "shorter than its header";
  out.width = ReadI16(header.data());
  out.height = ReadI16(header.data() + 2);
  const std::int32_t n = ReadI32(header.data() + 4);
  if (out.width <= 0 || out.height <= 0)
    return "atlas size " + std::to_string(out.width) + " x " + std::to_string(out.height);
  if (n != AstcLength(out.width, out.height))
    return "atlas of " + std::to_string(n) + " bytes, " + std::to_string(AstcLength(out.width, out.height)) +
           " expected";
  out.astcBytes = static_cast<std::size_t>(n);
  if (BodyMergeManager::TableOffset(out.astcBytes) > fileSize) return "shorter than its atlas and lookup";
  return std::nullopt;
}

// The region table: empty (no regions) or a buffer that passes the verifier.
std::optional<std::string> ReadTable(std::span<const std::uint8_t> table, std::vector<BodyRegionInfo>& items) {
  items.clear();
  if (table.empty()) return std::nullopt;
  flatbuffers::Verifier verifier(table.data(), table.size());
  if (!fb::VerifyBodyRegionDataBuffer(verifier)) return "its region table does not verify";
  const auto* root = fb::GetBodyRegionData(table.data());
  if (const auto* list = root->items()) {
    items.reserve(list->size());
    for (const auto* item : *list) {
      BodyRegionInfo info;
      if (item->name()) {
        const auto units = fw::Utf8ToUtf16(item->name()->string_view());
        if (!units) return "a region name is not UTF-8";
        info.name = fw::Utf16ToUtf8(qor::VT_qorCrypt::easyDecrypt(*units));
      }
      info.width = item->width();
      info.height = item->height();
      info.u = item->u();
      info.v = item->v();
      info.u2 = item->u2();
      info.v2 = item->v2();
      info.x = item->x();
      info.y = item->y();
      items.push_back(std::move(info));
    }
  }
  return std::nullopt;
}

bool ReadExactly(std::ifstream& in, std::uint8_t* into, std::size_t count) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count)));
}

}  // namespace

BodyMergeManager::BodyMergeManager() { m_SkinCaches.reserve(16); }

void BodyMergeManager::Awake() {
  CACHE_PATH = platform::engine::Application::temporaryCachePath() + std::string(kCacheFolder);
  TextureFormat = platform::engine::TextureFormat::ASTC_5x5;
  STEP_GAP_FRAME = 0;
  m_MergeMat.reset();
  if (auto* configs = GameLogic::ConfigManager::Instance()) {
    if (auto* represent = configs->representConfig()) STEP_GAP_FRAME = represent->mergeSkinStepGapFrame;
    if (auto* bodyConfig = configs->bodyElemConfig()) m_MergeMat = MakeMaterial(bodyConfig->skinMergeMat);
  }
}

void BodyMergeManager::Update() {
  if (m_LoadCacheGapFrame > 0) --m_LoadCacheGapFrame;
}

bool BodyMergeManager::IsValidCacheId(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::shared_ptr<Material> BodyMergeManager::MakeMaterial(const MaterialRecord& record) {
  if (record.empty()) return nullptr;
  auto material = std::make_shared<Material>(record.shader);
  material->SetName(record.name.empty() ? record.shader : record.name);
  for (const auto& f : record.floats) material->SetFloat(f.name, f.value);
  for (const auto& c : record.colors) material->SetColor(c.name, {c.r, c.g, c.b, c.a});
  for (const auto& k : record.keywords) material->EnableKeyword(k);
  return material;
}

bool BodyMergeManager::LoadSkinCache(const std::string& id, BodyRegionMap& data) {
  if (m_LoadCacheGapFrame > 0 || id.empty()) return false;
  if (auto it = m_SkinCaches.find(id); it != m_SkinCaches.end()) {
    m_NewMat = it->second.Material;
    for (const auto& [name, region] : it->second.Regions) data.insert_or_assign(name, region);
    m_LoadCacheGapFrame = STEP_GAP_FRAME;
    return true;
  }
  if (!LoadSkinCacheFromFile(id, data)) return false;
  m_LoadCacheGapFrame = STEP_GAP_FRAME;
  return true;
}

bool BodyMergeManager::LoadSkinCacheFromFile(const std::string& id, BodyRegionMap& data) {
  if (id.empty()) return false;
  if (!IsValidCacheId(id)) {
    Debug::LogError("BodyMergeManager: the hero id '" + id + "' cannot name a cache file");
    return false;
  }
  const fs::path path = fs::path(CACHE_PATH) / (id + ".ar");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  // The atlas bytes go straight from the file into the texture's data.
  SkinCacheFile file;
  std::vector<std::uint8_t> astc;
  std::vector<std::uint8_t> lookupBytes(kLookupBytes);
  std::optional<std::string> problem;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return false;
    std::uint8_t header[kHeaderBytes] = {};
    const std::size_t headerRead = size < kHeaderBytes ? static_cast<std::size_t>(size) : kHeaderBytes;
    if (!ReadExactly(in, header, headerRead)) return false;
    problem = CheckHeader({header, headerRead}, size, file);
    if (!problem) {
      astc.resize(file.astcBytes);
      std::vector<std::uint8_t> table(static_cast<std::size_t>(size - TableOffset(file.astcBytes)));
      if (!ReadExactly(in, astc.data(), astc.size()) || !ReadExactly(in, lookupBytes.data(), lookupBytes.size()) ||
          (!table.empty() && !ReadExactly(in, table.data(), table.size())))
        problem = "it cannot be read to its end";
      else
        problem = ReadTable(table, file.items);
    }
  }
  if (problem) {
    Debug::LogWarning("BodyMergeManager: the skin cache " + path.string() + " is damaged (" + *problem +
                      "); it is deleted");
    fs::remove(path, ec);
    return false;
  }

  auto material = m_MergeMat ? Material::Copy(*m_MergeMat) : std::make_shared<Material>("Spine/Skeleton");
  auto atlas = std::make_shared<Texture2D>(file.width, file.height, platform::engine::TextureFormat::ASTC_5x5, false);
  atlas->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
  atlas->SetRawData(std::move(astc));
  atlas->Apply();
  material->SetMainTexture(atlas);
  auto lookup = std::make_shared<Texture2D>(128, 1, platform::engine::TextureFormat::RGBA32, false);
  lookup->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
  lookup->SetFilterMode(platform::engine::FilterMode::Point);
  lookup->SetRawData(std::move(lookupBytes));
  lookup->Apply();
  material->SetTexture(kLookupProperty, lookup);

  SkinCache entry{material, {}};
  for (auto& item : file.items) {
    data.insert_or_assign(item.name, item);
    entry.Regions.insert_or_assign(item.name, std::move(item));
  }
  m_NewMat = material;
  m_SkinCaches.insert_or_assign(id, std::move(entry));
  return true;
}

bool BodyMergeManager::ReadSkinCacheFile(std::span<const std::uint8_t> bytes, SkinCacheFile& out,
                                         std::string* problem) {
  auto result = CheckHeader(bytes.first(std::min(bytes.size(), static_cast<std::size_t>(kHeaderBytes))),
                            bytes.size(), out);
  if (!result) {
    const std::size_t offset = TableOffset(out.astcBytes);
    result = ReadTable(bytes.subspan(offset), out.items);
  }
  if (result && problem) *problem = *result;
  return !result;
}

void BodyMergeManager::AddBodyRegion(const BodyRegionInfo& reg) { m_BodyRegions.push_back(reg); }

std::vector<BodyRegionInfo> BodyMergeManager::TakeBodyRegions() { return std::exchange(m_BodyRegions, {}); }

bool BodyMergeManager::SerializeData(const SkinCacheJob& job, std::string* error) const {
  auto fail = [&](std::string message) {
    message = "BodyMergeManager.SerializeData: " + message;
    if (error) *error = message;
    Debug::LogError(message);
    return false;
  };
  if (!IsValidCacheId(job.id)) return fail("the hero id '" + job.id + "' cannot name a cache file");
  if (job.width <= 0 || job.height <= 0 || job.width > 32767 || job.height > 32767)
    return fail("an atlas of " + std::to_string(job.width) + " x " + std::to_string(job.height) + " has no file form");
  if (job.compressed.size() != static_cast<std::size_t>(AstcLength(job.width, job.height)))
    return fail("the compressed atlas has " + std::to_string(job.compressed.size()) + " bytes, " +
                std::to_string(AstcLength(job.width, job.height)) + " expected");
  if (!job.lookup.empty() && job.lookup.size() != static_cast<std::size_t>(kLookupBytes))
    return fail("the lookup has " + std::to_string(job.lookup.size()) + " bytes");

  std::string out;
  out.reserve(static_cast<std::size_t>(kHeaderBytes) + job.compressed.size() + kLookupBytes + 64 * job.regions.size());
  PutI16(out, static_cast<std::int16_t>(job.width));
  PutI16(out, static_cast<std::int16_t>(job.height));
  PutI32(out, static_cast<std::int32_t>(job.compressed.size()));
  out.append(reinterpret_cast<const char*>(job.compressed.data()), job.compressed.size());
  if (!job.lookup.empty()) out.append(reinterpret_cast<const char*>(job.lookup.data()), job.lookup.size());
  if (!job.regions.empty()) {
    flatbuffers::FlatBufferBuilder builder(1024 + 64 * job.regions.size());
    std::vector<flatbuffers::Offset<fb::BodyRegionItem>> items;
    items.reserve(job.regions.size());
    for (const auto& reg : job.regions) {
      const auto name = builder.CreateString(EncryptName(reg.name));
      items.push_back(fb::CreateBodyRegionItem(builder, name, reg.width, reg.height, reg.u, reg.v, reg.u2, reg.v2,
                                               static_cast<float>(reg.x), static_cast<float>(reg.y)));
    }
    const auto vector = builder.CreateVector(items);
    fb::FinishBodyRegionDataBuffer(builder, fb::CreateBodyRegionData(builder, vector));
    out.append(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
  }

  std::error_code ec;
  fs::create_directories(CACHE_PATH, ec);
  if (ec) return fail("the folder " + CACHE_PATH + " cannot be made: " + ec.message());
  const fs::path temp = fs::path(CACHE_PATH) / (job.id + ".temp");
  const fs::path target = fs::path(CACHE_PATH) / (job.id + ".ar");
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (file) file.close();
    if (!file) {
      fs::remove(temp, ec);
      return fail("writing " + temp.string() + " failed");
    }
  }
  // Renaming over the old file replaces it in one step: a reader sees the old
  // cache or the new one, never none.
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fail("renaming " + temp.string() + " to " + target.string() + " failed: " + ec.message());
  }
  return true;
}

void BodyMergeManager::Clear() { m_SkinCaches.clear(); }

}  // namespace body
