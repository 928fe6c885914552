/*
 * Rebuilds a skin so that what it draws comes from one newly packed texture. GetRepackedSkin walks
 * the source entries, setting those that draw nothing at once and gathering the distinct regions
 * with their extracted pixels. After packing, PackedRegion turns the rectangles into regions of
 * one new page, and the gathered entries are cloned onto them. Sources, pictures, rectangles and
 * packed regions run in parallel, so one index links them.
 */
#include "platform/skeleton/AtlasUtilities.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/skeleton/AttachmentTools.h"

namespace platform::skeleton {

namespace {

// The packed rectangle (0..1, from the bottom-left) as a region of `page`,
// keeping the source region's name, trimming proportions and rotation.
std::shared_ptr<AtlasRegion> PackedRegion(const engine::Rect& uv, const AtlasRegion& source,
                                          const std::shared_ptr<AtlasPage>& page) {
  auto region = std::make_shared<AtlasRegion>();
  const auto w = static_cast<float>(page->width);
  const auto h = static_cast<float>(page->height);
  region->page = page;
  region->name = source.name;
  region->u = uv.xMin();
  region->v = uv.yMax();
  region->u2 = uv.xMax();
  region->v2 = uv.yMin();
  region->x = static_cast<int>(uv.x * w);
  // Region rows count from the top, the rectangle from the bottom: on a page 512 high, uv.y 0.25
  // and height 0.5 give 512 - 128 - 256 = 128.
  region->y = static_cast<int>(h - uv.y * h - uv.height * h);
  // ToTexture leaves a turned picture turned, so its packed rectangle still covers height x width;
  // swapping gives the upright size.
  const bool turned = source.rotate && (source.degrees == 90 || source.degrees == 270);
  region->width = static_cast<int>((turned ? uv.height * h : uv.width * w));
  region->height = static_cast<int>((turned ? uv.width * w : uv.height * h));
  // Trimming follows the change in size: a picture 100 wide packed at 50 gives sx 0.5, so an
  // original width of 120 becomes 60 and an offset of 10 becomes 5.
  const float sx = source.width > 0 ? static_cast<float>(region->width) / static_cast<float>(source.width) : 1.0f;
  const float sy = source.height > 0 ? static_cast<float>(region->height) / static_cast<float>(source.height) : 1.0f;
  region->originalWidth = static_cast<int>(std::lround(static_cast<float>(source.originalWidth) * sx));
  region->originalHeight = static_cast<int>(std::lround(static_cast<float>(source.originalHeight) * sy));
  region->offsetX = std::round(source.offsetX * sx);
  region->offsetY = std::round(source.offsetY * sy);
  region->rotate = source.rotate;
  region->degrees = source.degrees;
  return region;
}

}  // namespace

std::shared_ptr<Skin> AtlasUtilities::GetRepackedSkin(const Skin& o, const std::string& newName,
                                                      const engine::Material& materialPropertySource,
                                                      std::shared_ptr<engine::Material>& outputMaterial,
                                                      std::shared_ptr<engine::Texture2D>& outputTexture,
                                                      int maxAtlasSize, int padding,
                                                      engine::TextureFormat textureFormat, bool mipmaps,
                                                      bool useOriginalNonrenderables) {
  outputMaterial = nullptr;
  outputTexture = nullptr;
  auto skin = std::make_shared<Skin>(newName);
  skin->bones = o.bones;
  skin->constraints = o.constraints;
  std::map<const AtlasRegion*, size_t> seen;
  std::vector<std::shared_ptr<AtlasRegion>> sources;
  std::vector<std::shared_ptr<engine::Texture2D>> pictures;
  struct Drawn {
    const Skin::Entry* entry;
    size_t region;
  };
  std::vector<Drawn> drawn;
  for (const Skin::Entry& entry : o.entries()) {
    std::shared_ptr<AtlasRegion> region = entry.attachment ? entry.attachment->rendererObject() : nullptr;
    if (region == nullptr) {
      if (entry.attachment) {
        skin->SetAttachment(entry.slotIndex, entry.name,
                            useOriginalNonrenderables ? entry.attachment : entry.attachment->Copy());
      }
      continue;
    }
    // The next free index is kept only for a new region; a repeated one returns its first index,
    // so entries that shared a region share its packed successor.
    auto [at, added] = seen.emplace(region.get(), sources.size());
    if (added) {
      sources.push_back(region);
      // Property 0 selects the main texture, and the pixels are taken without premultiplying.
      // ToTexture caches the picture, so it outlives this call until ClearCache.
      pictures.push_back(AttachmentTools::ToTexture(region, textureFormat, false, 0, false, false));
    }
    drawn.push_back({&entry, at->second});
  }
  auto atlas = std::make_shared<engine::Texture2D>(maxAtlasSize, maxAtlasSize, engine::TextureFormat::RGBA32, mipmaps);
  atlas->SetName(newName);
  const std::vector<engine::Rect> rects = atlas->PackTextures(pictures, padding, maxAtlasSize);
  if (rects.size() != pictures.size()) {
    engine::Debug::LogError("GetRepackedSkin: the pictures of " + o.name() + " do not pack");
    return nullptr;
  }
  auto material = engine::Material::Copy(materialPropertySource);
  material->SetName(newName);
  material->SetTexture(engine::Material::kMainTex, atlas);
  auto page = std::make_shared<AtlasPage>();
  page->name = newName;
  // Read after packing, so that PackedRegion scales the 0..1 rectangles by the size the atlas
  // ended with.
  page->width = atlas->width();
  page->height = atlas->height();
  page->material = material;
  std::vector<std::shared_ptr<AtlasRegion>> packed;
  for (size_t k = 0; k < sources.size(); ++k) packed.push_back(PackedRegion(rects[k], *sources[k], page));
  for (const Drawn& d : drawn) {
    // Region attachments keep their own width and height, so a picture packed smaller is still
    // drawn at its former size.
    skin->SetAttachment(d.entry->slotIndex, d.entry->name,
                        AttachmentTools::GetRemappedClone(*d.entry->attachment, packed[d.region], true, true, 1.0f));
  }
  outputMaterial = material;
  outputTexture = atlas;
  return skin;
}

}  // namespace platform::skeleton
