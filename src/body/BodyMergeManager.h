// The skin merge manager: the process-wide engine component that owns the
// merge material, the memory cache of merged skins by hero id and the disk
// cache under CACHE_PATH ("<id>.ar", written as "<id>.temp" and renamed over
// the old file), with a throttle of one cache load per STEP_GAP_FRAME frames.
// The reader and throttle run on the main thread; SerializeData runs on the
// compression worker and touches nothing but the folder and the job.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/Singleton.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Material.h"
#include "platform/engine/Texture2D.h"

namespace body {

struct MaterialRecord;

// One region of a merged skin atlas.
struct BodyRegionInfo {
  std::string name;
  int width = 0;
  int height = 0;
  float u = 0.0f, v = 0.0f, u2 = 0.0f, v2 = 0.0f;
  float x = 0.0f, y = 0.0f;
};

using BodyRegionMap = std::map<std::string, BodyRegionInfo>;

// What one compression job leaves for the cache file: the hero id, the atlas
// size, its RGBA32 pixels and lookup texels (shares, not copies), the regions
// in skin entry order and the native compressor's bytes.
struct SkinCacheJob {
  std::string id;
  int width = 0;
  int height = 0;
  platform::engine::RawTextureData pixels;
  platform::engine::RawTextureData lookup;
  std::vector<BodyRegionInfo> regions;
  std::vector<std::uint8_t> compressed;
};

// A cache file's contents once it passed every check.
struct SkinCacheFile {
  int width = 0;
  int height = 0;
  std::size_t astcBytes = 0;
  std::vector<BodyRegionInfo> items;
};

class BodyMergeManager : public fw::ComponentSingleton<BodyMergeManager> {
 public:
  struct SkinCache {
    std::shared_ptr<platform::engine::Material> Material;
    BodyRegionMap Regions;
  };

  static constexpr std::string_view kCacheFolder = "/skincache/";
  static constexpr std::string_view kLookupProperty = "_LookupTex";
  static constexpr int kLookupBytes = 512;
  static constexpr int kHeaderBytes = 8;

  BodyMergeManager();

  // Empty until the component is created.
  std::string CACHE_PATH;
  int STEP_GAP_FRAME = 0;
  std::shared_ptr<platform::engine::Material> m_MergeMat;
  std::shared_ptr<platform::engine::Material> m_NewMat;
  platform::engine::TextureFormat TextureFormat = platform::engine::TextureFormat::ASTC_5x5;
  int m_LoadCacheGapFrame = 0;

  const std::shared_ptr<platform::engine::Material>& NewMat() const { return m_NewMat; }

  // Memory cache first, then the file; at most one success per STEP_GAP_FRAME
  // frames. Fills `data` by region name; the cached material becomes NewMat.
  bool LoadSkinCache(const std::string& id, BodyRegionMap& data);
  // A file that fails its checks is deleted and taken as absent: false, no
  // memory entry, NewMat unchanged.
  bool LoadSkinCacheFromFile(const std::string& id, BodyRegionMap& data);
  // The checks of a whole file in memory (header against size, region table
  // through the verifier) and its region table; false, with the problem,
  // for a file that fails one.
  static bool ReadSkinCacheFile(std::span<const std::uint8_t> bytes, SkinCacheFile& out,
                                std::string* problem = nullptr);
  static constexpr std::size_t TableOffset(std::size_t astcBytes) {
    return static_cast<std::size_t>(kHeaderBytes) + astcBytes + static_cast<std::size_t>(kLookupBytes);
  }
  // Appends to the region list of the table being built.
  void AddBodyRegion(const BodyRegionInfo& reg);
  std::vector<BodyRegionInfo> TakeBodyRegions();
  // Writes the job's file (worker thread): false, with `error` and the old
  // ".ar" kept, when anything fails.
  bool SerializeData(const SkinCacheJob& job, std::string* error = nullptr) const;
  // Empties the memory cache.
  void Clear();
  const std::unordered_map<std::string, SkinCache>& skinCaches() const { return m_SkinCaches; }

  // A hero id names a file only when it cannot leave the folder: not empty,
  // ".", "..", and without "/", "\" or NUL.
  static bool IsValidCacheId(std::string_view id);
  // The material a record describes; none for an empty record.
  static std::shared_ptr<platform::engine::Material> MakeMaterial(const MaterialRecord& record);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::unordered_map<std::string, SkinCache> m_SkinCaches;
  std::vector<BodyRegionInfo> m_BodyRegions;
};

}  // namespace body

FW_TYPE_KEY(body::BodyMergeManager, "BodyMergeManager");
