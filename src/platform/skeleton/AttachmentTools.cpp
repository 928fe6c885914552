/*
 * Converts between sprites, atlas regions, attachments and standalone textures. Sprites become
 * regions through RegionOver, either on the caller's material or on a premultiplied pixel copy
 * with its own material. ToTexture goes the other way and cuts a region's pixels out of its page,
 * using the same CopyPixels helper and keeping the result in a process-wide cache.
 * GetRemappedClone joins the two sides by putting a copy of an attachment onto a given region.
 */
#include "platform/skeleton/AttachmentTools.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "platform/engine/Debug.h"

namespace platform::skeleton {
namespace {

using engine::Texture2D;

struct CacheEntry {
  // Held so that the key's address is not reused while the entry lives.
  std::shared_ptr<AtlasRegion> region;
  // Handed out to every caller that hits this entry, so a change made to its pixels is seen by all
  // of them.
  std::shared_ptr<Texture2D> texture;
};

// Built on first use and not locked, which relies on the main-thread rule. Entries leave only
// through ClearCache.
std::map<std::pair<const AtlasRegion*, int>, CacheEntry>& Cache() {
  static std::map<std::pair<const AtlasRegion*, int>, CacheEntry> cache;
  return cache;
}

std::shared_ptr<AtlasRegion> RegionOver(const engine::Sprite& sprite, std::shared_ptr<engine::Material> material,
                                        int texWidth, int texHeight, engine::Rect rect) {
  auto page = std::make_shared<AtlasPage>();
  // The name has to be read before the material is moved into the page below.
  page->name = material ? material->name() : std::string();
  page->width = texWidth;
  page->height = texHeight;
  page->material = std::move(material);
  auto region = std::make_shared<AtlasRegion>();
  region->page = page;
  region->name = sprite.name();
  const float w = rect.width;
  const float h = rect.height;
  const float W = static_cast<float>(texWidth);
  const float H = static_cast<float>(texHeight);
  region->x = static_cast<int>(rect.x);
  // Flips the bottom-based sprite rectangle to top-based rows. With H 256, rect.y 32 and h 64, y
  // is 160, while v is 96 / 256 = 0.375 and v2 is 0.125.
  region->y = static_cast<int>(H - rect.y - h);
  region->width = static_cast<int>(w);
  region->height = static_cast<int>(h);
  region->originalWidth = region->width;
  region->originalHeight = region->height;
  region->u = rect.x / W;
  region->u2 = (rect.x + w) / W;
  region->v = (rect.y + h) / H;
  region->v2 = rect.y / H;
  // UpdateOffset starts from minus half the width and adds this offset. For w 64 drawn at width
  // 64, pivot.x 0 gives 32 and a left edge at 0; pivot.x 1 gives -32 and a right edge at 0.
  region->offsetX = (0.5f - sprite.pivot().x) * w;
  region->offsetY = (0.5f - sprite.pivot().y) * h;
  return region;
}

void Premultiply(std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    const unsigned a = bytes[i + 3];
    // Adding 127 rounds to nearest instead of down. Colour 200 at alpha 128 gives 25727 / 255 =
    // 100; alpha 255 leaves the colour unchanged and alpha 0 makes it 0.
    for (int c = 0; c < 3; ++c) bytes[i + c] = static_cast<std::uint8_t>((bytes[i + c] * a + 127) / 255);
  }
}

// Rows [y, y + h) and columns [x, x + w) of an RGBA32 texture (bottom-first
// rows); transparent where the texture has no readable pixels.
std::vector<std::uint8_t> CopyPixels(const Texture2D& source, int x, int y, int w, int h) {
  // Starts fully transparent, so pixels skipped below because they lie outside the source need no
  // writing. w and h must not be negative, since they are cast to an unsigned size; the callers
  // clamp them to at least 1.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  const auto raw = source.GetRawTextureData();
  const int sw = source.width();
  const int sh = source.height();
  if (source.format() != engine::TextureFormat::RGBA32 ||
      raw.size() < static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4) {
    engine::Debug::LogWarning("AttachmentTools: the page texture '" + source.name() +
                              "' has no readable RGBA32 pixels; the region stays transparent");
    return out;
  }
  for (int row = 0; row < h; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= sh) continue;
    for (int col = 0; col < w; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= sw) continue;
      std::memcpy(&out[(static_cast<std::size_t>(row) * w + col) * 4],
                  raw.data() + (static_cast<std::size_t>(sy) * sw + sx) * 4, 4);
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<AtlasRegion> AttachmentTools::ToAtlasRegion(const engine::Sprite& sprite,
                                                            std::shared_ptr<engine::Material> material) {
  const auto& texture = sprite.texture();
  // A sprite without a texture gets a 1 x 1 page, which keeps RegionOver from dividing by zero.
  return RegionOver(sprite, std::move(material), texture ? texture->width() : 1, texture ? texture->height() : 1,
                    sprite.rect());
}

std::shared_ptr<AtlasRegion> AttachmentTools::ToAtlasRegionPMAClone(const engine::Sprite& sprite,
                                                                    const engine::Material& material) {
  const engine::Rect rect = sprite.rect();
  // An empty or sub-pixel rectangle still yields a texture of one pixel per side.
  const int w = std::max(static_cast<int>(rect.width), 1);
  const int h = std::max(static_cast<int>(rect.height), 1);
  auto texture = std::make_shared<Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
  texture->SetName(sprite.name());
  std::vector<std::uint8_t> bytes = sprite.texture()
                                        ? CopyPixels(*sprite.texture(), static_cast<int>(rect.x),
                                                     static_cast<int>(rect.y), w, h)
                                        : std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0);
  Premultiply(bytes);
  texture->SetRawData(std::move(bytes));
  texture->Apply();
  // The texture goes onto a copy, so the caller's material keeps its own main texture.
  auto copy = engine::Material::Copy(material);
  copy->SetMainTexture(texture);
  // The new texture holds only the sprite, so the rectangle starts at 0, 0 and the UVs span 0..1;
  // name and pivot still come from the sprite.
  return RegionOver(sprite, copy, w, h, engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

std::shared_ptr<Attachment> AttachmentTools::GetRemappedClone(const Attachment& original,
                                                              std::shared_ptr<AtlasRegion> region,
                                                              bool cloneMeshAsLinked, bool useOriginalRegionSize,
                                                              float scale) {
  if (auto* regionAttachment = dynamic_cast<const RegionAttachment*>(&original)) {
    auto clone = std::static_pointer_cast<RegionAttachment>(regionAttachment->Copy());
    if (region && !useOriginalRegionSize) {
      // Takes the untrimmed size, or the stored size when none is recorded: an original width of
      // 120 at scale 0.01 gives 1.2.
      clone->width = static_cast<float>(region->originalWidth > 0 ? region->originalWidth : region->width) * scale;
      clone->height = static_cast<float>(region->originalHeight > 0 ? region->originalHeight : region->height) * scale;
    }
    // Must follow the size change, because SetRegion computes the corner offsets from width and
    // height. A null region keeps the copied corners and UVs.
    clone->SetRegion(std::move(region));
    return clone;
  }
  if (auto* mesh = dynamic_cast<const MeshAttachment*>(&original)) {
    // useOriginalRegionSize and scale have no effect on meshes. Even without cloneMeshAsLinked, a
    // mesh that is already linked stays linked, because Copy keeps its parent.
    auto clone = cloneMeshAsLinked ? mesh->NewLinkedMesh() : std::static_pointer_cast<MeshAttachment>(mesh->Copy());
    clone->SetRegion(std::move(region));
    return clone;
  }
  return original.Copy();
}

std::shared_ptr<Texture2D> AttachmentTools::ToTexture(const std::shared_ptr<AtlasRegion>& region,
                                                      engine::TextureFormat format, bool mipmaps,
                                                      int texturePropertyId, bool linear, bool applyPMA) {
  (void)linear;
  // Null results are not cached, so a later call tries again once the page has its material and
  // texture.
  if (!region || !region->page || !region->page->material) return nullptr;
  const auto key = std::make_pair(static_cast<const AtlasRegion*>(region.get()), texturePropertyId);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second.texture;
  const auto& material = *region->page->material;
  auto source = texturePropertyId == 0 ? material.mainTexture() : material.GetTexture(texturePropertyId);
  if (!source) return nullptr;
  if (format != engine::TextureFormat::RGBA32) {
    static bool warned = false;
    if (!warned) engine::Debug::LogWarning("AttachmentTools.ToTexture: regions are extracted as RGBA32 only");
    warned = true;
  }
  // A turned region covers height x width on the page: a 30 x 50 picture is cut out 50 wide and 30
  // high. The pixels are not turned back, so whoever maps the result still needs the region's
  // rotation.
  const bool turned = region->rotate && (region->degrees == 90 || region->degrees == 270);
  const int w = std::max(turned ? region->height : region->width, 1);
  const int h = std::max(turned ? region->width : region->height, 1);
  // Regions count rows from the top, textures from the bottom.
  const int bottom = source->height() - region->y - h;
  auto texture = std::make_shared<Texture2D>(w, h, engine::TextureFormat::RGBA32, mipmaps);
  texture->SetName(region->name);
  auto bytes = CopyPixels(*source, region->x, bottom, w, h);
  if (applyPMA) Premultiply(bytes);
  // CopyPixels returns w * h * 4 bytes; the buffer is fitted to the size the texture reports, with
  // zeros in any added part.
  bytes.resize(texture->RawDataSize(), 0);
  texture->SetRawData(std::move(bytes));
  texture->Apply();
  Cache()[key] = {region, texture};
  return texture;
}

// Drops only the cache's own references; textures and regions still held elsewhere live on, and
// the next ToTexture call extracts afresh.
void AttachmentTools::ClearCache() { Cache().clear(); }

std::size_t AttachmentTools::CacheSize() { return Cache().size(); }

}  // namespace platform::skeleton
