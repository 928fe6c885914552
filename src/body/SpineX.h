// Skin repacking over the skeletal runtime: clones of attachments onto new
// pictures, and the two phases that turn a skin over many pictures into one
// atlas. Phase 1 (GetRepackedAttachmentsSkin) clones the skin and gathers one
// picture per distinct source region into a RepackSession; phase 2
// (RepackByRegions) packs that session's pictures, codes each region's number
// into its texture coordinates and writes the 128 x 1 lookup texture of region
// rectangles that the merge shader reads as "_LookupTex". A session belongs
// to one merge, so another merge between the two phases cannot mix into it.
// Main thread only.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Material.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/Attachment.h"
#include "platform/skeleton/Skin.h"

namespace body {

// The work state phase 1 hands to phase 2.
struct RepackSession {
  // Index of each distinct source region seen, keyed on the region object.
  std::map<const platform::skeleton::AtlasRegion*, int> existingRegions;
  // Per repacked attachment, the index of its region; -1 for one left on its
  // source region.
  std::vector<int> regionIndices;
  std::vector<std::shared_ptr<platform::skeleton::AtlasRegion>> originalRegions;
  std::vector<std::shared_ptr<platform::skeleton::AtlasRegion>> repackedRegions;
  std::vector<std::shared_ptr<platform::skeleton::Attachment>> repackedAttachments;
  // Index 0: the main texture's pictures, one per distinct region.
  std::vector<std::vector<std::shared_ptr<platform::engine::Texture2D>>> texturesToPackAtParam;
  std::array<platform::engine::Color, 128> infoCache{};
};

struct RepackedSkin {
  std::shared_ptr<platform::skeleton::Skin> skin;
  std::shared_ptr<RepackSession> session;
};

class SpineX {
 public:
  static constexpr int kLookupWidth = 128;
  static constexpr const char* kLookupProperty = "_LookupTex";
  static constexpr float kAtlasMipMapBias = -0.5f;
  static constexpr float kDefaultScale = 0.01f;
  static constexpr float kRegionTolerance = 0.0001f;
  // Two lookup texels per region.
  static constexpr int kMaxRegions = kLookupWidth / 2;
  static constexpr const char* kAttachMaterialName = "attach_mat";
  static constexpr const char* kDefaultShader = "Spine/Skeleton";

  // Phase 1. Raises std::invalid_argument("Skin was null") without a skin.
  static RepackedSkin GetRepackedAttachmentsSkin(const platform::skeleton::Skin* o, const std::string& newName,
                                                 platform::engine::TextureFormat textureFormat, bool mipmaps,
                                                 bool useOriginalNonrenderables);

  // Phase 2 over the session of phase 1 (`skin` is not read). False, with
  // `error` (else the log) and no outputs, when the session holds more
  // regions than the lookup has room for or its pictures do not pack.
  static bool RepackByRegions(RepackSession& session, const platform::skeleton::Skin* skin, const std::string& newName,
                              platform::engine::TextureFormat textureFormat,
                              const platform::engine::Material* materialPropertySource,
                              std::shared_ptr<platform::engine::Material>& outputMaterial,
                              std::shared_ptr<platform::engine::Texture2D>& outputTexture,
                              std::shared_ptr<platform::engine::Texture2D>& outputLookupTex, int maxAtlasSize,
                              int padding, bool mipmaps, bool clearCache, bool useOriginalNonrenderables,
                              std::string* error = nullptr);

  static std::shared_ptr<platform::skeleton::Attachment> GetRemappedCloneEx(
      const platform::skeleton::Attachment& o, const platform::engine::Sprite& sprite,
      const platform::engine::Material* sourceMaterial, bool premultiplyAlpha, bool cloneMeshAsLinked,
      bool useOriginalRegionSize, bool pivotShiftsMeshUVCoords, bool useOriginalRegionScale, bool useTextureSize);
  static std::shared_ptr<platform::skeleton::Attachment> GetRemappedCloneEx(
      const platform::skeleton::Attachment& o, std::shared_ptr<platform::skeleton::AtlasRegion> atlasRegion,
      bool premultiplyAlpha, bool cloneMeshAsLinked, bool useOriginalRegionSize, bool pivotShiftsMeshUVCoords,
      bool useOriginalRegionScale);

  static void UVRegionFitTexSize(platform::skeleton::AtlasRegion& atlasRegion,
                                 const platform::skeleton::AtlasRegion& oldRegion);
  static std::shared_ptr<platform::skeleton::AtlasRegion> UVRectToAtlasRegion(
      const platform::engine::Rect& uvRect, const platform::skeleton::AtlasRegion& referenceRegion,
      const std::shared_ptr<platform::skeleton::AtlasPage>& page);
  static void CodingRegionUV(platform::skeleton::AtlasRegion& reg, const platform::skeleton::AtlasRegion& oldRegion,
                             int width, int height, int id, std::array<platform::engine::Color, 128>& infoCache);
  static std::shared_ptr<platform::engine::Texture2D> ToTextureX(
      const std::shared_ptr<platform::skeleton::AtlasRegion>& ar, platform::engine::TextureFormat textureFormat,
      bool mipmaps, int texturePropertyId, bool linear, bool applyPMA);
  static bool IsRenderable(const platform::skeleton::Attachment* a);
  // 0 for the main texture.
  static std::shared_ptr<platform::engine::Texture2D> GetTexture(const platform::skeleton::AtlasRegion& region,
                                                                 int texturePropertyId);
  static std::shared_ptr<platform::engine::Texture2D> GetMainTexture(const platform::skeleton::AtlasRegion& region);
  static platform::engine::Rect GetSpineAtlasRect(const platform::skeleton::AtlasRegion& region, bool includeRotate);
  static platform::engine::Rect UVRectToTextureRect(const platform::engine::Rect& uvRect, int texWidth, int texHeight);
  static void CopyTextureAttributesFrom(platform::engine::Texture2D& destination,
                                        const platform::engine::Texture2D& source);
  static bool Approx(float a, float b, float err) { return std::abs(a - b) <= err; }
};

}  // namespace body
