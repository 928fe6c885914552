// The runtime's helpers for attachments over engine pictures: regions made
// from sprites, remapped clones of attachments onto other regions, a
// premultiplied-alpha copy of a sprite, and the extraction of a region's
// pixels into a texture of its own, cached per region and texture property
// until ClearCache. Main thread only.
#pragma once

#include <memory>

#include "platform/engine/Material.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/Attachment.h"

namespace platform::skeleton {

class AttachmentTools {
 public:
  // A region over the sprite's rectangle on a page of `material` (the page
  // sized from the sprite's texture), trimmed to nothing, its offsets
  // ((0.5 - pivot.x) * w, (0.5 - pivot.y) * h) moving the picture so that the
  // pivot sits at the attachment's origin.
  static std::shared_ptr<AtlasRegion> ToAtlasRegion(const engine::Sprite& sprite,
                                                    std::shared_ptr<engine::Material> material);
  // The same over a premultiplied RGBA32 copy of the sprite's pixels (no
  // mipmaps) set as main texture of a copy of `material`.
  static std::shared_ptr<AtlasRegion> ToAtlasRegionPMAClone(const engine::Sprite& sprite,
                                                            const engine::Material& material);
  // A copy of `original` drawing `region`: a region attachment takes the
  // region's size times `scale` unless `useOriginalRegionSize`; a mesh is
  // linked to the original's geometry when `cloneMeshAsLinked`. Other kinds
  // are plain copies.
  static std::shared_ptr<Attachment> GetRemappedClone(const Attachment& original, std::shared_ptr<AtlasRegion> region,
                                                      bool cloneMeshAsLinked, bool useOriginalRegionSize, float scale);
  // The pixels of the region (its stored rectangle on the page texture of
  // `texturePropertyId`, the page's main texture when 0) as a new RGBA32
  // texture, premultiplied when asked. Formats other than RGBA32 are made
  // RGBA32 (one warning). Null when the page has no such texture. Cached:
  // the same region and property give the same texture until ClearCache.
  static std::shared_ptr<engine::Texture2D> ToTexture(const std::shared_ptr<AtlasRegion>& region,
                                                      engine::TextureFormat format, bool mipmaps,
                                                      int texturePropertyId, bool linear, bool applyPMA);
  static void ClearCache();
  static std::size_t CacheSize();
};

}  // namespace platform::skeleton
